#!/usr/bin/env bash
# How soon a pulled glove's Overview tile says so: two virtual gloves sampled with the Overview
# shown, the first glove's process killed (its pseudo-terminal's far end goes), and the screen
# taken about every 45 ms after; each picture's tile text line is compared with the one before
# the kill. Prints the time of each picture and whether its tile changed.
# usage: bench/e2e/tile_gone.sh BUILD_DIR DISPLAY_NUMBER
set -euo pipefail
build=$(realpath "${1:?usage: tile_gone.sh BUILD_DIR DISPLAY_NUMBER}")
d=${2:?}
dir=$(mktemp -d)
export WINDIR=$dir DISPLAY=:$d
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$dir"' EXIT
Xvfb ":$d" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/tools/project-tool/velmara-project" create g1:0:1 g2:0:2 >/dev/null
"$build/tools/glove-sim/velmara-glove-sim" --port 1 >"$dir/s1.log" 2>&1 &
pulled=$!
"$build/tools/glove-sim/velmara-glove-sim" --port 2 >"$dir/s2.log" 2>&1 &
pids+=($!)
# A first short run stores the default layout, in which the Overview is then shown.
"$build/app/velmara" --seconds 1 >/dev/null 2>&1 || true
python3 - "$dir/layout.ini" <<'PY'
import re, sys
t = open(sys.argv[1]).read()
t2 = re.sub(r"(name=Overview;[^|]*?state=)(\d+)", lambda m: m.group(1) + str(int(m.group(2)) & ~2), t)
if t2 == t:
    sys.exit("no hidden Overview pane in the layout")
open(sys.argv[1], "w").write(t2)
PY
"$build/app/velmara" --sample 1,2 >"$dir/app.log" 2>&1 &
pids+=($!)
sleep 5
import -window root "$dir/before.png"
t0=$(date +%s%N)
kill -9 "$pulled"
for i in $(seq 1 10); do
  import -window root "$dir/$i.png"
  ms=$((($(date +%s%N) - t0) / 1000000))
  # The first tile's state line (800 x 600, the Overview at the right edge).
  changed=$(compare -metric AE -extract 120x12+580+62 "$dir/before.png" "$dir/$i.png" null: 2>&1 || true)
  echo "${ms} ms: ${changed} pixels of the tile's state line changed"
done
