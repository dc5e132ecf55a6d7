#!/usr/bin/env bash
# Runs the program unattended on the second sample project, examples/stock,
# with the sample's options file (handling annotations, declarations
# reordered by kind and condition): the optimised copy goes to
# build/stock-out/copy/, and the run says where. The options file is copied
# there with the copy's directory added, since a run saves its options into
# the file it read. The program is build/trimlex (bash tools/run-sample.sh
# builds it), or the one named as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/trimlex}
out=$PWD/build/stock-out
mkdir -p "$out/copy"
{
  cat examples/stock/Stock.ini
  printf '[Files&Directories]\r\nNewProject=%s/copy/\r\n' "$out"
} >"$out/stock.ini"
"$exe" --ini "$out/stock.ini" /P examples/stock/Stock.vbp
