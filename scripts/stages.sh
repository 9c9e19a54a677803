# shellcheck shell=bash
# Sourced by the test command: a line when a stage starts and one with its time when it ends,
# so that a slow stage shows in a CI log. Stage lines start with "==".
STAGES_START=$SECONDS
STAGE=
STAGES_PASSED=

mmss() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

end_stage() {
  [ -n "$STAGE" ] || return 0
  echo "== done in $(mmss $((SECONDS - STAGE_START))): $STAGE" \
    "(total $(mmss $((SECONDS - STAGES_START))))"
  STAGE=
}

stage() { # words of the stage's name
  end_stage
  STAGE="$*"
  STAGE_START=$SECONDS
  echo "== $STAGE (at $(mmss $((SECONDS - STAGES_START))))"
}

stages_done() {
  end_stage
  echo "== all test stages passed in $(mmss $((SECONDS - STAGES_START)))"
  STAGES_PASSED=1
}

# For the EXIT trap: names the stage that failed.
stages_exit() {
  if [ -z "$STAGES_PASSED" ] && [ -n "$STAGE" ]; then
    echo "== FAILED after $(mmss $((SECONDS - STAGE_START))): $STAGE" \
      "(total $(mmss $((SECONDS - STAGES_START))))" >&2
  fi
}
