#!/usr/bin/env bash
# Takes docs/screenshot.png, the README's picture: the demo on a private Xvfb screen with the
# first glove selected and sampling, cropped to the program's window.
#   SHOT_BUILD   an existing build folder to use (default: build/shot, configured here)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
shot=${SHOT_BUILD:-build/shot}
if [ -z "${SHOT_BUILD:-}" ]; then
  cmake -S . -B build/shot -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARA_BENCH=OFF >/dev/null
fi
cmake --build "$shot" -j 2 --target velmara-demo-shot velmara-glove-sim velmara-project

. scripts/xvfb.sh
. scripts/demo-gloves.sh
start_xvfb
work=$(mktemp -d)
shot_pid=
cleanup() {
  [ -n "$shot_pid" ] && kill "$shot_pid" 2>/dev/null || true
  stop_demo_gloves
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A fresh demo project each time, so the picture does not depend on earlier runs.
start_demo_gloves "$shot" "$work/demo"
VELMARA_SHOT_READY="$work/ready" VELMARA_SHOT_DONE="$work/done" \
  "$shot/tests/e2e/velmara-demo-shot" &
shot_pid=$!
for _ in $(seq 1 1200); do
  [ -s "$work/ready" ] && break
  kill -0 "$shot_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/ready" ]; then
  echo "error: the demo did not get to sampling; no picture taken" >&2
  exit 1
fi
mkdir -p docs
import -window root -crop "$(cat "$work/ready")" +repage docs/screenshot.png
touch "$work/done"
status=0
wait "$shot_pid" || status=$?
shot_pid=
[ "$status" -eq 0 ] || { echo "error: the demo ended with status $status" >&2; exit 1; }
echo "wrote docs/screenshot.png ($(identify -format '%wx%h' docs/screenshot.png))"
