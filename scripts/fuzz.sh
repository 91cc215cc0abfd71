#!/bin/sh
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in a build folder of their own, replays each target's
# seed corpus, then fuzzes each target for a while.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 60; 0 builds and replays only); TARGET is fuzz_gamefile, fuzz_settings, ...
# (default: all). Environment: GVT_FUZZ_BUILD_DIR (default build-fuzz),
# GVT_JOBS (build jobs, default: every core), GVT_FUZZ_STRICT=0 to report findings in the storage engine without failing,
# GVT_FUZZ_WERROR=ON to treat clang's warnings as errors.
#
# New inputs the fuzzer finds go to $GVT_FUZZ_BUILD_DIR/corpus/TARGET (the
# committed seeds in fuzz/corpus/ are only read), crash inputs to
# $GVT_FUZZ_BUILD_DIR/findings/TARGET/. A crash fails the run (with
# GVT_FUZZ_STRICT=0, one whose first frame in our code lies in
# src/core/storage is only reported and kept, and the run goes on).
set -eu
cd "$(dirname "$0")/.."
BUILD="${GVT_FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${1:-60}"
[ $# -gt 0 ] && shift
TARGETS="$*"
if [ -z "$TARGETS" ]; then
    TARGETS="$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')"
fi

sh scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGVT_FUZZ=ON -DGVT_WERROR="${GVT_FUZZ_WERROR:-OFF}" >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "${GVT_JOBS:-$(nproc)}" --target $TARGETS

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=0
for t in $TARGETS; do
    name="${t#fuzz_}"
    seeds="fuzz/corpus/$name"
    bin="$BUILD/fuzz/$t"
    mkdir -p "$BUILD/corpus/$name" "$BUILD/findings/$name" "$BUILD/logs"
    log="$BUILD/logs/$name.log"

    echo "== $t: replaying $(ls "$seeds" | wc -l) seeds"
    # shellcheck disable=SC2046
    if ! "$bin" $(find "$seeds" -type f | sort) >"$log.replay" 2>&1; then
        tail -n 60 "$log.replay"
        echo "== $t: a seed fails"
        failed=1
        continue
    fi

    # 0 seconds: build and replay only (libFuzzer would take 0 as no limit).
    [ "$SECONDS_EACH" -gt 0 ] || continue
    echo "== $t: fuzzing for ${SECONDS_EACH}s"
    # Fork mode goes on past a crash, so that a known finding does not end
    # the run early; each crash input is replayed on its own afterwards.
    marker="$BUILD/logs/$name.start"
    : >"$marker"
    start=$(date +%s)
    "$bin" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$SECONDS_EACH" -timeout=20 \
        -artifact_prefix="$BUILD/findings/$name/" "$BUILD/corpus/$name" "$seeds" >"$log" 2>&1 || true
    end=$(date +%s)
    runs=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed 's/^#\([0-9]*\).*/\1/')
    cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    echo "== $t: ran $((end - start))s, ${runs:-?} inputs, coverage ${cov:-?}"

    ours=0
    storage=0
    for f in $(find "$BUILD/findings/$name" -type f -newer "$marker" | sort); do
        flog="$BUILD/logs/$name-$(basename "$f").log"
        "$bin" -timeout=20 "$f" >"$flog" 2>&1 && continue
        frame=$(grep -m 1 -E "#[0-9]+ .*(src/core/|src/cli/|fuzz/fuzz_)" "$flog" ||
            grep -m 1 -E "^SUMMARY: .*(src/core/|src/cli/|fuzz/fuzz_)" "$flog" || true)
        what=$(grep -m 1 -E "runtime error|ERROR: (Address|libFuzzer|LeakSanitizer)" "$flog" || true)
        case "$frame" in
        *src/core/storage/*) storage=$((storage + 1)) ;;
        *) ours=$((ours + 1)) ;;
        esac
        echo "   $f: ${what:-?}"
        echo "     at ${frame:-?}"
    done
    echo "== $t: $storage finding(s) in the storage engine, $ours elsewhere"
    if [ "$ours" -gt 0 ]; then
        failed=1
    elif [ "$storage" -gt 0 ]; then
        if [ "${GVT_FUZZ_STRICT:-1}" = 1 ]; then
            failed=1
        else
            echo "   (kept in $BUILD/findings/$name/; not failing while the engine is hardened)"
        fi
    fi
done
exit $failed
