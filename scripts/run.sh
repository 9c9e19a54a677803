#!/usr/bin/env bash
# Installs what is missing, builds Velmara and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARA_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target velmara
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "error: no display: Velmara is a desktop program and needs a graphical session" >&2
  echo "       (set DISPLAY, or try it under Xvfb: see README)" >&2
  exit 1
fi
exec build/run/app/velmara "$@"
