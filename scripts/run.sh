#!/usr/bin/env bash
# Installs what is missing, builds Velmara and starts it. Arguments go to the program.
#   --demo  (first argument) starts it on a demo project with two virtual gloves, COM 21 Right
#           and COM 22 Left, kept in build/demo/ apart from the operator's own project.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
./scripts/setup-deps.sh
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARA_BENCH=OFF >/dev/null
targets=(velmara)
[ "$demo" -eq 1 ] && targets+=(velmara-glove-sim velmara-project)
cmake --build build/run -j "$(nproc)" --target "${targets[@]}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "error: no display: Velmara is a desktop program and needs a graphical session" >&2
  echo "       (set DISPLAY, or try it under Xvfb: see README)" >&2
  exit 1
fi
if [ "$demo" -eq 0 ]; then
  exec build/run/app/velmara "$@"
fi

. scripts/demo-gloves.sh
# The gloves go when the program ends, also on Ctrl+C or a kill of this script.
trap stop_demo_gloves EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_demo_gloves build/run "$PWD/build/demo"
echo "Demo project: $WINDIR/mirel.ini; virtual gloves on COM 21 (Right) and COM 22 (Left)."
echo "Select a glove in the Glove List and press Start Sampling."
status=0
build/run/app/velmara "$@" || status=$?
exit "$status"
