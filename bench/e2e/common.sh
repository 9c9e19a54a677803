# Sourced by the whole-program CPU scripts: the programs of BUILD_DIR ($build), the display's X
# server, and the CPU time of a process or thread.
velmara=$build/app/velmara
sim=$build/tools/glove-sim/velmara-glove-sim
project=$build/tools/project-tool/velmara-project
for exe in "$velmara" "$sim" "$project"; do
  [ -x "$exe" ] || { echo "missing $exe: build it first" >&2; exit 2; }
done
[ -n "${DISPLAY:-}" ] || { echo "set DISPLAY" >&2; exit 2; }
xpid=$(pgrep -f "Xvfb ${DISPLAY}( |$)" | head -1 || true)
hz=$(getconf CLK_TCK)

ticks() { # utime+stime of a process or thread stat file
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1" 2>/dev/null || echo 0
}
