#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ by walking the program the way a
# new user would, on a virtual display: open the sample project, analyse it,
# generate the report (shown in the viewer) and the optimised copy, then
# analyse a large generated project to catch the Status window mid-run.
#
#   tools/screenshots.sh [OUTDIR]      (default docs/screenshots)
#
# Needs a virtual X server, a small window manager (for the window frames),
# xdotool to press the keys and xwd/ImageMagick to take the pictures; the
# missing ones are installed. Nothing outside OUTDIR and a temporary
# directory is written; the program's options file is a fresh one there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-docs/screenshots}
packages=(xvfb openbox xdotool x11-apps imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
fi
tools/setup-packages.sh
build=$root/build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLX_TESTS=OFF >/dev/null
cmake --build "$build" --target trimlex tlx-gen >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out" "$work/out/copy"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A window whose title matches, waited for up to 60 seconds.
window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window '$1' appeared" >&2
  exit 1
}
keys() { xdotool windowactivate --sync "$(window "$1")"; shift; xdotool key "$@"; }
shot() {
  sleep 1
  xwd -silent -frame -id "$(window "$1")" | convert xwd:- "$out/$2.png"
  echo "$out/$2.png"
}
open_project() {
  keys '^Trimlex Pro' ctrl+o
  window '^Open a Visual Basic' >/dev/null
  sleep 0.5
  xdotool type --delay 10 "$1"
  xdotool key Return
  sleep 2
}

printf '[General]\r\nCodeOverWritePrompt=No\r\nLoadViewer=1\r\nInit=601\r\n[Files&Directories]\r\nReport=%s/\r\nNewProject=%s/\r\n' \
  "$work/out" "$work/out/copy" >"$work/trimlex.ini"
"$build/trimlex" --ini "$work/trimlex.ini" >"$work/trimlex.log" 2>&1 &
pids+=($!)

open_project "$root/examples/sample/Sample.vbp"
shot '^Trimlex Pro' main-window
keys '^Trimlex Pro' alt+a
shot '^Generate Reports' generate-reports
keys '^Generate Reports' alt+g
shot 'TLX Viewer$' report-viewer
keys 'TLX Viewer$' ctrl+F4
keys '^Generate Reports' alt+c
shot '^Generate Reports' generate-code
keys '^Generate Reports' alt+g
sleep 2
keys '^Generate Reports' alt+d
[ -f "$work/out/copy/Sample.vbp" ] || { echo "the copy was not written" >&2; exit 1; }

"$build/tlx-gen" --lines 1000000 --seed 1 --name Inventory "$work/big" >/dev/null
open_project "$work/big/Inventory.vbp"
keys '^Trimlex Pro' alt+a
window '^Status$' >/dev/null
sleep 1
xwd -silent -frame -id "$(window '^Status$')" | convert xwd:- "$out/status-window.png"
echo "$out/status-window.png"
keys '^Generate Reports' alt+d
keys '^Trimlex Pro' F1
shot 'Trimlex Pro Help$' help-window
keys 'Trimlex Pro Help$' Escape
keys '^Trimlex Pro' alt+x
