#!/usr/bin/env bash
# Runs the project-file fuzzer (parser and loader) for a bounded time; any crash, leak or sanitizer report fails.
#   scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
BUILD=$1
SECONDS_TO_RUN=${2:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$ROOT"/fuzz/corpus/* "$WORK"/
set +e
"$BUILD/fuzz/fuzz_project_file" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
  -artifact_prefix="$WORK/" -print_final_stats=1 "$WORK" 2>&1 | tail -15
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a problem (exit $status); artifacts:" >&2
  ls "$WORK" >&2
  exit 1
fi
