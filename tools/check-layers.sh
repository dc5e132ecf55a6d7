#!/usr/bin/env bash
# Checks the layering of the source tree: every file of src/FOLDER includes
# headers only of the folders FOLDER may include (the table below, which
# README's "Source layout" explains), no two folders include each other
# through any chain, and no two files of src/ui include each other.
# Prints each offending include and exits 1; exits 0 when the tree keeps
# its layers. Usage: check-layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root/src"

# Folder: the folders it may include besides itself, lowest first.
declare -A may=(
  [text]=""
  [platform]="text"
  [objdb]=""
  [app]="text platform"
  [project]="text platform app"
  [oledb]="text platform app objdb project"
  [extract]="text platform app objdb project oledb"
  [resolve]="text platform app objdb project oledb extract"
  [reports]="text platform app objdb project oledb extract resolve"
  [rewrite]="text platform app objdb project oledb extract resolve reports"
  [vbide]="text platform app project"
  [run]="text platform app objdb project oledb extract resolve reports rewrite vbide"
  [ui]="text platform app objdb project oledb extract resolve reports rewrite vbide run"
)

status=0
for dir in */; do
  folder=${dir%/}
  if [[ -z ${may[$folder]+set} ]]; then
    echo "src/$folder: a folder without a place in the layers (add it to tools/check-layers.sh and README)"
    status=1
    continue
  fi
  allowed=" $folder ${may[$folder]} "
  # #include "other/name.h" lines of every source file of the folder.
  while IFS=: read -r file line target; do
    other=${target%%/*}
    [[ $allowed == *" $other "* ]] && continue
    echo "src/$file:$line: $folder may not include $target"
    status=1
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$folder" |
           sed -E 's/^([^:]*):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2:\3/')
done

# The table itself must not let two folders include each other.
for a in "${!may[@]}"; do
  for b in ${may[$a]}; do
    if [[ " ${may[$b]} " == *" $a "* ]]; then
      echo "tools/check-layers.sh: $a and $b may include each other"
      status=1
    fi
  done
done

# Within src/ui a window or dialog is a module (name.h with name.cpp); no
# module includes another that includes it back, directly or through others.
if [[ -d ui ]]; then
  edges=$(grep -n -E '^#include "ui/' ui/*.h ui/*.cpp 2>/dev/null | grep -v '_test\.cpp:' |
          sed -E 's#^ui/([^.:]+)\.(h|cpp):[0-9]+:\#include "ui/([^.]+)\.h".*#\1 \3#' | awk '$1 != $2' | sort -u)
  # Follow the edges from each module; a module that reaches itself is in a cycle.
  while read -r start; do
    [[ -z $start ]] && continue
    declare -A seen=()
    frontier=$start
    while [[ -n $frontier ]]; do
      next=""
      for m in $frontier; do
        for t in $(awk -v m="$m" '$1 == m {print $2}' <<<"$edges"); do
          if [[ $t == "$start" ]]; then
            echo "src/ui/$start: includes a module of src/ui that includes it back (through $m)"
            status=1
            next=""
            break 3
          fi
          [[ -n ${seen[$t]+set} ]] && continue
          seen[$t]=1
          next+=" $t"
        done
      done
      frontier=$next
    done
    unset seen
  done < <(awk '{print $1}' <<<"$edges" | sort -u)
fi

exit $status
