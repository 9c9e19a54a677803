#!/usr/bin/env bash
# CPU of the real program sampling virtual gloves at the line rate (576 packets/s each) with
# both live displays and the History pane visible at the default 800x600 (the first glove shown):
# velmara and one velmara-glove-sim per glove run as separate processes, sampling is started
# through the GUI (a click on the list, Home and Down to each glove's row, then Start Sampling),
# and utime+stime are read from /proc over the measuring window. Also reports the X server and
# the simulators. Needs a display of its own (DISPLAY=:NN, nothing else on it).
# PERF_OUT=FILE records the first run's velmara with `perf record -g` into FILE (PERF_CALLGRAPH
# replaces -g, e.g. "--call-graph dwarf" where the libraries lack frame pointers).
#
# ROW_Y and START_Y move the clicks for a build whose left column is laid out otherwise (the
# first row and Start Sampling; 245 and 292 in this one).
#
# usage: DISPLAY=:NN bench/e2e/cpu_line_rate.sh BUILD_DIR [SECONDS] [RUNS] [GLOVES]
set -euo pipefail

build=${1:?usage: cpu_line_rate.sh BUILD_DIR [SECONDS] [RUNS] [GLOVES]}
seconds=${2:-30}
runs=${3:-3}
gloves=${4:-1}
# shellcheck source=bench/e2e/common.sh
source "$(dirname "$0")/common.sh"

sim_ticks() { # all simulators together
  local p sum=0
  for p in "$@"; do sum=$((sum + $(ticks /proc/$p/stat))); done
  echo "$sum"
}

one_run() {
  local dir app win t0 t1 g0 g1 x0 x1 s0 s1 k perfpid=""
  local -a sims=() specs=()
  dir=$(mktemp -d /tmp/velmara-cpu-XXXXXX)
  export WINDIR=$dir
  for k in $(seq "$gloves"); do specs+=("demo$k:0:$k"); done
  "$project" create "${specs[@]}" >/dev/null
  for k in $(seq "$gloves"); do
    "$sim" --port "$k" >"$dir/sim$k.log" 2>&1 &
    sims+=($!)
  done
  "$velmara" >"$dir/app.log" 2>&1 &
  app=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Velmara$' | head -1)
  sleep 1
  # The default layout: the Glove List pane's first row, then Start Sampling below it. The
  # first glove is started last, so it is the one shown. A busy machine may drop a click:
  # each glove gets three tries.
  for k in $(seq "$gloves" -1 1); do
    for _ in 1 2 3; do
      xdotool mousemove --window "$win" 25 "${ROW_Y:-245}" click 1
      sleep 0.3
      xdotool key --window "$win" Home
      for _ in $(seq 2 "$k"); do xdotool key --window "$win" Down; done
      sleep 0.5
      xdotool mousemove --window "$win" 100 "${START_Y:-292}" click 1
      for _ in $(seq 30); do grep -q "received ssss" "$dir/sim$k.log" && break; sleep 0.1; done
      grep -q "received ssss" "$dir/sim$k.log" && break
    done
    if ! grep -q "received ssss" "$dir/sim$k.log"; then
      echo "sampling did not start for glove $k (layout changed?)" >&2
      kill "$app" "${sims[@]}"; wait 2>/dev/null || true; rm -rf "$dir"; return 1
    fi
  done
  sleep 3 # past the start-up and the first packets
  t0=$(ticks /proc/$app/stat); g0=$(ticks /proc/$app/task/$app/stat)
  x0=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 ); s0=$(sim_ticks "${sims[@]}")
  if [ -n "${PERF_OUT:-}" ] && [ "$1" = 1 ]; then
    perf record ${PERF_CALLGRAPH:--g} -F 999 -o "$PERF_OUT" -p "$app" -- sleep "$seconds" >/dev/null 2>&1 &
    perfpid=$!
  fi
  sleep "$seconds"
  t1=$(ticks /proc/$app/stat); g1=$(ticks /proc/$app/task/$app/stat)
  x1=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 ); s1=$(sim_ticks "${sims[@]}")
  [ -n "$perfpid" ] && wait "$perfpid" 2>/dev/null || true
  kill "$app"; wait "$app" 2>/dev/null || true
  kill "${sims[@]}"; wait "${sims[@]}" 2>/dev/null || true
  echo "$t0 $t1 $g0 $g1 $x0 $x1 $s0 $s1 $(grep -o 'packets sent: [0-9]*' "$dir/sim1.log")" |
    awk -v s="$seconds" -v hz="$hz" '{
      printf "velmara %.1f %%  (GUI thread %.1f, other threads %.1f)  X server %.1f %%  glove-sim(s) %.1f %%  %s %s %s\n",
        100*($2-$1)/hz/s, 100*($4-$3)/hz/s, 100*(($2-$1)-($4-$3))/hz/s, 100*($6-$5)/hz/s,
        100*($8-$7)/hz/s, $9, $10, $11 }'
  rm -rf "$dir"
}

echo "$gloves glove(s), $seconds s a run; load before: $(uptime)"
results=()
for i in $(seq "$runs"); do
  line=$(one_run "$i")
  echo "run $i: $line"
  results+=("$line")
done
median() { # field $1 of the result lines
  printf '%s\n' "${results[@]}" | awk -v f="$1" '{ print $f + 0 }' | sort -g |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "median of $runs runs: velmara $(median 2) % of one core, GUI thread $(median 6) %," \
  "X server $(median 12) %, glove-sim(s) $(median 15) %"
echo "load after: $(uptime)"
