#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those still missing.
# Usage: tools/setup-packages.sh [--tests]
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev nlohmann-json3-dev)
if [ "${1:-}" = "--tests" ]; then
  # poppler-utils: pdftotext reads the viewer's printed pages back.
  packages+=(googletest libgtest-dev libbenchmark-dev poppler-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
