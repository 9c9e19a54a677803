#!/usr/bin/env bash
# The display clock's targets side by side with another build (the one before it): the whole
# program's CPU with one glove and with eight at the line rate, moving, and with one still glove,
# in the default 800x600 window with the History pane; the runs alternate, RUNS of each, and the
# medians (velmara, its GUI thread and the X server) and the ratio are printed per case.
#
# usage: DISPLAY=:NN bench/e2e/clock_side_by_side.sh BEFORE_BUILD_DIR BUILD_DIR SECONDS RUNS
set -euo pipefail

before=${1:?usage: clock_side_by_side.sh BEFORE_BUILD_DIR BUILD_DIR SECONDS RUNS}
build=${2:?}
seconds=${3:?}
runs=${4:?}
here=$(cd "$(dirname "$0")" && pwd)

for case in "1 plain" "8 plain" "1 still"; do
  read -r gloves variant <<<"$case"
  echo "== $gloves glove(s), $variant"
  "$here/cpu_variants.sh" "$build" "$gloves" "$seconds" "$runs" "$variant@$before" "$variant" |
    grep -E '^(median|load|[a-z-]+ - )'
done
