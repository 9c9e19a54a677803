#!/usr/bin/env bash
# Resident memory of the real program per glove of its project: a project of IDLE gloves that
# never sample against a one-glove project, and STREAMING gloves sampled at the line rate (one
# velmara-glove-sim each, started with --sample) for SECONDS, long enough for the History pane
# to hold its full minute, against the same project left idle. VmRSS is read from /proc once the
# window has been up for 3 s (idle) or after SECONDS of streaming. Needs a display (DISPLAY=:NN).
#
# usage: DISPLAY=:NN bench/e2e/memory_per_glove.sh BUILD_DIR [IDLE] [STREAMING] [SECONDS]
set -euo pipefail

build=${1:?usage: memory_per_glove.sh BUILD_DIR [IDLE] [STREAMING] [SECONDS]}
idle=${2:-1000}
streaming=${3:-8}
seconds=${4:-65}
# shellcheck source=bench/e2e/common.sh
source "$(dirname "$0")/common.sh"

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Makes a project of $1 gloves (ports 1..256 over again) in a fresh WINDIR; prints the folder.
make_project() {
  local dir k
  local -a specs=()
  dir=$(mktemp -d /tmp/velmara-mem-XXXXXX)
  for k in $(seq "$1"); do specs+=("g$k:0:$(( (k - 1) % 256 + 1 ))"); done
  WINDIR=$dir "$project" create "${specs[@]}" >/dev/null
  echo "$dir"
}

# Starts velmara on the project in $1, waits $2 s after its window is up, prints its VmRSS in
# kB. Further arguments go to velmara.
measure() {
  local dir=$1 wait=$2 app kb
  shift 2
  WINDIR=$dir "$velmara" "$@" >"$dir/app.log" 2>&1 &
  app=$!
  timeout 30 xdotool search --sync --onlyvisible --pid "$app" --name '^Velmara' >/dev/null
  sleep "$wait"
  kb=$(rss "$app")
  kill "$app"; wait "$app" 2>/dev/null || true
  echo "$kb"
}

d1=$(make_project 1)
dn=$(make_project "$idle")
one=$(measure "$d1" 3)
many=$(measure "$dn" 3)
rm -rf "$d1" "$dn"
echo "idle: 1 glove $one kB, $idle gloves $many kB:" \
  "$(( (many - one) * 1024 / (idle - 1) )) bytes per idle glove"

ds=$(make_project "$streaming")
sims=()
for k in $(seq "$streaming"); do
  WINDIR=$ds "$sim" --port "$k" >/dev/null 2>&1 &
  sims+=($!)
done
sleep 1
still=$(measure "$ds" "$seconds")
moving=$(measure "$ds" "$seconds" --sample "$(seq -s, 1 "$streaming")")
kill "${sims[@]}"; wait "${sims[@]}" 2>/dev/null || true
rm -rf "$ds"
echo "streaming: $streaming gloves idle $still kB, sampled for $seconds s $moving kB:" \
  "$(( (moving - still) / streaming )) kB per streaming glove"
