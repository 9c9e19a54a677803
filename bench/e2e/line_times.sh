#!/usr/bin/env bash
# Receive times of a whole-program recording: GLOVES virtual gloves at the line rate, recorded
# unattended for SECONDS (velmara --sample ... --record F --seconds S), then each glove's
# distance from its straight line (bench/e2e/line_fit.py). While it records, the voluntary and
# involuntary context switches of every thread are read from /proc over 5 s: a sampling thread
# wakes once per voluntary switch.
#   BUSY=N     N `yes > /dev/null` loops run beside it (default 0)
#   CPUS=LIST  the program, the gloves and the loops all run on these cores (default 2-14)
#   KEEP=DIR   keep the recording in DIR
#   SIM=PATH   the virtual glove to use (default BUILD_DIR's; it must take --keep-schedule, so
#              that the recording can be held against the times its packets were sent)
#
# usage: DISPLAY=:NN bench/e2e/line_times.sh BUILD_DIR GLOVES SECONDS
set -euo pipefail

build=${1:?usage: line_times.sh BUILD_DIR GLOVES SECONDS}
gloves=${2:?}
seconds=${3:?}
busy=${BUSY:-0}
cpus=${CPUS:-2-14}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/e2e/common.sh
source "$here/common.sh"
sim=${SIM:-$sim}

dir=$(mktemp -d /tmp/velmara-lines-XXXXXX)
export WINDIR=$dir
specs=(); ids=(); sims=(); loops=()
for i in $(seq "$gloves"); do specs+=("g$i:0:$i"); ids+=("$i"); done
"$project" create "${specs[@]}" >/dev/null
for _ in $(seq "$busy"); do taskset -c "$cpus" yes >/dev/null & loops+=($!); done
for i in $(seq "$gloves"); do
  taskset -c "$cpus" "$sim" --port "$i" --keep-schedule >"$dir/sim$i.log" 2>&1 &
  sims+=($!)
done
idlist=$(IFS=,; echo "${ids[*]}")
taskset -c "$cpus" "$velmara" --sample "$idlist" --record "$dir/run.csv" --seconds "$seconds" \
  >"$dir/app.log" 2>&1 &
app=$!

switches() { # tid: "name voluntary involuntary"
  local f=/proc/$app/task/$1
  printf '%s %s %s\n' "$(tr ' ' _ <"$f/comm" 2>/dev/null)" \
    "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$f/status" 2>/dev/null)" \
    "$(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$f/status" 2>/dev/null)"
}
sleep 3 # past the start-up and the first packets
declare -A before
for t in /proc/$app/task/*; do before[${t##*/}]=$(switches "${t##*/}"); done
sleep 5
echo "context switches per second over 5 s (thread: voluntary involuntary):"
for t in /proc/$app/task/*; do
  tid=${t##*/}
  [ -n "${before[$tid]:-}" ] || continue
  read -r name v0 n0 <<<"${before[$tid]}"
  read -r _ v1 n1 <<<"$(switches "$tid")"
  [ -n "$v1" ] || continue
  main=""; [ "$tid" = "$app" ] && main=" (GUI thread)"
  awk -v n="$name$main" -v a="$v0" -v b="$v1" -v c="$n0" -v d="$n1" \
    'BEGIN { if (b - a + d - c > 25) printf "  %-22s %7.1f %7.1f\n", n, (b - a) / 5, (d - c) / 5 }'
done
wait "$app" || echo "velmara exited with $?"
for p in "${sims[@]}" "${loops[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null || true; done
echo "load: $(uptime)"
logs=(); for i in $(seq "$gloves"); do logs+=("$i=$dir/sim$i.log"); done
python3 "$here/line_fit.py" "$dir/run.csv" 1 "${logs[@]}"
if [ -n "${KEEP:-}" ]; then cp "$dir/run.csv" "$KEEP/"; fi
rm -rf "$dir"
