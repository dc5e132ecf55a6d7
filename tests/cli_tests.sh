#!/usr/bin/env bash
# The program run from a shell as a person or a script would: switches, exit
# statuses, messages, and the unattended run on the sample project.
# Usage: cli_tests.sh TRIMLEX SOURCE_DIR
set -u
exe=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
ini=$work/test.ini
# The runs of this script write the sample's copy again and again: an earlier
# copy is overwritten without asking.
printf '[General]\r\nCodeOverWritePrompt=No\r\n' > "$ini"
# Reports go to the Temp directory unless the options say otherwise.
export TEMP=$work/temp
mkdir -p "$TEMP"
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

check() {  # check NAME EXPECTED_STATUS PATTERN -- COMMAND...
  local name=$1 want=$2 pattern=$3
  shift 4
  local out status
  out=$("$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit status $status, expected $want"; echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  elif [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL $name: output lacks '$pattern'"; echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

check version 0 "^Trimlex Pro 6.01.32$" -- "$exe" --version
check help 0 "/P, --project FILE" -- "$exe" --help
check unknown-option 2 "unknown option '--bogus'" -- "$exe" --bogus
check missing-argument 2 "needs an argument" -- "$exe" --ini "$ini" /P
check sample-project 0 "Sample.vbp" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
check sample-without-extension 0 "Sample.vbp" -- "$exe" --ini "$ini" --project "$src/examples/sample/Sample"
# The /P run reads the project and says what it found.
check sample-read 0 "Sample.vbp: VB5 format, 4 files" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
check sample-kinds 0 "^  Forms: 2$" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
# ... and analyses it.
check sample-analysed 0 "^Analysis of Sample.vbp complete:$" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
check sample-verdicts 0 "^  Procedures: [0-9][0-9]*, unreferenced [0-9][0-9]*$" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
check sample-progress 0 "^ Querying the Registry...$" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp"
# A keep list that cannot be read stops the run with its reason.
check keep-list-missing 1 "The keep list $work/none.lst cannot be read." -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --keep "$work/none.lst"
printf "ShoutText\r\n" > "$work/keep.lst"
check keep-list 0 "^Keep list $work/keep.lst: items kept: 1$" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --keep "$work/keep.lst"
# --timings adds the seconds of every analysis pass after the run.
check sample-timings 0 "^  ReadRoutines  *[0-9]*\.[0-9]*  *[0-9]*\.[0-9]*$" -- "$exe" --ini "$ini" --timings /P "$src/examples/sample/Sample.vbp"
# #If blocks nested past the limit stop the run with the reason, at once.
mkdir -p "$work/deep"
printf 'Type=Exe\r\nModule=M; M.bas\r\n' > "$work/deep/Deep.vbp"
{ printf 'Attribute VB_Name = "M"\r\n'; for i in $(seq 300); do printf '#If A Then\r\n'; done; } > "$work/deep/M.bas"
check cc-nesting 1 "Out of stack space: #If blocks nested more than 256 deep" -- "$exe" --ini "$ini" /P "$work/deep/Deep.vbp"
check vb3-make-file 1 "INVENT.MAK: VB3 format, 6 files" -- "$exe" --ini "$ini" /P "$src/tests/fixtures/projects/vb3/INVENT.MAK"
# By default the new project would go to the Temp directory, which holds the
# text copies of its binary forms: the code step is refused, and so the run fails.
if grep -q "temp is currently set as the temp directory" <<<"$("$exe" --ini "$ini" /P "$src/tests/fixtures/projects/vb3/INVENT.MAK" 2>&1 >/dev/null)"; then pass; else fail "vb3-code-refused"; fi
check missing-entry 1 "^Project file .*/frmGone.frm doesn't exist!$" -- "$exe" --ini "$ini" /P "$src/tests/fixtures/projects/missing/Broken.vbp"
printf 'Type=Exe\r\nMZ\220\000\003' > "$work/binary.vbp"
check not-a-project 1 "binary.vbp is not a project file." -- "$exe" --ini "$ini" /P "$work/binary.vbp"
check missing-project 1 "nothing.vbp not found!" -- "$exe" --ini "$ini" /p "$work/nothing.vbp"
# A path holding "/p" and "/l" is a path, not a switch.
mkdir -p "$work/projects/lists"
check path-is-no-switch 1 "$work/projects/lists/all.lst not found!" -- "$exe" --ini "$ini" /L "$work/projects/lists/all.lst"
check missing-ini-unattended 1 "not found" -- "$exe" /INI "$work/none.ini" /P "$src/examples/sample/Sample.vbp"
# The options file is written at exit and keeps the switches given.
check switches-saved 0 "" -- "$exe" --ini "$ini" /NOS /P "$src/examples/sample/Sample.vbp"
if grep -q "NoStop=Yes" "$ini"; then passed=$((passed + 1)); else echo "FAIL switches-saved: NoStop=Yes not in options file"; failed=$((failed + 1)); fi

check missing-registry-file 1 "nothing.reg not found!" -- "$exe" --ini "$ini" --registry "$work/nothing.reg" /P "$src/examples/sample/Sample.vbp"

# The report of the sample: its path, and every byte but the time against
# the reviewed copy (which writes the sample's directory as $SAMPLE). The
# report names the files' dates, so it is made from a copy of the sample
# dated as the reviewed copy was.
cp -r "$src/examples/sample" "$work/sample"
touch -d "1998-12-01 09:00" "$work/sample/frmMain.frm"
touch -d "1998-11-20 14:30" "$work/sample/frmAbout.frm"
touch -d "1998-12-05 10:00" "$work/sample/modUtil.bas"
touch -d "1998-12-08 16:45" "$work/sample/clsCounter.cls"
touch -d "1998-12-10 11:00" "$work/sample/Sample.vbp"
check sample-report 0 "^$TEMP/Sample.txt report file created.$" -- "$exe" --ini "$ini" /P "$work/sample/Sample.vbp"
if diff <(sed -e 3d -e "s#\$SAMPLE#$work/sample#" "$src/tests/golden/Sample.txt") <(sed 3d "$TEMP/Sample.txt") >/dev/null &&
   sed -n 3p "$TEMP/Sample.txt" | grep -q "^   Trimlex Pro Analysis [0-3][0-9]-[A-Z][a-z][a-z]-[0-9][0-9] [01][0-9]:[0-5][0-9] [AP]M *.$"; then
  passed=$((passed + 1))
else
  echo "FAIL sample-report-content: $TEMP/Sample.txt differs from tests/golden/Sample.txt"; failed=$((failed + 1))
  diff <(sed -e "s#\$SAMPLE#$work/sample#" "$src/tests/golden/Sample.txt") "$TEMP/Sample.txt" | sed 's/^/    /'
fi
# The optimised copy goes to the NewProject directory (by default Temp): every
# file of the project, without the function nothing calls (which its handling
# annotation names at the top of the file).
copied=0
for f in Sample.vbp frmMain.frm frmAbout.frm modUtil.bas clsCounter.cls; do [ -f "$TEMP/$f" ] && copied=$((copied + 1)); done
if [ "$copied" = 5 ]; then pass; else fail "sample-copy: $copied of 5 files"; fi
if grep -q "FormatCount" "$TEMP/modUtil.bas" && ! grep -q "Function ShoutText" "$TEMP/modUtil.bas" &&
   grep -q "^'\* Public Procedures (Removed) *\*" "$TEMP/modUtil.bas"; then pass; else fail "sample-copy-content"; fi
# The stock sample's options file, as tools/run-stock.sh runs it: the copy,
# annotated and with its declarations reordered, asking nothing.
mkdir -p "$work/stock-copy"
{ cat "$src/examples/stock/Stock.ini"; printf '[Files&Directories]\r\nNewProject=%s/stock-copy/\r\n' "$work"; } >"$work/stock.ini"
check stock-copy 0 "stock-copy/Stock.vbp new project created" -- \
  "$exe" --ini "$work/stock.ini" /P "$src/examples/stock/Stock.vbp"
if grep -q "^' Public Type Defs, All Compiles" "$work/stock-copy/modData.bas" &&
   grep -q "generated this copy of modData.bas" "$work/stock-copy/modData.bas"; then pass; else fail "stock-copy-content"; fi
# A report that cannot be written fails the run and leaves nothing behind.
mkdir -p "$work/reports/Sample.txt"
printf '[Files&Directories]\r\nReport=%s\r\n' "$work/reports" > "$work/report-dir.ini"
check report-path-is-directory 1 "could not be written to $work/reports/Sample.txt: it is a directory" -- "$exe" --ini "$work/report-dir.ini" /P "$src/examples/sample/Sample.vbp"
if ls -A "$work/reports" | grep -q tlx-; then echo "FAIL report-path-is-directory: a temporary file was left"; failed=$((failed + 1)); else passed=$((passed + 1)); fi
# The items as JSON.
check export-json 0 "" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --export-json "$work/items.json"
if grep -q '"schema": 1' "$work/items.json" && grep -q '"name": "ShoutText"' "$work/items.json"; then passed=$((passed + 1)); else echo "FAIL export-json-content"; failed=$((failed + 1)); fi
check export-json-full-disk 1 "could not be exported to /dev/full: No space left on device" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --export-json /dev/full
check export-json-needs-project 2 "needs a project" -- "$exe" --export-json "$work/x.json"
# The unreferenced items as SARIF: a whole log that names the sample's dead
# procedure, nothing over a project file, a full disk fails the run.
check export-sarif 0 "" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --export-sarif "$work/dead.sarif"
if grep -q '"version": "2.1.0"' "$work/dead.sarif" && grep -q '"fullyQualifiedName": "modUtil.ShoutText"' "$work/dead.sarif" &&
   tail -c 2 "$work/dead.sarif" | grep -q '}'; then passed=$((passed + 1)); else echo "FAIL export-sarif-content"; failed=$((failed + 1)); fi
cp -r "$src/examples/sample" "$work/sample-copy"
check export-sarif-over-source 1 "a file of the project: $work/sample-copy/Sample.vbp was not written" -- "$exe" --ini "$ini" /P "$work/sample-copy/Sample.vbp" --export-sarif "$work/sample-copy/Sample.vbp"
if cmp -s "$src/examples/sample/Sample.vbp" "$work/sample-copy/Sample.vbp"; then passed=$((passed + 1)); else echo "FAIL export-sarif-over-source: the project file changed"; failed=$((failed + 1)); fi
check export-sarif-full-disk 1 "could not be exported to /dev/full: No space left on device" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --export-sarif /dev/full
check export-sarif-needs-project 2 "needs a project" -- "$exe" --export-sarif "$work/x.sarif"


# --- Unattended runs that fail say why on standard error and exit 1 ---

# The bytes of every file under a directory, to show that a run left them alone.
tree_hash() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum) | sha256sum; }
# A fresh copy of the sample project in $work/$1.
sample_copy() { rm -rf "${work:?}/$1"; mkdir -p "$work/$1"; cp "$src"/examples/sample/* "$work/$1/"; }
# check_err NAME EXPECTED_STATUS PATTERN -- COMMAND...: like check, but the
# pattern must be on standard error.
check_err() {
  local name=$1 want=$2 pattern=$3
  shift 4
  local status
  "$@" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit status $status, expected $want"; sed 's/^/    /' "$work/out.txt" "$work/err.txt"
    failed=$((failed + 1))
  elif ! grep -q -- "$pattern" "$work/err.txt"; then
    echo "FAIL $name: standard error lacks '$pattern'"; sed 's/^/    /' "$work/err.txt"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
# check_untouched NAME DIR HASH: the run left every file of DIR as it was.
check_untouched() { if [ "$(tree_hash "$2")" = "$3" ]; then pass; else fail "$1: the sources changed"; fi; }

# A copy that cannot be written fails the run, says which file and why, and
# takes away what it had written.
mkdir -p "$work/blocked/modUtil.bas"
printf '[Files&Directories]\r\nNewProject=%s\r\n' "$work/blocked" > "$work/blocked.ini"
check_err code-write-fails 1 "Could not write $work/blocked/modUtil.bas: Is a directory." -- "$exe" --ini "$work/blocked.ini" --no-stop /P "$work/sample/Sample.vbp"
if [ "$(ls -A "$work/blocked")" = "modUtil.bas" ]; then pass; else fail "code-write-fails: files left in $work/blocked: $(ls -A "$work/blocked")"; fi
# Projects that cannot be read, also with --no-stop (ask nothing, say all).
sample_copy broken && rm "$work/broken/modUtil.bas"
h=$(tree_hash "$work/broken")
check_err nostop-missing-entry 1 "Project file $work/broken/modUtil.bas doesn't exist!" -- "$exe" --ini "$ini" --no-stop /P "$work/broken/Sample.vbp"
check_untouched nostop-missing-entry "$work/broken" "$h"
check_err nostop-not-a-project 1 "binary.vbp is not a project file." -- "$exe" --ini "$ini" --no-stop /P "$work/binary.vbp"
printf '\377\376T\000y\000p\000e\000=\000E\000x\000e\000\r\000\n\000' > "$work/utf16.vbp"
check_err utf16-project 1 "utf16.vbp is not a project file." -- "$exe" --ini "$ini" --no-stop /P "$work/utf16.vbp"
printf '\276\001VB1' > "$work/vb1.mak"
check_err vb1-project 1 "vb1.mak is a VB 1.0 Project." -- "$exe" --ini "$ini" --no-stop /P "$work/vb1.mak"
sample_copy dir-entry && rm "$work/dir-entry/modUtil.bas" && mkdir "$work/dir-entry/modUtil.bas"
check_err entry-is-a-directory 1 "Project file $work/dir-entry/modUtil.bas doesn't exist!" -- "$exe" --ini "$ini" --no-stop /P "$work/dir-entry/Sample.vbp"
sample_copy fifo-entry && rm "$work/fifo-entry/modUtil.bas" && mkfifo "$work/fifo-entry/modUtil.bas"
check_err entry-is-a-fifo 1 "Project file $work/fifo-entry/modUtil.bas doesn't exist!" -- timeout 60 "$exe" --ini "$ini" --no-stop /P "$work/fifo-entry/Sample.vbp"
: > "$work/empty.vbp"
check_err empty-project 1 "empty.vbp lists no code files: nothing was analysed." -- "$exe" --ini "$ini" /P "$work/empty.vbp"
printf 'Type=Exe\r\nName="NoFiles"\r\n' > "$work/nofiles.vbp"
check_err project-without-files 1 "nofiles.vbp lists no code files: nothing was analysed." -- "$exe" --ini "$ini" --no-stop /P "$work/nofiles.vbp"

# Refusals before the analysis and of the new project's directory.
sample_copy refused
h=$(tree_hash "$work/refused")
printf '[Files&Directories]\r\nTemp=%s\r\n' "$work/refused" > "$work/temp-is-project.ini"
check_err temp-is-project-dir 1 "The temp directory is currently set to this project's directory" -- "$exe" --ini "$work/temp-is-project.ini" --no-stop /P "$work/refused/Sample.vbp"
printf '[Files&Directories]\r\nNewProject=%s\r\n' "$work/refused" > "$work/new-is-project.ini"
check_err new-project-in-sources 1 "Rewriting project in $work/refused would overwrite original source files." -- "$exe" --ini "$work/new-is-project.ini" --no-stop --code /P "$work/refused/Sample.vbp"
check_untouched refusals "$work/refused" "$h"

# A run that analysed nothing never leaves an earlier export looking current.
echo '{"earlier": true}' > "$work/earlier.json"
check_err export-not-written 1 "was not exported: $work/earlier.json was not written." -- "$exe" --ini "$ini" --no-stop /P "$work/broken/Sample.vbp" --export-json "$work/earlier.json"
if grep -q earlier "$work/earlier.json"; then pass; else fail "export-not-written: the earlier file was removed"; fi

# Outputs never take the place of a file of the project.
sample_copy outputs
h=$(tree_hash "$work/outputs")
check_err export-over-source 1 "would replace $work/outputs/modUtil.bas, a file of the project" -- "$exe" --ini "$ini" /P "$work/outputs/Sample.vbp" --export-json "$work/outputs/MODUTIL.BAS"
printf '[Files&Directories]\r\nReport=$Project\r\n[ReportOptions]\r\nRepExt=vbp\r\n' > "$work/report-over-project.ini"
check_err report-over-project 1 "The report would replace $work/outputs/Sample.vbp, a file of the project" -- "$exe" --ini "$work/report-over-project.ini" /P "$work/outputs/Sample.vbp"
check_untouched outputs "$work/outputs" "$h"

# Work and output directories of the options file: never a silent fall-back.
for key in Report Temp NewProject; do
  printf '[Files&Directories]\r\n%s=%s\r\n' "$key" "$work/no-such-dir" > "$work/missing-dir.ini"
  cp "$work/missing-dir.ini" "$work/missing-dir.before"
  check_err "missing-$key-dir" 1 "The $key directory of $work/missing-dir.ini, $work/no-such-dir does not exist." -- "$exe" --ini "$work/missing-dir.ini" /P "$src/examples/sample/Sample.vbp"
  if cmp -s "$work/missing-dir.ini" "$work/missing-dir.before"; then pass; else fail "missing-$key-dir: the options file was rewritten"; fi
done
: > "$work/a-file"
printf '[Files&Directories]\r\nReport=%s\r\n' "$work/a-file" > "$work/file-dir.ini"
check_err report-dir-is-a-file 1 "The Report directory of $work/file-dir.ini, $work/a-file is not a directory." -- "$exe" --ini "$work/file-dir.ini" /P "$src/examples/sample/Sample.vbp"
# A relative directory is the options file's, whatever the current directory.
mkdir -p "$work/conf/rel-reports"
printf '[General]\r\nCodeOverWritePrompt=No\r\n[Files&Directories]\r\nReport=rel-reports\r\n' > "$work/conf/relative.ini"
check relative-report-dir 0 "^$work/conf/rel-reports/Sample.txt report file created.$" -- "$exe" --ini "$work/conf/relative.ini" /P "$src/examples/sample/Sample.vbp"

# The options file: a read-only one stays as it is; one with a second name keeps it.
printf '[General]\r\nBatchMode=1\r\n' > "$work/fixed.ini" && chmod 444 "$work/fixed.ini"
check_err read-only-options 0 "The options file $work/fixed.ini is read-only; the options were not saved." -- "$exe" --ini "$work/fixed.ini" /NOS /P "$src/examples/sample/Sample.vbp"
if [ "$(cat "$work/fixed.ini")" = "$(printf '[General]\r\nBatchMode=1\r\n')" ]; then pass; else fail "read-only-options: the file changed"; fi
printf '[General]\r\nBatchMode=1\r\n' > "$work/linked.ini" && ln "$work/linked.ini" "$work/second-name.ini"
check hard-linked-options 0 "" -- "$exe" --ini "$work/linked.ini" /NOS /P "$src/examples/sample/Sample.vbp"
if [ "$(stat -c %h "$work/linked.ini")" = 2 ] && grep -q "NoStop=Yes" "$work/second-name.ini"; then pass; else fail "hard-linked-options: the link was lost"; fi

# Files that read as text but are none get a warning naming them.
sample_copy odd
printf 'Attribute VB_Name = "modUtil"\r\n\000\001\002' > "$work/odd/modUtil.bas"
printf '\377\376A\000t\000' > "$work/odd/clsCounter.cls"
printf 'Module=Self; Sample.vbp\r\n' >> "$work/odd/Sample.vbp"
check_err warn-binary-bytes 0 "Warning: $work/odd/modUtil.bas holds binary bytes" -- "$exe" --ini "$ini" /P "$work/odd/Sample.vbp"
if grep -q "Warning: $work/odd/clsCounter.cls is UTF-16 text" "$work/err.txt"; then pass; else fail "warn-utf16"; fi
if grep -q "Warning: $work/odd/Sample.vbp lists itself" "$work/err.txt"; then pass; else fail "warn-lists-itself"; fi

# --- Batches over list files ---

sample_copy "with blank"
sample_copy plain
h=$(tree_hash "$work/plain")
mkdir -p "$work/lists"
cat > "$work/lists/batch.lst" <<EOF
"$work/with blank/Sample.vbp"
	../plain/Sample.vbp   "$work/batch out/reports"   "$work/batch out/new"

../gone/Sample.vbp
"$work/broken/Sample.vbp"
../plain/Sample.vbp \$Project/rep
EOF
printf '[Files&Directories]\r\nReport=%s\r\n' "$work/batch-default" > "$work/batch.ini"
mkdir -p "$work/batch-default"
check_err batch-list 1 "$work/gone/Sample.vbp not found; it is left out of the batch." -- "$exe" --ini "$work/batch.ini" /L "$work/lists/batch.lst"
cp "$work/out.txt" "$work/batch-1.out"
if grep -q "^Begin batch $work/lists/batch.lst @ [0-3][0-9]-[A-Z][a-z][a-z]-[0-9][0-9] [01][0-9]:[0-5][0-9] [AP]M$" "$work/out.txt"; then pass; else fail "batch-begin-line"; cat "$work/out.txt"; fi
if grep -q "^Begin $work/with blank/Sample.vbp @ [01][0-9]:[0-5][0-9] [AP]M$" "$work/out.txt"; then pass; else fail "batch-entry-line"; fi
if grep -q "^End batch $work/lists/batch.lst @ " "$work/out.txt"; then pass; else fail "batch-end-line"; fi
if tail -1 "$work/out.txt" | grep -q "^Batch summary: 3 succeeded, 1 failed, 1 skipped.$"; then pass; else fail "batch-summary"; tail -3 "$work/out.txt"; fi
if grep -q "^Failed: $work/broken/Sample.vbp$" "$work/out.txt" && grep -q "modUtil.bas doesn't exist!" "$work/err.txt"; then pass; else fail "batch-failed-project"; fi
# Each report where its line sends it; the default directory for the others.
for f in "batch-default/Sample.txt" "batch out/reports/Sample.txt" "plain/rep/Sample.txt"; do
  if [ -f "$work/$f" ]; then pass; else fail "batch-report $f missing"; fi
done
if grep -q "^$work/batch out/new/Sample.vbp new project created.$" "$work/out.txt" && [ -f "$work/batch out/new/modUtil.bas" ]; then pass; else fail "batch-new-project-dir"; fi
if grep -q "NoStop=No" "$work/batch.ini"; then pass; else fail "batch-nostop-cleared"; fi
# Several processes (below) must give the same reports, but for their time.
for f in "batch-default/Sample.txt" "batch out/reports/Sample.txt" "plain/rep/Sample.txt"; do
  grep -a -v "Trimlex Pro Analysis" "$work/$f" > "$work/$(echo "$f" | tr '/ ' '__').1"
done
rm -rf "$work/plain/rep"
check_untouched batch-sources "$work/plain" "$h"

# Several processes: the same lines in list order, the same reports.
strip_times() { sed -e 's/ @ .*//' "$1"; }
rm -rf "$work/batch-default"/* "$work/batch out"
"$exe" --ini "$work/batch.ini" --jobs 2 /L "$work/lists/batch.lst" > "$work/batch-2.out" 2>/dev/null
status=$?
if [ "$status" -eq 1 ]; then pass; else fail "jobs-2: exit status $status, expected 1"; fi
if diff <(strip_times "$work/batch-1.out") <(strip_times "$work/batch-2.out") >/dev/null; then pass; else
  fail "jobs-2-lines"; diff <(strip_times "$work/batch-1.out") <(strip_times "$work/batch-2.out") | sed 's/^/    /'
fi
for f in "batch-default/Sample.txt" "batch out/reports/Sample.txt" "plain/rep/Sample.txt"; do
  if grep -a -v "Trimlex Pro Analysis" "$work/$f" | cmp -s - "$work/$(echo "$f" | tr '/ ' '__').1"; then pass; else fail "jobs-2-report $f"; fi
done
check jobs-not-a-number 2 "needs a number from 1 to 256" -- "$exe" --jobs 0 /L "$work/lists/batch.lst"
printf '\r\n%s\r\n' "$work/gone.vbp" > "$work/lists/none.lst"
check_err batch-without-projects 1 "none.lst contains no valid VB projects." -- "$exe" --ini "$ini" /L "$work/lists/none.lst"

# --- The optimised copy writes over nothing it was not allowed to ---

# Another project's files in the NewProject directory: an unattended run
# without --no-stop refuses the copy, says why, and changes nothing there.
sample_copy over
mkdir -p "$work/over-np"
printf 'not this project\r\n' > "$work/over-np/frmMain.frm"
printf 'not this project\r\n' > "$work/over-np/modUtil.bas"
printf '[Files&Directories]\r\nNewProject=%s\r\n' "$work/over-np" > "$work/over.ini"
h=$(tree_hash "$work/over-np")
check_err copy-over-other-files 1 "run with --no-stop, or set CodeOverWritePrompt=No in the options file, to overwrite them." -- "$exe" --ini "$work/over.ini" --code /P "$work/over/Sample.vbp"
if grep -q "2 files of the new project already exist in $work/over-np:" "$work/err.txt" && grep -q "^    modUtil.bas$" "$work/err.txt"; then pass; else fail "copy-over-other-files: the files are not listed"; sed 's/^/    /' "$work/err.txt"; fi
check_untouched copy-over-other-files "$work/over-np" "$h"
# A copy file named like the run's own report counts too.
printf '[Files&Directories]\r\nNewProject=%s\r\nReport=%s\r\n[ReportOptions]\r\nRepExt=vbp\r\n' "$work/rep-np" "$work/rep-np" > "$work/rep-np.ini"
mkdir -p "$work/rep-np"
check_err copy-over-report 1 "Sample.vbp already exists in $work/rep-np/." -- "$exe" --ini "$work/rep-np.ini" --report --code /P "$work/over/Sample.vbp"
if grep -q "Trimlex Pro Analysis" "$work/rep-np/Sample.vbp"; then pass; else fail "copy-over-report: the report was replaced"; fi
# Allowed to overwrite, the copy replaces them.
check copy-over-allowed 0 "new project created" -- "$exe" --ini "$work/over.ini" --code --no-stop /P "$work/over/Sample.vbp"
if grep -q "Attribute VB_Name" "$work/over-np/modUtil.bas"; then pass; else fail "copy-over-allowed: modUtil.bas not replaced"; fi

# Two projects of one batch with a file of the same name: the later one's
# copy goes to a subdirectory named after its project file, and says so.
sample_copy twin-a
sample_copy twin-b && mv "$work/twin-b/Sample.vbp" "$work/twin-b/Twin.vbp"
mkdir -p "$work/shared-np"
printf '[Files&Directories]\r\nNewProject=%s\r\n' "$work/shared-np" > "$work/shared.ini"
printf '%s\r\n%s\r\n' "$work/twin-a/Sample.vbp" "$work/twin-b/Twin.vbp" > "$work/lists/twins.lst"
check twins-batch 0 "^$work/shared-np/frmMain.frm was written by an earlier project of this batch: the new project goes to $work/shared-np/Twin instead.$" -- "$exe" --ini "$work/shared.ini" --code /L "$work/lists/twins.lst"
if [ -f "$work/shared-np/Sample.vbp" ] && [ -f "$work/shared-np/Twin/Twin.vbp" ] && [ -f "$work/shared-np/Twin/modUtil.bas" ] && [ ! -f "$work/shared-np/Twin.vbp" ]; then pass; else fail "twins-batch: copies not where expected"; ls -R "$work/shared-np" | sed 's/^/    /'; fi

# The same with the projects run side by side: the copies are still made in
# list order, each knowing what the ones before it wrote.
sample_copy twin-c && mv "$work/twin-c/Sample.vbp" "$work/twin-c/Third.vbp"
mkdir -p "$work/shared-np2"
printf '[Files&Directories]\r\nNewProject=%s\r\n' "$work/shared-np2" > "$work/shared2.ini"
printf '%s\r\n%s\r\n%s\r\n' "$work/twin-a/Sample.vbp" "$work/twin-b/Twin.vbp" "$work/twin-c/Third.vbp" > "$work/lists/twins3.lst"
check twins-jobs 0 "^$work/shared-np2/frmMain.frm was written by an earlier project of this batch: the new project goes to $work/shared-np2/Third instead.$" -- "$exe" --ini "$work/shared2.ini" --code --jobs 3 /L "$work/lists/twins3.lst"
if [ -f "$work/shared-np2/Sample.vbp" ] && [ -f "$work/shared-np2/Twin/Twin.vbp" ] && [ -f "$work/shared-np2/Third/Third.vbp" ] && [ -f "$work/shared-np2/Third/modUtil.bas" ] && [ ! -f "$work/shared-np2/Twin.vbp" ] && [ ! -f "$work/shared-np2/Third.vbp" ]; then pass; else fail "twins-jobs: copies not where expected"; ls -R "$work/shared-np2" | sed 's/^/    /'; fi

# Reports in UTF-8 for Linux editors and terminals, on request.
mkdir -p "$work/utf8"
printf '[General]\r\nBatchMode=1\r\n[Files&Directories]\r\nReport=%s\r\n[ReportOptions]\r\nLoadViewer=No\r\n' "$work/utf8" > "$work/utf8.ini"
check report-utf8 0 "report file created" -- "$exe" --ini "$work/utf8.ini" --report-encoding utf-8 /P "$work/plain/Sample.vbp"
if grep -q $'\xC2\xA7 Sample.vbp' "$work/utf8/Sample.txt" && iconv -f UTF-8 -t UTF-8 "$work/utf8/Sample.txt" >/dev/null; then pass; else fail "report-utf8: not UTF-8"; fi
check report-encoding-bad 2 "needs utf-8 or windows-1252" -- "$exe" --report-encoding latin9 /P "$work/plain/Sample.vbp"

# --- Batches and the command line say what they will not do ---

# A directory field that cannot be used fails its project: no fall-back.
: > "$work/not-a-dir"
printf '%s %s\r\n%s\r\n' "$work/plain/Sample.vbp" "$work/not-a-dir" "$work/twin-a/Sample.vbp" > "$work/lists/bad-dir.lst"
check_err bad-dir-field 1 "$work/not-a-dir is no usable directory: $work/plain/Sample.vbp was not run." -- "$exe" --ini "$ini" /L "$work/lists/bad-dir.lst"
if grep -q "^Failed: $work/plain/Sample.vbp$" "$work/out.txt" && grep -q "^Batch summary: 1 succeeded, 1 failed, 0 skipped.$" "$work/out.txt"; then pass; else fail "bad-dir-field: not counted as failed"; sed 's/^/    /' "$work/out.txt"; fi
# A list that names itself is refused.
printf '%s\r\n%s\r\n' "$work/plain/Sample.vbp" "$work/lists/self.lst" > "$work/lists/self.lst"
check_err list-names-itself 1 "self.lst, line 2 names the list file itself: the list is not run." -- "$exe" --ini "$ini" /L "$work/lists/self.lst"
if grep -q "^Begin " "$work/out.txt"; then fail "list-names-itself: a project was run"; else pass; fi
# A byte-order mark is no part of the first line; list paths match without regard to case.
printf '\357\273\277%s\r\n%s\r\n' "$work/plain/Sample.vbp" "$work/PLAIN/sample.VBP" > "$work/lists/bom.lst"
check bom-and-case 0 "^Batch summary: 2 succeeded, 0 failed, 0 skipped.$" -- "$exe" --ini "$ini" /L "$work/lists/bom.lst"
# One run at a time.
check project-and-list 2 "cannot be run together" -- "$exe" /P "$work/plain/Sample.vbp" /L "$work/lists/bom.lst"
check jobs-without-list 2 "'--jobs' needs a list" -- "$exe" --jobs 2 /P "$work/plain/Sample.vbp"
# Failures to read a project are on standard error, with or without /NOS.
check_err not-a-project-stderr 1 "binary.vbp is not a project file." -- "$exe" --ini "$ini" /P "$work/binary.vbp"
check_err missing-entry-stderr 1 "modUtil.bas doesn't exist!" -- "$exe" --ini "$ini" /P "$work/broken/Sample.vbp"
# A file name of raw bytes is shown escaped, never sent to the terminal as it is.
check_err raw-name 1 'x\\x1B\[31mred\\xFF.vbp not found!' -- "$exe" --ini "$ini" /P "$work/x"$'\033'"[31mred"$'\377'".vbp"
if grep -q $'\033' "$work/err.txt"; then fail "raw-name: an escape byte reached the terminal"; else pass; fi
# The runs of a --jobs batch end with it when it is ended by a signal.
mkdir -p "$work/slow"
{ printf 'Attribute VB_Name = "Slow"\r\n'; seq 1 40000 | sed 's/.*/Public Sub P&()\r\nP&\r\nEnd Sub\r/'; } > "$work/slow/Slow.bas"
printf 'Type=Exe\r\nModule=Slow; Slow.bas\r\n' > "$work/slow/Slow.vbp"
for i in 1 2 3; do printf '%s\r\n' "$work/slow/Slow.vbp"; done > "$work/lists/slow.lst"
"$exe" --ini "$ini" --jobs 2 /L "$work/lists/slow.lst" >/dev/null 2>&1 &
parent=$!
children=""
for _ in $(seq 100); do children=$(pgrep -P "$parent" | tr '\n' ' '); [ -n "$children" ] && break; sleep 0.1; done
kill -TERM "$parent"
wait "$parent" 2>/dev/null
left=""
for _ in $(seq 50); do left=""; for c in $children; do kill -0 "$c" 2>/dev/null && left="$left $c"; done; [ -z "$left" ] && break; sleep 0.1; done
if [ -n "$children" ] && [ -z "$left" ]; then pass; else fail "jobs-parent-signal: runs left: '$left' of '$children'"; kill $left 2>/dev/null; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
