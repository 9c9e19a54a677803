#!/usr/bin/env bash
# Whole-program CPU of two variants side by side: GLOVES virtual gloves at the line rate, sampled
# from the start through --sample, the default 800x600 window. The variants run in turn, A B A B
# ..., RUNS times each, and the medians and the ratio B/A are printed. utime+stime are read from
# /proc over the measuring window, for velmara, its GUI thread and the X server. The first
# glove asked for is the one the live displays and the History pane show.
#
# Variants:
#   plain           the default window (History pane shown)
#   history-hidden  the same with the History pane hidden (its View menu item unticked)
#   hand            plain, and the 3D Hand pane shown (View > 3D Hand; hidden by default)
#   overview        plain, and the Overview pane shown (View > Overview; hidden by default)
#   both-hands      plain, and the Both Hands pane shown (View > Both Hands; hidden by default),
#                   the gloves Left and Right in turn
#   record          plain, and --record into a file in the run's folder
#   osc             plain, and --osc to a UDP receiver on 127.0.0.1 that counts the datagrams
#   still           plain with a still hand: every glove sends the same values in every packet
# A variant written VARIANT@OTHER_BUILD_DIR runs that build's velmara instead, e.g.
# "plain@/tmp/old/build plain" puts two builds side by side where both take --sample.
#
# usage: DISPLAY=:NN bench/e2e/cpu_variants.sh BUILD_DIR GLOVES SECONDS RUNS VARIANT_A VARIANT_B
set -euo pipefail

build=${1:?usage: cpu_variants.sh BUILD_DIR GLOVES SECONDS RUNS VARIANT_A VARIANT_B}
gloves=${2:?}
seconds=${3:?}
runs=${4:?}
variants=("${5:?}" "${6:?}")
# shellcheck source=bench/e2e/common.sh
source "$(dirname "$0")/common.sh"

# Counts the datagrams that reach 127.0.0.1:$1 until killed; prints the count on SIGTERM.
receiver() {
  exec python3 -c '
import signal, socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", int(sys.argv[1])))
n = 0
def done(*_):
    print(n, flush=True)
    sys.exit(0)
signal.signal(signal.SIGTERM, done)
while True:
    s.recv(65536)
    n += 1
' "$1"
}

# The History pane hidden in the stored layout: bit 1 of its AUI state.
hide_history() {
  python3 - "$1" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
def hide(m):
    return m.group(1) + str(int(m.group(2)) | 2)
text2 = re.sub(r"(name=History;[^|]*?state=)(\d+)", hide, text)
if text2 == text:
    sys.exit("no History pane in " + path)
open(path, "w").write(text2)
EOF
}

# A pane hidden by default shown in the stored layout: bit 1 of its AUI state cleared.
show_pane() { # layout file, pane name
  python3 - "$1" "$2" <<'EOF'
import re, sys
path, name = sys.argv[1], sys.argv[2]
text = open(path).read()
def show(m):
    return m.group(1) + str(int(m.group(2)) & ~2)
text2 = re.sub(r"(name=" + re.escape(name) + r";[^|]*?state=)(\d+)", show, text)
if text2 == text:
    sys.exit("no hidden " + name + " pane in " + path)
open(path, "w").write(text2)
EOF
}

one_run() { # variant[@build]
  local variant=${1%%@*} exe=$velmara dir app t0 t1 g0 g1 x0 x1 rpid="" sims=() specs=() ids=() extra=()
  [[ $1 == *@* ]] && exe=${1#*@}/app/velmara
  dir=$(mktemp -d /tmp/velmara-cpuv-XXXXXX)
  export WINDIR=$dir
  # Right gloves, except for both-hands: Left, Right, Left, ... so that it shows a pair.
  local hand=0
  for i in $(seq "$gloves"); do
    [ "$variant" = both-hands ] && hand=$((i % 2))
    specs+=("g$i:$hand:$i"); ids+=("$i")
  done
  "$project" create "${specs[@]}" >/dev/null
  local simargs=()
  [ "$variant" = still ] && simargs=(--fixed)
  for i in $(seq "$gloves"); do
    "$sim" --port "$i" "${simargs[@]}" >"$dir/sim$i.log" 2>&1 &
    sims+=($!)
  done
  local idlist
  idlist=$(IFS=,; echo "${ids[*]}")
  case $variant in
    history-hidden | hand | overview | both-hands)
      # A first short run stores the default layout, which is then changed.
      "$exe" --seconds 1 >/dev/null 2>&1 || true
      case $variant in
        history-hidden) hide_history "$dir/layout.ini" ;;
        hand) show_pane "$dir/layout.ini" "3D Hand" ;;
        overview) show_pane "$dir/layout.ini" Overview ;;
        both-hands) show_pane "$dir/layout.ini" "Both Hands" ;;
      esac ;;
  esac
  case $variant in
    record) extra=(--record "$dir/run.csv") ;;
    osc)
      local port=$((20000 + RANDOM % 20000))
      receiver "$port" >"$dir/received" &
      rpid=$!
      extra=(--osc "127.0.0.1:$port") ;;
    plain | history-hidden | hand | overview | both-hands | still) ;;
    *) echo "unknown variant $variant" >&2; exit 2 ;;
  esac
  "$exe" --sample "$idlist" "${extra[@]}" >"$dir/app.log" 2>&1 &
  app=$!
  for _ in $(seq 100); do
    [ "$(grep -l "received ssss" "$dir"/sim*.log 2>/dev/null | wc -l)" -eq "$gloves" ] && break
    sleep 0.1
  done
  sleep "${WARMUP:-3}" # past the start-up and the first packets (WARMUP seconds)
  t0=$(ticks /proc/$app/stat); g0=$(ticks /proc/$app/task/$app/stat)
  x0=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 )
  local r0=0 r1=0
  sleep "$seconds"
  t1=$(ticks /proc/$app/stat); g1=$(ticks /proc/$app/task/$app/stat)
  x1=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 )
  kill "$app"; wait "$app" 2>/dev/null || true
  for p in "${sims[@]}"; do kill "$p"; wait "$p" 2>/dev/null || true; done
  local got=""
  if [ -n "$rpid" ]; then
    kill "$rpid"; wait "$rpid" 2>/dev/null || true
    got=" datagrams $(cat "$dir/received")"
  fi
  local streaming
  streaming=$(grep -l "received ssss" "$dir"/sim*.log | wc -l)
  echo "$t0 $t1 $g0 $g1 $x0 $x1" | awk -v s="$seconds" -v hz="$hz" -v v="$1" \
    -v n="$streaming" -v got="$got" '{
      printf "%s velmara %.1f %% GUI %.1f %% X %.1f %% (gloves streaming %d%s)\n", v,
        100*($2-$1)/hz/s, 100*($4-$3)/hz/s, 100*($6-$5)/hz/s, n, got }'
  rm -rf "$dir"
}

echo "load before: $(uptime)"
declare -A lines
for i in $(seq "$runs"); do
  for v in "${variants[@]}"; do
    line=$(one_run "$v")
    echo "run $i: $line"
    lines[$v]+="$line"$'\n'
  done
done
median() { # variant, field
  printf '%s' "${lines[$1]}" | awk -v f="$2" 'NF { print $f + 0 }' | sort -g |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
a=${variants[0]}; b=${variants[1]}
for v in "$a" "$b"; do
  echo "median $v: velmara $(median "$v" 3) % of one core, GUI thread $(median "$v" 6) %," \
    "X server $(median "$v" 9) %"
done
awk -v a="$(median "$a" 3)" -v b="$(median "$b" 3)" -v na="$a" -v nb="$b" \
  'BEGIN { printf "%s - %s: %+.1f %% of one core (ratio %.2f)\n", nb, na, b - a, (a > 0 ? b / a : 0) }'
echo "load after: $(uptime)"
