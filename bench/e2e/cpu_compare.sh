#!/usr/bin/env bash
# Two builds side by side: cpu_line_rate.sh runs the old and the new build in turn (old, new,
# old, new, ...), one run each per round, and prints every run, the medians of each build and
# the ratio new / old of the whole program's and of the X server's CPU (of the medians, and the
# median of the rounds' own ratios). Needs a display of its own (DISPLAY=:NN).
#
# OLD_CLICKS / NEW_CLICKS="ROW_Y START_Y" give a build's click positions (see cpu_line_rate.sh).
#
# usage: DISPLAY=:NN bench/e2e/cpu_compare.sh OLD_BUILD NEW_BUILD [SECONDS] [ROUNDS] [GLOVES]
set -euo pipefail

old=${1:?usage: cpu_compare.sh OLD_BUILD NEW_BUILD [SECONDS] [ROUNDS] [GLOVES]}
new=${2:?usage: cpu_compare.sh OLD_BUILD NEW_BUILD [SECONDS] [ROUNDS] [GLOVES]}
seconds=${3:-20}
rounds=${4:-3}
gloves=${5:-1}
here=$(dirname "$0")

echo "$gloves glove(s), $seconds s a run, $rounds rounds; load before: $(uptime)"
olds=()
news=()
for i in $(seq "$rounds"); do
  for which in old new; do
    dir=$old clicks=${OLD_CLICKS:-245 292}
    [ "$which" = new ] && dir=$new clicks=${NEW_CLICKS:-245 292}
    line=$(ROW_Y=${clicks% *} START_Y=${clicks#* } "$here/cpu_line_rate.sh" "$dir" "$seconds" 1 "$gloves" |
      grep '^run 1:' | sed 's/^run 1: //')
    [ -n "$line" ] || { echo "round $i: the $which build did not run" >&2; exit 1; }
    echo "round $i $which: $line"
    if [ "$which" = old ]; then olds+=("$line"); else news+=("$line"); fi
  done
done
median() { # field $1 of the lines that follow
  local f=$1
  shift
  printf '%s\n' "$@" | awk -v f="$f" '{ print $f + 0 }' | sort -g |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
pair_ratios() { # field $1: new / old for each round, median
  for i in $(seq 0 $((rounds - 1))); do
    o=$(echo "${olds[$i]}" | awk -v f="$1" '{ print $f + 0 }')
    n=$(echo "${news[$i]}" | awk -v f="$1" '{ print $f + 0 }')
    awk -v o="$o" -v n="$n" 'BEGIN { printf "%.3f\n", (o > 0 ? n / o : 0) }'
  done | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# Fields of a run line: 2 velmara %, 6 GUI thread, 12 X server %.
ov=$(median 2 "${olds[@]}"); nv=$(median 2 "${news[@]}")
ox=$(median 12 "${olds[@]}"); nx=$(median 12 "${news[@]}")
og=$(median 6 "${olds[@]}"); ng=$(median 6 "${news[@]}")
echo "median old: velmara $ov % (GUI thread $og), X server $ox %"
echo "median new: velmara $nv % (GUI thread $ng), X server $nx %"
awk -v o="$ov" -v n="$nv" -v ox="$ox" -v nx="$nx" 'BEGIN {
  printf "ratio new/old of the medians: velmara %.3f, X server %.3f\n", n / o, (ox > 0 ? nx / ox : 0) }'
echo "median of the rounds' ratios new/old: velmara $(pair_ratios 2), X server $(pair_ratios 12)"
echo "load after: $(uptime)"
