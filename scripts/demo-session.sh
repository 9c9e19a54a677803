#!/usr/bin/env bash
# Makes docs/demo-session.csv, the README's sample recording: a fresh project with two virtual
# gloves (glove 1 a moving left hand on COM 61 whose glove damages every 12th packet, so that
# the file shows how a lost packet is written; glove 2 a still right hand on COM 62), recorded by
# an unattended run of the program on a private Xvfb screen; the file keeps its first lines.
#   SESSION_BUILD  an existing build folder to use (default: build/run, configured here)
#   SESSION_ROWS   rows kept after the header row (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
build=${SESSION_BUILD:-build/run}
rows=${SESSION_ROWS:-30}
if [ -z "${SESSION_BUILD:-}" ]; then
  cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j 2 --target velmara velmara-glove-sim velmara-project

. scripts/xvfb.sh
start_xvfb
work=$(mktemp -d -t velmara-demo.XXXXXX)
glove_pids=()
cleanup() {
  local pid
  for pid in "${glove_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${glove_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export WINDIR="$work/velmara"
mkdir -p "$WINDIR"
"$build/tools/project-tool/velmara-project" create "Left hand:1:61" "Right hand:0:62" >/dev/null
"$build/tools/glove-sim/velmara-glove-sim" --port 61 --broken-every 12 >"$work/glove-61.log" 2>&1 &
glove_pids+=($!)
"$build/tools/glove-sim/velmara-glove-sim" --port 62 --fixed >"$work/glove-62.log" 2>&1 &
glove_pids+=($!)
for _ in $(seq 1 100); do
  [ -L "$WINDIR/ports/COM61" ] && [ -L "$WINDIR/ports/COM62" ] && break
  sleep 0.05
done
"$build/app/velmara" --sample 1,2 --record "$work/demo.csv" --seconds 3 --max-loss 100
# The preamble and the header row, then the first rows and the comment lines among them.
awk -v rows="$rows" '/^#/ || !header { print; if (!/^#/) header = 1; next }
                     { print; if (++n >= rows) exit }' "$work/demo.csv" >docs/demo-session.csv
grep -q '^# lost,' docs/demo-session.csv ||
  echo "warning: no lost packet in the first $rows rows; try SESSION_ROWS=60" >&2
echo "wrote docs/demo-session.csv ($(wc -l <docs/demo-session.csv) lines)"
