#!/usr/bin/env bash
# Takes docs/screenshot-states.png: the demo with three gloves, one streaming, one stopped and
# one whose cable was pulled while it streamed; the unplugged one is shown. Same private Xvfb
# screen and in-process driver as screenshot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# SHOT_BUILD=DIR uses an existing build tree instead of configuring build/shot.
if [ -n "${SHOT_BUILD:-}" ]; then
  b=$SHOT_BUILD
else
  b=build/shot
  ./scripts/setup-deps.sh
  cmake -S . -B "$b" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARA_BENCH=OFF >/dev/null
fi
cmake --build "$b" -j 2 --target velmara-demo-shot velmara-glove-sim velmara-project

. scripts/xvfb.sh
start_xvfb
work=$(mktemp -d)
export WINDIR="$work/demo"
mkdir -p "$WINDIR"
pids=()
shot_pid=
cleanup() {
  [ -n "$shot_pid" ] && kill "$shot_pid" 2>/dev/null || true
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$b"/tools/project-tool/velmara-project create "Streaming:0:21" "Stopped:1:22" \
  "Unplugged:0:23" >/dev/null
for port in 21 22 23; do
  "$b"/tools/glove-sim/velmara-glove-sim --port "$port" >"$WINDIR/glove-COM$port.log" 2>&1 &
  pids+=($!)
done
for _ in $(seq 1 100); do
  [ -L "$WINDIR/ports/COM21" ] && [ -L "$WINDIR/ports/COM22" ] && [ -L "$WINDIR/ports/COM23" ] &&
    break
  sleep 0.05
done

VELMARA_SHOT_READY="$work/ready" VELMARA_SHOT_DONE="$work/done" \
  VELMARA_SHOT_UNPLUG="$work/unplug" "$b"/tests/e2e/velmara-demo-shot &
shot_pid=$!
for _ in $(seq 1 1200); do
  if [ -e "$work/unplug" ] && [ -n "${pids[2]:-}" ]; then
    # Pull the cable of the third glove: its virtual device goes away.
    kill "${pids[2]}"
    wait "${pids[2]}" 2>/dev/null || true
    unset 'pids[2]'
  fi
  [ -s "$work/ready" ] && break
  kill -0 "$shot_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/ready" ]; then
  echo "error: the demo did not get to its three states; no picture taken" >&2
  exit 1
fi
mkdir -p docs
import -window root -crop "$(cat "$work/ready")" +repage docs/screenshot-states.png
touch "$work/done"
status=0
wait "$shot_pid" || status=$?
shot_pid=
[ "$status" -eq 0 ] || { echo "error: the demo ended with status $status" >&2; exit 1; }
echo "wrote docs/screenshot-states.png ($(identify -format '%wx%h' docs/screenshot-states.png))"
