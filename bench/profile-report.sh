#!/bin/bash
# Counts the instructions of the analysis, of the report and of each export
# with valgrind's callgrind on a generated project: unlike times, the counts
# stay the same however loaded the machine is, so they show what a change
# to the report or the exports gains.
#
#   bench/profile-report.sh [LINES]      default: 100000
#
# Builds the program in Release into build-bench as run-bench.sh does,
# generates a project of LINES lines with seed 1 and runs it twice under
# callgrind: with the default options, and with every report section on
# (bench/every-section.ini), both times with --export-json and
# --export-sarif. Prints each count and its share of the analysis (the goal:
# at most a quarter for the whole report and for each export). The
# callgrind files stay in build-bench/profile-*.callgrind for
# callgrind_annotate.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
lines=${1:-100000}

command -v valgrind >/dev/null || { echo "profile-report: valgrind is not installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLX_TESTS=OFF >/dev/null
ninja -C "$build" -j2 trimlex tlx-gen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tlx-gen" --lines "$lines" --seed 1 "$work/p" >&2

# The inclusive count of a function of the program, from callgrind_annotate.
count() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f=":tlx::$2" '{ at = index($0, f); c = substr($0, at + length(f), 1) }
      at && (c == "(" || c == "[") { gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0 }
      END { printf "%d\n", best }'
}

printf '%-28s %15s %9s\n' run instructions analysis
for options in default every-section; do
  ini=$work/$options.ini
  if [ "$options" = default ]; then : >"$ini"; else cp "$root/bench/every-section.ini" "$ini"; fi
  out=$build/profile-$options.callgrind
  # Each run writes its report and its optimised copy into a directory of its own.
  mkdir -p "$work/tmp-$options"
  TEMP=$work/tmp-$options valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/trimlex" --ini "$ini" /P "$work/p/Gen.vbp" \
    --export-json "$work/items.json" --export-sarif "$work/dead.sarif" >/dev/null 2>"$work/err" || {
    tail -20 "$work/err" >&2
    echo "profile-report: the run with $options options failed" >&2
    exit 1
  }
  analysis=$(count "$out" AnalyzeProject)
  [ "$analysis" -gt 0 ] || { echo "profile-report: no count for the analysis in $out" >&2; exit 1; }
  row() { awk -v n="$2" -v a="$analysis" -v l="$1" 'BEGIN { printf "%-28s %15d %9.3f\n", l, n, n / a }'; }
  [ "$options" = default ] && row "analysis" "$analysis"
  # The report's parts composed on worker threads count with it.
  row "report ($options)" "$(($(count "$out" ComposeReport) + $(count "$out" PartComposer::Work)))"
  if [ "$options" = default ]; then
    row "--export-json" "$(count "$out" ExportAnalysisJson)"
    row "--export-sarif" "$(count "$out" ExportAnalysisSarif)"
  fi
done
echo "(instructions counted by callgrind on a $lines-line project; analysis: the share of the analysis's count)"
