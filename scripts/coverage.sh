#!/bin/sh
# Measures how much of the program the tests run: builds everything with
# clang's source-based coverage in a folder of its own, runs every test, and
# prints the line coverage of each layer (src/core/<layer>, src/cli,
# src/gui, src/app), then the whole.
#
#   scripts/coverage.sh
#
# Environment: GVT_COVERAGE_BUILD_DIR (default build-coverage), GVT_JOBS
# (default: every core). The per-file report is left in
# $GVT_COVERAGE_BUILD_DIR/coverage.txt. A failing test fails the run, after
# the report (the test log is $GVT_COVERAGE_BUILD_DIR/ctest.log).
set -eu
cd "$(dirname "$0")/.."
BUILD="${GVT_COVERAGE_BUILD_DIR:-build-coverage}"
JOBS="${GVT_JOBS:-$(nproc)}"

sh scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DGVT_COVERAGE=ON -DGVT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"

rm -rf "$BUILD/profiles"
mkdir -p "$BUILD/profiles"
failed=0
(cd "$BUILD" && LLVM_PROFILE_FILE="$PWD/profiles/%p.profraw" QT_QPA_PLATFORM=offscreen \
    ctest -j "$JOBS" --output-on-failure >ctest.log) || failed=1
llvm-profdata merge -sparse "$BUILD"/profiles/*.profraw -o "$BUILD/coverage.profdata"

# The first program is named alone, the others with -object.
first=""
objects=""
for program in gvt-cli gvt tests/gvt_core_tests tests/gvt_cli_tests tests/gvt_window_tests; do
    [ -x "$BUILD/$program" ] || continue
    if [ -z "$first" ]; then
        first="$BUILD/$program"
    else
        objects="$objects -object $BUILD/$program"
    fi
done
# shellcheck disable=SC2086
llvm-cov report "$first" $objects -instr-profile "$BUILD/coverage.profdata" \
    -ignore-filename-regex '(^|/)(tests|bench|fuzz)/|^/usr/|_autogen/' >"$BUILD/coverage.txt"

# Lines and missed lines per layer, from the per-file rows (columns 8 and
# 9). llvm-cov names files from their common folder: "core/game/game.cpp",
# "gui/...", or with "src/" and more in front.
awk '
    NF >= 10 && $1 != "Filename" && $1 != "TOTAL" && $1 !~ /^-/ {
        file = $1; sub(/^.*src\//, "", file)
        n = split(file, part, "/")
        layer = (part[1] == "core" && n > 2) ? "src/core/" part[2] : "src/" part[1]
        lines[layer] += $8; missed[layer] += $9; all += $8; allMissed += $9
    }
    END {
        printf "%-24s %8s %8s\n", "layer", "lines", "covered"
        for (l in lines)
            printf "%-24s %8d %7.1f%%\n", l, lines[l], 100 * (lines[l] - missed[l]) / lines[l] | "sort"
        close("sort")
        if (all > 0)
            printf "%-24s %8d %7.1f%%\n", "all", all, 100 * (all - allMissed) / all
    }' "$BUILD/coverage.txt"
if [ "$failed" -ne 0 ]; then
    echo "Some tests failed; see $BUILD/ctest.log" >&2
    exit 1
fi
