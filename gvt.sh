#!/bin/sh
# Gloomvane Vorth developer entry point.
#   ./gvt.sh run      install what is missing, build, open the editor on the demo game
#   ./gvt.sh test     install what is missing, build, run every test
#   ./gvt.sh bench    build and run the benchmarks on the full-size demo world
#   ./gvt.sh package  build the Release Debian package (in build-package/) and check it
# Environment: GVT_BUILD_DIR (default build), GVT_JOBS, GVT_WERROR=ON (warnings
# are errors), GVT_SANITIZE=ON (AddressSanitizer and UndefinedBehaviorSanitizer;
# use its own build folder, e.g. GVT_BUILD_DIR=build-asan), GVT_DEBUG_FLAGS
# (compiler flags of the build; default -O2 -g1 -DNDEBUG).
set -eu
cd "$(dirname "$0")"
BUILD="${GVT_BUILD_DIR:-build}"
JOBS="${GVT_JOBS:-$(nproc)}"

# Optimised as the package is, with line tables only (-g1): a backtrace still
# names files and lines, and files compile up to a third faster than with
# full -g, with smaller objects to link. GVT_DEBUG_FLAGS replaces them (e.g. "-O0 -g"
# to step through the code).
configure() {
    sh scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${GVT_DEBUG_FLAGS:--O2 -g1 -DNDEBUG}" \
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
package)
    # A Release build of the two programs and what they ship with, in a
    # folder of its own, with Debian's optimisation and hardening flags (debug
    # info left out: the package is stripped). Warnings are not errors here:
    # the test build holds the code to that, and GCC 12 warns falsely
    # (-Wrestrict) on inlined string code at higher optimisation.
    sh scripts/setup.sh
    PKG="${GVT_PACKAGE_DIR:-build-package}"
    CXXFLAGS_DEB="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
    cmake -S . -B "$PKG" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DGVT_BUILD_TESTS=OFF -DGVT_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
        -DGVT_WERROR=OFF -DCMAKE_CXX_FLAGS="$CXXFLAGS_DEB" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
    cmake --build "$PKG" -j "$JOBS" --target gvt gvt-cli gvt_dist gvt_changelog
    rm -f "$PKG"/*.deb
    (cd "$PKG" && cpack -G DEB >/dev/null)
    sh scripts/checkpackage.sh "$PKG"/*.deb
    ;;
*)
    echo "usage: $0 run|test|bench|package" >&2
    exit 2
    ;;
esac
