#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a plain build (all tests, GUI tests on
# private Xvfb screens) and the Debian package made from it, an ASan+UBSan build, a TSan build
# of the threaded tests, and bounded fuzzing runs of the parsers of outside input: the
# project-file parser and loader, the remote-control reader, the recording reader (with the
# EDF+ export's layout of what it reads) and the calibration profile reader. Each stage prints a
# line when it starts and one with its time when it ends. Exits non-zero on any failure.
#   FUZZ_SECONDS   fuzzing time of the project-file parser and loader (default 60)
#   OSC_FUZZ_SECONDS  fuzzing time of the remote-control reader (default 20)
#   RECORDING_FUZZ_SECONDS  fuzzing time of the recording reader (default 20)
#   PROFILE_FUZZ_SECONDS  fuzzing time of the calibration profile reader (default 10)
#   SOAK_SECONDS   streaming time of the eight-glove soak test (default 60)
#   JOBS           parallel build jobs (default: number of cores)
#   SCREENS        Xvfb screens the GUI tests run on side by side (default 4)
#   TEST_JOBS      tests run at once (default 4 per core, at most 16: most tests wait on
#                  threads, pseudo-terminals and screens, not on the processor)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
SCREENS=${SCREENS:-4}
TEST_JOBS=${TEST_JOBS:-$((JOBS * 4 < 16 ? JOBS * 4 : 16))}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
OSC_FUZZ_SECONDS=${OSC_FUZZ_SECONDS:-20}
RECORDING_FUZZ_SECONDS=${RECORDING_FUZZ_SECONDS:-20}
PROFILE_FUZZ_SECONDS=${PROFILE_FUZZ_SECONDS:-10}

# shellcheck source=scripts/stages.sh
source scripts/stages.sh

stage "installing what is missing"
./scripts/setup-deps.sh

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
start_xvfb_screens "$SCREENS"
trap 'stop_xvfb; stages_exit' EXIT
# Without a list of its own, ctest gives GUI tests the one screen in DISPLAY.
SCREEN_ARGS=()
[ -z "${SCREENS_FILE:-}" ] || SCREEN_ARGS=(--resource-spec-file "$SCREENS_FILE")

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
run_tests() { # ctest args...
  ctest -j "$TEST_JOBS" "${SCREEN_ARGS[@]}" --output-on-failure "$@"
}

stage "plain build and all tests"
configure build/test-plain
cmake --build build/test-plain -j "$JOBS"
(cd build/test-plain && run_tests)

stage "Debian package from the plain build"
JOBS=$JOBS ./scripts/check-package.sh build/test-plain

stage "ASan + UBSan"
configure build/test-asan -DVELMARA_ASAN=ON -DVELMARA_BENCH=OFF
cmake --build build/test-asan -j "$JOBS"
(cd build/test-asan &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests -LE 'gui|soak' &&
  # GTK and fontconfig keep caches until exit, which LeakSanitizer would report.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests -L gui)

stage "TSan (threaded tests)"
# Without precompiled headers: a source that compiles only because of them fails here.
configure build/test-tsan -DVELMARA_TSAN=ON -DVELMARA_BENCH=OFF -DVELMARA_PCH=OFF
# Only the executables with tests labelled tsan: the others would be built and never run.
cmake --build build/test-tsan -j "$JOBS" --target label-tsan
(cd build/test-tsan &&
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/scripts/tsan.supp" \
    setarch "$(uname -m)" -R ctest -j "$TEST_JOBS" "${SCREEN_ARGS[@]}" --output-on-failure -L tsan)

stage "fuzzing: building the fuzz targets"
configure build/test-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVELMARA_FUZZ=ON \
  -DVELMARA_GUI=OFF -DVELMARA_BENCH=OFF
cmake --build build/test-fuzz -j "$JOBS" --target fuzz_project_file fuzz_osc_control fuzz_recording \
  fuzz_profile
# Each fuzzer is one process on one core: the short ones run one after the other beside the
# long one, each for its own full time.
stage "fuzzing the project-file parser and loader for ${FUZZ_SECONDS}s; beside it the" \
  "remote-control reader for ${OSC_FUZZ_SECONDS}s, the recording reader for" \
  "${RECORDING_FUZZ_SECONDS}s and the calibration profile reader for ${PROFILE_FUZZ_SECONDS}s"
side_log=$(mktemp)
(
  echo "-- the remote-control reader"
  ./scripts/fuzz.sh build/test-fuzz "$OSC_FUZZ_SECONDS" fuzz_osc_control "$ROOT/fuzz/corpus-osc"
  echo "-- the recording reader"
  ./scripts/fuzz.sh build/test-fuzz "$RECORDING_FUZZ_SECONDS" fuzz_recording \
    "$ROOT/fuzz/corpus-recording"
  echo "-- the calibration profile reader"
  ./scripts/fuzz.sh build/test-fuzz "$PROFILE_FUZZ_SECONDS" fuzz_profile "$ROOT/fuzz/corpus-profile"
) >"$side_log" 2>&1 &
side=$!
echo "-- the project-file parser and loader"
main_status=0
./scripts/fuzz.sh build/test-fuzz "$FUZZ_SECONDS" || main_status=$?
side_status=0
wait "$side" || side_status=$?
cat "$side_log"
rm -f "$side_log"
if [ "$main_status" -ne 0 ] || [ "$side_status" -ne 0 ]; then
  exit 1
fi

stages_done
