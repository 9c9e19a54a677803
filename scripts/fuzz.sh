#!/usr/bin/env bash
# Runs one fuzzer for a bounded time; any crash, leak or sanitizer report fails.
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET CORPUS_DIR]
# (default: the project-file fuzzer, parser and loader, and fuzz/corpus)
set -euo pipefail
BUILD=$1
SECONDS_TO_RUN=${2:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGET=${3:-fuzz_project_file}
CORPUS=${4:-$ROOT/fuzz/corpus}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$CORPUS"/* "$WORK"/
set +e
"$BUILD/fuzz/$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
  -artifact_prefix="$WORK/" -print_final_stats=1 "$WORK" 2>&1 | tail -15
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a problem (exit $status); artifacts:" >&2
  ls "$WORK" >&2
  exit 1
fi
