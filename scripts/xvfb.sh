# Sourced: start_xvfb gives this shell a private 24-bit Xvfb screen unless one is usable.
start_xvfb() {
  if [ -n "${VELMARA_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":${n}" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":${n}"
      trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
      local i
      for i in $(seq 1 300); do # 30 s: a busy machine starts it slowly
        [ -e "/tmp/.X11-unix/X${n}" ] && return 0
        sleep 0.1
      done
      echo "error: Xvfb did not start on :${n}" >&2
      return 1
    fi
  done
  echo "error: no free X display number for Xvfb" >&2
  return 1
}
