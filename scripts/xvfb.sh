# shellcheck shell=bash
# Sourced. start_xvfb gives this shell a private 24-bit Xvfb screen unless one is usable;
# start_xvfb_screens N gives it N of them, for GUI tests side by side: DISPLAY is the first, and
# SCREENS_FILE names the ctest resource file that lists them all (cmake/TestScreens.cmake).
# The screens end with the shell.
XVFB_PIDS=()
SCREENS_FILE=

stop_xvfb() {
  [ ${#XVFB_PIDS[@]} -eq 0 ] || kill "${XVFB_PIDS[@]}" 2>/dev/null || true
  [ -z "$SCREENS_FILE" ] || rm -f "$SCREENS_FILE"
}

# Starts one screen on a free display number; sets XVFB_NUMBER and XVFB_PID to it.
# shellcheck disable=SC2034 # XVFB_PID is read by the scripts that source this one
start_one_xvfb() {
  local n pid
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":${n}" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
      pid=$!
      XVFB_PIDS+=("$pid")
      trap stop_xvfb EXIT
      for _ in $(seq 1 300); do # 30 s: a busy machine starts it slowly
        if ! kill -0 "$pid" 2>/dev/null; then
          continue 2 # someone else took this number first
        fi
        if [ -e "/tmp/.X11-unix/X${n}" ]; then
          XVFB_NUMBER=$n
          XVFB_PID=$pid # for scripts that stop the screen themselves
          return 0
        fi
        sleep 0.1
      done
      echo "error: Xvfb did not start on :${n}" >&2
      return 1
    fi
  done
  echo "error: no free X display number for Xvfb" >&2
  return 1
}

start_xvfb() {
  if [ -n "${VELMARA_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  start_one_xvfb || return 1
  export DISPLAY=":${XVFB_NUMBER}"
}

start_xvfb_screens() { # count
  if [ -n "${VELMARA_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    return 0 # the build's own list: that one screen
  fi
  local numbers=() ids=()
  for _ in $(seq 1 "$1"); do
    start_one_xvfb || return 1
    numbers+=("$XVFB_NUMBER")
    ids+=("{\"id\": \"${XVFB_NUMBER}\", \"slots\": 1}")
  done
  export DISPLAY=":${numbers[0]}"
  SCREENS_FILE=$(mktemp --suffix=-screens.json)
  local list
  list=$(IFS=,; echo "${ids[*]}")
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"screens": [%s]}]}\n' "$list" \
    >"$SCREENS_FILE"
}
