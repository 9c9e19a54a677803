#!/usr/bin/env bash
# Where the program's time goes: GLOVES virtual gloves at the line rate (sampled from the start
# through --sample, the first one shown), the default 800x600 window, profiled with perf for
# SECONDS after the start-up, and the samples split into drawing / toolkit / wake-ups / other GUI
# work / sampling threads (profile_split.py says how). MOTION=still makes every glove send the
# same values. PERF_KEEP=FILE keeps the profile.
#
# usage: DISPLAY=:NN bench/e2e/profile_split.sh BUILD_DIR GLOVES SECONDS
set -euo pipefail

build=${1:?usage: profile_split.sh BUILD_DIR GLOVES SECONDS}
gloves=${2:?}
seconds=${3:?}
freq=${FREQ:-999}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/e2e/common.sh
source "$here/common.sh"

dir=$(mktemp -d /tmp/velmara-prof-XXXXXX)
export WINDIR=$dir
specs=(); ids=(); sims=(); simargs=()
[ "${MOTION:-}" = still ] && simargs=(--fixed)
for i in $(seq "$gloves"); do specs+=("g$i:0:$i"); ids+=("$i"); done
"$project" create "${specs[@]}" >/dev/null
for i in $(seq "$gloves"); do
  "$sim" --port "$i" "${simargs[@]}" >"$dir/sim$i.log" 2>&1 &
  sims+=($!)
done
"$velmara" --sample "$(IFS=,; echo "${ids[*]}")" >"$dir/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do
  [ "$(grep -l "received ssss" "$dir"/sim*.log 2>/dev/null | wc -l)" -eq "$gloves" ] && break
  sleep 0.1
done
sleep 3
for t in /proc/$app/task/*; do echo "${t##*/} $(cat "$t/comm")"; done >"$dir/threads"
t0=$(ticks /proc/$app/stat)
perf record --call-graph dwarf,16384 -F "$freq" -o "$dir/perf.data" -p "$app" -- sleep "$seconds" \
  >/dev/null 2>&1
t1=$(ticks /proc/$app/stat)
kill "$app"; wait "$app" 2>/dev/null || true
for p in "${sims[@]}"; do kill "$p"; wait "$p" 2>/dev/null || true; done
echo "velmara under perf: $(awk -v a="$t0" -v b="$t1" -v s="$seconds" -v hz="$hz" \
  'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }') % of one core (/proc)"
perf script -i "$dir/perf.data" -F comm,tid,pid,ip,sym,dso 2>/dev/null |
  python3 "$here/profile_split.py" "$freq" "$seconds" "$dir/threads"
[ -z "${PERF_KEEP:-}" ] || cp "$dir/perf.data" "$PERF_KEEP"
rm -rf "$dir"
