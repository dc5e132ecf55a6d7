#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz, and runs one.
#
#   tools/fuzz.sh build
#   tools/fuzz.sh run TARGET SECONDS [libFuzzer options...]
#
# TARGET is one of project, options, registry, odf, analysis (see
# tests/fuzz/fuzz_targets.h). A run starts from the target's seed files and
# keeps what it finds in build-fuzz/corpus/TARGET; a failing input is written
# to build-fuzz/findings/TARGET/. Neither directory is part of the sources: an
# input worth keeping goes into tests/fuzz/seeds/TARGET/ with the fix it
# needed. Needs clang and libclang-rt-dev (the seed corpora themselves run in
# the ordinary test build, which needs neither).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz

case "${1:-}" in
  build)
    CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTLX_FUZZ=ON \
      -DTLX_GUI=OFF -DTLX_TESTS=OFF >/dev/null
    cmake --build "$build" --target tlx_fuzz_project tlx_fuzz_options tlx_fuzz_registry tlx_fuzz_odf \
      tlx_fuzz_analysis
    ;;
  run)
    target=${2:?target}
    seconds=${3:?seconds}
    shift 3
    mkdir -p "$build/corpus/$target" "$build/seeds/$target" "$build/findings/$target"
    # The files a target writes for each input go to memory where it can:
    # the options file is saved with fsync, which would set the pace.
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
    # The analysis mutates VB code best with VB's words at hand: the reserved
    # words and the statements that shape a file.
    dict=()
    if [ "$target" = analysis ]; then
      {
        cut -d' ' -f1 data/ResWords.lst | sed 's/.*/"&"/'
        printf '"%s"\n' ' _\x0d\x0a' '\x0d\x0a' '\x0c' 'VERSION 5.00' 'Begin VB.' 'BeginProperty ' \
          'EndProperty' 'End\x0d\x0a' 'Attribute VB_Name = ' '#If ' '#Else' '#End If' '#Const ' 'Sub ' 'End Sub' \
          'Function ' 'End Function' 'Property Get ' 'End Property' 'Type ' 'End Type' 'Enum ' 'End Enum' \
          'Private ' 'Public ' 'Dim ' ' As ' 'With ' 'End With' 'GoTo ' 'GoSub ' ': ' '.' '!' "'" 'Rem '
      } >"$build/analysis.dict"
      dict=(-dict="$build/analysis.dict")
    fi
    TLX_FUZZ_SEED_DIR="$build/seeds/$target" "$build/tlx_fuzz_$target" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target/" "$@" "$build/corpus/$target" "$build/seeds/$target"
    ;;
  *)
    echo "usage: $0 build | run TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
    ;;
esac
