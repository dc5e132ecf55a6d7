#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it unattended on the
# sample project in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLX_TESTS=OFF >/dev/null
cmake --build build
# --no-stop: nothing is asked, so the copy of an earlier run is overwritten.
./build/trimlex /P examples/sample/Sample.vbp --no-stop
