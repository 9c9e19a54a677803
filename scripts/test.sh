#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a plain build (all tests, GUI tests on
# a private Xvfb screen) and the Debian package made from it, an ASan+UBSan build, a TSan build
# of the threaded tests, and bounded fuzzing runs of the parsers of outside input: the
# project-file parser and loader, the remote-control reader, the recording reader (with the
# EDF+ export's layout of what it reads) and the calibration profile reader. Exits non-zero on
# any failure.
#   FUZZ_SECONDS   fuzzing time of the project-file parser and loader (default 60)
#   OSC_FUZZ_SECONDS  fuzzing time of the remote-control reader (default 20)
#   RECORDING_FUZZ_SECONDS  fuzzing time of the recording reader (default 20)
#   PROFILE_FUZZ_SECONDS  fuzzing time of the calibration profile reader (default 10)
#   SOAK_SECONDS   streaming time of the eight-glove soak test (default 60)
#   JOBS           parallel build jobs (default: number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
OSC_FUZZ_SECONDS=${OSC_FUZZ_SECONDS:-20}
RECORDING_FUZZ_SECONDS=${RECORDING_FUZZ_SECONDS:-20}
PROFILE_FUZZ_SECONDS=${PROFILE_FUZZ_SECONDS:-10}

./scripts/setup-deps.sh

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
start_xvfb

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
configure_and_build() { # dir, extra cmake args...
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

echo "== plain build and all tests"
configure_and_build build/test-plain
(cd build/test-plain && ctest -j "$JOBS" --output-on-failure)

echo "== Debian package from the plain build"
JOBS=$JOBS ./scripts/check-package.sh build/test-plain

echo "== ASan + UBSan"
configure_and_build build/test-asan -DVELMARA_ASAN=ON -DVELMARA_BENCH=OFF
(cd build/test-asan &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -j "$JOBS" --output-on-failure -LE 'gui|soak' &&
  # GTK and fontconfig keep caches until exit, which LeakSanitizer would report.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -j "$JOBS" --output-on-failure -L gui)

echo "== TSan (threaded tests)"
configure build/test-tsan -DVELMARA_TSAN=ON -DVELMARA_BENCH=OFF
# Only the executables with tests labelled tsan: the others would be built and never run.
cmake --build build/test-tsan -j "$JOBS" --target label-tsan
(cd build/test-tsan &&
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/scripts/tsan.supp" \
    setarch "$(uname -m)" -R ctest -j "$JOBS" --output-on-failure -L tsan)

echo "== fuzzing the project-file parser and loader for ${FUZZ_SECONDS}s"
configure build/test-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVELMARA_FUZZ=ON \
  -DVELMARA_GUI=OFF -DVELMARA_BENCH=OFF
cmake --build build/test-fuzz -j "$JOBS" --target fuzz_project_file fuzz_osc_control fuzz_recording \
  fuzz_profile
./scripts/fuzz.sh build/test-fuzz "$FUZZ_SECONDS"
echo "== fuzzing the remote-control reader for ${OSC_FUZZ_SECONDS}s"
./scripts/fuzz.sh build/test-fuzz "$OSC_FUZZ_SECONDS" fuzz_osc_control "$ROOT/fuzz/corpus-osc"
echo "== fuzzing the recording reader for ${RECORDING_FUZZ_SECONDS}s"
./scripts/fuzz.sh build/test-fuzz "$RECORDING_FUZZ_SECONDS" fuzz_recording "$ROOT/fuzz/corpus-recording"
echo "== fuzzing the calibration profile reader for ${PROFILE_FUZZ_SECONDS}s"
./scripts/fuzz.sh build/test-fuzz "$PROFILE_FUZZ_SECONDS" fuzz_profile "$ROOT/fuzz/corpus-profile"

echo "== all test stages passed"
