#!/usr/bin/env bash
# Each folder of src/ includes only its own headers and those of the layers
# below it:  app -> finder -> dialogs -> search -> search/index, tv (core,
# views, app), dos.
# The drivers sit on tv/core; nothing above them includes a driver header but
# the entry point. Prints each include against the chain; fails if any.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [tv/core]="tv/core"
  [tv/views]="tv/core tv/views"
  [tv/app]="tv/core tv/views tv/app"
  [tv/driver]="tv/core tv/driver"
  [dos]="dos"
  [search]="search search/index tv/core dos"
  [search/index]="search/index dos"
  [dialogs]="dialogs search search/index tv/core tv/views tv/app dos"
  [finder]="finder dialogs search search/index tv/core tv/views tv/app dos"
  [app]="app finder dialogs search search/index tv/core tv/views tv/app dos"
)

# Single headers a folder may use beside its layers: the index knows the
# walk's contract (its visitor, a source's face, the problems it notes) and
# nothing else of the search.
declare -A headers=(
  [search/index]="search/walk_visitor.h search/walk_source.h search/search_problems.h"
)

bad=0
for folder in "${!allowed[@]}"; do
  for file in src/"$folder"/*.h src/"$folder"/*.cpp; do
    [[ -e $file ]] || continue
    while IFS= read -r line; do
      header=${line#*\"}
      header=${header%\"*}
      layer=${header%/*}
      ok=0
      for a in ${allowed[$folder]}; do
        [[ $layer == "$a" ]] && ok=1
      done
      for h in ${headers[$folder]:-}; do
        [[ $header == "$h" ]] && ok=1
      done
      if ((!ok)); then
        echo "$file includes $header: $folder may use only ${allowed[$folder]}"
        bad=1
      fi
    done < <(grep -E '^#include "' "$file" || true)
    if grep -qE '^#include <n?curses' "$file" && [[ $file != src/tv/driver/ncurses_* && $file != src/tv/driver/terminal* ]]; then
      echo "$file includes the terminal library: only the ncurses driver may"
      bad=1
    fi
  done
done
exit $bad
