# Sourced by run.sh --demo and screenshot.sh: a demo project with two virtual gloves, kept
# apart from the operator's own project through its own WINDIR.
#   start_demo_gloves BUILD_DIR WINDIR  creates the project on first use, starts the gloves
#   stop_demo_gloves                    stops them (safe to call more than once)
DEMO_GLOVE_PIDS=()

start_demo_gloves() {
  local build=$1 dir=$2 port
  export WINDIR="$dir"
  mkdir -p "$WINDIR"
  if [ ! -e "$WINDIR/mirel.ini" ]; then
    "$build/tools/project-tool/velmara-project" create "Demo right:0:21" "Demo left:1:22" >/dev/null
  fi
  for port in 21 22; do
    "$build/tools/glove-sim/velmara-glove-sim" --port "$port" >"$WINDIR/glove-COM$port.log" 2>&1 &
    DEMO_GLOVE_PIDS+=($!)
  done
  # The program opens the ports only on Start Sampling, but the links should be there by then.
  local i
  for i in $(seq 1 100); do
    if [ -L "$WINDIR/ports/COM21" ] && [ -L "$WINDIR/ports/COM22" ]; then
      return 0
    fi
    sleep 0.05
  done
  echo "error: the virtual gloves did not start; see $WINDIR/glove-COM21.log" >&2
  return 1
}

stop_demo_gloves() {
  local pid
  for pid in "${DEMO_GLOVE_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${DEMO_GLOVE_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  DEMO_GLOVE_PIDS=()
}
