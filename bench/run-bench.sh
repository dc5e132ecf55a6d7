#!/bin/bash
# Builds the program in Release (build-bench), generates synthetic projects
# and times whole unattended runs of them (analysis, report, exports and the
# optimised copy): lines per second, seconds per pass and peak memory, one
# table row per project size.
#
#   bench/run-bench.sh [LINES...]      default: 100000 1000000
#
# Three more runs of each size write the report with every section on
# (bench/every-section.ini) and give the ReportAll column, their median; three
# more write only the optimised copy with annotations and the declarations
# reordered (CodeAll), their median. Each project is
# also checked against its expected verdicts. The projects
# are generated with seed 1 into a temporary directory, removed at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLX_TESTS=OFF >/dev/null
ninja -C "$build" -j2 trimlex tlx-gen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passes=(LoadOLELibraries ReadProject EvaluateDeclarations FindProcedureCalls ReadRoutines TakeBackDeadDeclarationUses
  ResolveFileReferences ResolveReferences RestoreRevivedDeclarationUses)
rows=()
for lines in "${sizes[@]}"; do
  dir=$work/p$lines
  tmp=$work/tmp$lines
  mkdir -p "$tmp"
  summary=$("$build/tlx-gen" --lines "$lines" --seed 1 "$dir")
  echo "$summary" >&2
  written=$(sed -n 's/.*: \([0-9]*\) lines,.*/\1/p' <<<"$summary")
  # The whole unattended run, timed pass by pass by the program itself and
  # as a whole (wall seconds and peak resident memory) by time(1). It runs
  # three times, with fresh options each time; the row shows the run whose
  # analysis took the median time, so one disturbed run does not decide it.
  for run in 1 2 3; do
    # Default options, fresh for each run: an unattended run saves its
    # directories into the options file, and the next run must not inherit
    # them. Each run writes the optimised copy into a new empty directory:
    # not one emptied just before, since creating thousands of files among
    # thousands just deleted is many times slower on ext4 than the copy.
    printf '[General]\r\nCodeOverWritePrompt=No\r\n[Files&Directories]\r\nNewProject=%s\r\n' "$work/new$lines.$run" \
      >"$work/bench$lines.ini"
    mkdir -p "$work/new$lines.$run"
    TEMP=$tmp /usr/bin/time -f 'TIME %e %M' -o "$work/time$lines.$run" \
      "$build/trimlex" --timings --ini "$work/bench$lines.ini" /P "$dir/Gen.vbp" \
      --export-json "$work/items$lines.json" --export-sarif "$work/dead$lines.sarif" >"$work/out$lines" 2>"$work/err$lines.$run" || {
      cat "$work/err$lines.$run" >&2
      echo "run-bench: the run of $lines lines failed" >&2
      exit 1
    }
    # The analysis: the sum of its passes, without the report.
    awk -v list="${passes[*]}" -v run="$run" 'BEGIN { split(list, p, " "); for (i in p) want[p[i]] = 1 }
      $1 in want { s += $2 } END { printf "%.3f %s\n", s, run }' "$work/err$lines.$run" >>"$work/analysis$lines"
  done
  # The report with every section, item and cross reference on, three times
  # like the analysis: the median of its times.
  for run in 1 2 3; do
    cp "$root/bench/every-section.ini" "$work/all$lines.ini"
    TEMP=$tmp "$build/trimlex" --timings --ini "$work/all$lines.ini" /P "$dir/Gen.vbp" >/dev/null 2>"$work/errall$lines" || {
      cat "$work/errall$lines" >&2
      echo "run-bench: the run of $lines lines with every report section failed" >&2
      exit 1
    }
    awk '$1 == "Report" { print $2 }' "$work/errall$lines" >>"$work/reportall$lines"
  done
  # The optimised copy with every feature of this version on (handling
  # annotations, declarations reordered by kind and condition), code only,
  # three times: the median of its times.
  for run in 1 2 3; do
    printf '[General]\r\nCodeOverWritePrompt=No\r\nBatchMode=2\r\n[Files&Directories]\r\nNewProject=%s\r\n[ProcessOptions]\r\nAnnotate=Yes\r\nReorder=ByTypeByCC\r\n' \
      "$work/newall$lines.$run" >"$work/code$lines.ini"
    mkdir -p "$work/newall$lines.$run"
    TEMP=$tmp "$build/trimlex" --timings --ini "$work/code$lines.ini" /P "$dir/Gen.vbp" >/dev/null 2>"$work/errcode$lines" || {
      cat "$work/errcode$lines" >&2
      echo "run-bench: the run of $lines lines with every copy feature failed" >&2
      exit 1
    }
    awk '$1 == "Code" { print $2 }' "$work/errcode$lines" >>"$work/codeall$lines"
  done
  code_all=$(sort -n "$work/codeall$lines" | sed -n 2p)
  report_all=$(sort -n "$work/reportall$lines" | sed -n 2p)
  read -r analysis median < <(sort -n "$work/analysis$lines" | sed -n 2p)
  cp "$work/err$lines.$median" "$work/err$lines"
  read -r _ wall peak_kb <"$work/time$lines.$median"
  row=$(awk -v t="$lines" -v n="$written" -v s="$wall" -v a="$analysis" -v k="$peak_kb" \
    'BEGIN { printf "%9s %9s %8.2f %9.3f %11.0f %8.0f", t, n, s, a, (a > 0 ? n / a : 0), k / 1024 }')
  for p in "${passes[@]}" Report ExportJson ExportSarif Code; do
    s=$(awk -v p="$p" '$1 == p { print $2 }' "$work/err$lines")
    row+=$(printf ' %9s' "${s:--}")
  done
  row+=$(printf ' %9s' "${report_all:--}" "${code_all:--}")
  # The longest stretch of work between two pauses of the analysis: how long a
  # Cancel in the Status window could wait to be seen.
  stretch=$(awk -v list="${passes[*]}" 'BEGIN { split(list, p, " "); for (i in p) want[p[i]] = 1 }
    $1 in want && $3 > m { m = $3 } END { printf "%.3f", m }' "$work/err$lines")
  row+=$(printf ' %9s' "$stretch")
  rows+=("$row")
  if ! "$build/tlx-gen" --check "$dir/Gen.vbp" >"$work/check$lines"; then
    head -20 "$work/check$lines" >&2
    echo "run-bench: the verdicts of $lines lines disagree with the generator's" >&2
  fi
  rm -rf "$dir" "$tmp" "$work/new$lines".* "$work/newall$lines".* "$work/items$lines.json" "$work/dead$lines.sarif"
done

printf '%9s %9s %8s %9s %11s %8s' target lines run-s analysis lines/s peak-MB
printf ' %9.9s' "${passes[@]}" Report ExportJson ExportSarif Code ReportAll CodeAll Stretch
printf '\n'
printf '%s\n' "${rows[@]}"
echo "(each size runs three times; the row is the run with the median analysis time. run-s and peak-MB: the"
echo " whole process, by time(1); analysis: the sum of the passes as the program times them, without the"
echo " report and the exports; lines/s: lines over the analysis seconds; ExportJson and ExportSarif: the"
echo " --export-json and --export-sarif files, each to stay within a quarter of the analysis; Code: the"
echo " optimised copy (new project file and every code file rewritten), to stay within half of the run without it;"
echo " ReportAll: the report with every section on, the median of three more runs, also to stay within a quarter of the analysis;"
echo " CodeAll: the copy with annotations and declarations reordered by kind and condition, the median of three"
echo " more runs, to stay within the analysis (the whole run with it within twice the analysis);"
echo " Stretch: the longest work of the analysis between two pauses, the wait of a Cancel, to stay within 0.1 s)"
