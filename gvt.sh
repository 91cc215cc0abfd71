#!/bin/sh
# Gloomvane Vorth developer entry point.
#   ./gvt.sh run      install what is missing, build, open the editor on the demo game
#   ./gvt.sh test     install what is missing, build, run every test
#   ./gvt.sh bench    build and run the benchmarks on the full-size demo world
# Environment: GVT_BUILD_DIR (default build), GVT_JOBS, GVT_WERROR=ON (warnings
# are errors), GVT_SANITIZE=ON (AddressSanitizer and UndefinedBehaviorSanitizer;
# use its own build folder, e.g. GVT_BUILD_DIR=build-asan).
set -eu
cd "$(dirname "$0")"
BUILD="${GVT_BUILD_DIR:-build}"
JOBS="${GVT_JOBS:-$(nproc)}"

configure() {
    sh scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DGVT_WERROR="${GVT_WERROR:-OFF}" -DGVT_SANITIZE="${GVT_SANITIZE:-OFF}" >/dev/null
}

case "${1:-run}" in
run)
    configure
    cmake --build "$BUILD" -j "$JOBS" --target gvt
    shift || true
    exec "$BUILD/gvt" "$@"
    ;;
test)
    configure
    cmake --build "$BUILD" -j "$JOBS"
    cd "$BUILD"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS"
    ;;
bench)
    configure
    cmake --build "$BUILD" -j "$JOBS" --target benchmarks
    shift || true
    exec "$BUILD/bench/gvt_bench" "$@"
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
