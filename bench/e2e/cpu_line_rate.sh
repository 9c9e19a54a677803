#!/usr/bin/env bash
# CPU of the real program sampling one virtual glove at the line rate (576 packets/s) with both
# live displays visible at the default 800x600: velmara and velmara-glove-sim run as separate
# processes, sampling is started through the GUI (a click on the glove's row, then on Start
# Sampling), and utime+stime are read from /proc over the measuring window. Also reports the
# X server and the simulator. Needs a display of its own (DISPLAY=:NN, nothing else on it).
#
# usage: DISPLAY=:NN bench/e2e/cpu_line_rate.sh BUILD_DIR [SECONDS] [RUNS]
set -euo pipefail

build=${1:?usage: cpu_line_rate.sh BUILD_DIR [SECONDS] [RUNS]}
seconds=${2:-30}
runs=${3:-3}
# shellcheck source=bench/e2e/common.sh
source "$(dirname "$0")/common.sh"

one_run() {
  local dir app simpid win t0 t1 g0 g1 x0 x1 s0 s1
  dir=$(mktemp -d /tmp/velmara-cpu-XXXXXX)
  export WINDIR=$dir
  "$project" create demo:0:1 >/dev/null
  "$sim" --port 1 >"$dir/sim.log" 2>&1 &
  simpid=$!
  "$velmara" >"$dir/app.log" 2>&1 &
  app=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Velmara$' | head -1)
  sleep 0.5
  # The default layout: the glove's row in the Glove List pane, then Start Sampling below it.
  xdotool mousemove --window "$win" 25 256 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 100 314 click 1
  for _ in $(seq 50); do grep -q "received ssss" "$dir/sim.log" && break; sleep 0.1; done
  if ! grep -q "received ssss" "$dir/sim.log"; then
    echo "sampling did not start (layout changed?)" >&2
    kill "$app" "$simpid"; rm -rf "$dir"; return 1
  fi
  sleep 3 # past the start-up and the first packets
  t0=$(ticks /proc/$app/stat); g0=$(ticks /proc/$app/task/$app/stat)
  x0=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 ); s0=$(ticks /proc/$simpid/stat)
  sleep "$seconds"
  t1=$(ticks /proc/$app/stat); g1=$(ticks /proc/$app/task/$app/stat)
  x1=$( [ -n "$xpid" ] && ticks /proc/$xpid/stat || echo 0 ); s1=$(ticks /proc/$simpid/stat)
  kill "$app"; wait "$app" 2>/dev/null || true
  kill "$simpid"; wait "$simpid" 2>/dev/null || true
  echo "$t0 $t1 $g0 $g1 $x0 $x1 $s0 $s1 $(grep -o 'packets sent: [0-9]*' "$dir/sim.log")" |
    awk -v s="$seconds" -v hz="$hz" '{
      printf "velmara %.1f %%  (GUI thread %.1f, other threads %.1f)  X server %.1f %%  glove-sim %.1f %%  %s %s %s\n",
        100*($2-$1)/hz/s, 100*($4-$3)/hz/s, 100*(($2-$1)-($4-$3))/hz/s, 100*($6-$5)/hz/s,
        100*($8-$7)/hz/s, $9, $10, $11 }'
  rm -rf "$dir"
}

echo "load before: $(uptime)"
results=()
for i in $(seq "$runs"); do
  line=$(one_run)
  echo "run $i: $line"
  results+=("$line")
done
median() { # field $1 of the result lines
  printf '%s\n' "${results[@]}" | awk -v f="$1" '{ print $f + 0 }' | sort -g |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "median of $runs runs: velmara $(median 2) % of one core, GUI thread $(median 6) %," \
  "X server $(median 12) %, glove-sim $(median 15) %"
echo "load after: $(uptime)"
