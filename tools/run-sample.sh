#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it unattended on the
# sample project in examples/: the report and the optimised copy go to
# build/sample-out/ (the copy into its copy/ directory), and the run says
# where. The options file of the run is written there afresh each time, so
# the run overwrites the copy of the run before without asking.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLX_TESTS=OFF >/dev/null
cmake --build build
out=$PWD/build/sample-out
mkdir -p "$out/copy"
printf '[General]\r\nCodeOverWritePrompt=No\r\n[Files&Directories]\r\nReport=%s/\r\nNewProject=%s/copy/\r\n' \
  "$out" "$out" >"$out/sample.ini"
./build/trimlex --ini "$out/sample.ini" /P examples/sample/Sample.vbp
