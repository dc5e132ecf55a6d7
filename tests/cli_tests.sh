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
: > "$ini"
# Reports go to the Temp directory unless the options say otherwise.
export TEMP=$work/temp
mkdir -p "$TEMP"
passed=0
failed=0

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
# --timings adds the seconds of every analysis pass after the run.
check sample-timings 0 "^  ReadRoutines  *[0-9]*\.[0-9]*$" -- "$exe" --ini "$ini" --timings /P "$src/examples/sample/Sample.vbp"
check vb3-make-file 0 "INVENT.MAK: VB3 format, 6 files" -- "$exe" --ini "$ini" /P "$src/tests/fixtures/projects/vb3/INVENT.MAK"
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
check export-sarif-over-source 1 "could not be exported to $work/sample-copy/Sample.vbp: it is one of the project's files" -- "$exe" --ini "$ini" /P "$work/sample-copy/Sample.vbp" --export-sarif "$work/sample-copy/Sample.vbp"
if cmp -s "$src/examples/sample/Sample.vbp" "$work/sample-copy/Sample.vbp"; then passed=$((passed + 1)); else echo "FAIL export-sarif-over-source: the project file changed"; failed=$((failed + 1)); fi
check export-sarif-full-disk 1 "could not be exported to /dev/full: No space left on device" -- "$exe" --ini "$ini" /P "$src/examples/sample/Sample.vbp" --export-sarif /dev/full
check export-sarif-needs-project 2 "needs a project" -- "$exe" --export-sarif "$work/x.sarif"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
