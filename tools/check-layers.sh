#!/usr/bin/env bash
# Each folder of src/ includes only its own headers and those of the layers
# below it:  app -> finder -> dialogs -> search -> tv (core, views, app), dos.
# The search is in parts of its own chain: walk -> query -> order -> model,
# and output beside the model, reading what order made; the walk knows only
# the DOS layer and the C++ library; the index, a second source beside the
# walk, knows the walk's contract and the DOS layer, and the model chooses
# between the two.
# The drivers sit on tv/core; nothing above them includes a driver header but
# the entry point. Prints each include against the chain; fails if any.
set -euo pipefail
cd "$(dirname "$0")/.."

search="search/walk search/index search/query search/order search/model search/output"
declare -A allowed=(
  [tv/core]="tv/core"
  [tv/views]="tv/core tv/views"
  [tv/app]="tv/core tv/views tv/app"
  [tv/driver]="tv/core tv/driver"
  [dos]="dos"
  [search/walk]="search/walk dos"
  [search/index]="search/index dos"
  [search/query]="search/query search/walk tv/core dos"
  [search/order]="search/order search/query search/walk tv/core dos"
  [search/model]="search/model search/order search/query search/index search/walk tv/core dos"
  [search/output]="search/output search/order search/query search/walk tv/core dos"
  [dialogs]="dialogs $search tv/core tv/views tv/app dos"
  [finder]="finder dialogs $search tv/core tv/views tv/app dos"
  [app]="app finder dialogs $search tv/core tv/views tv/app dos"
)

# Single headers a folder may use beside its layers: the index knows the
# walk's contract (its visitor, a source's face and the pool it is handed)
# and nothing else of it.
declare -A headers=(
  [search/index]="search/walk/walk_visitor.h search/walk/walk_source.h search/walk/thread_pool.h"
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
# The search's sources live in its parts' folders: one flat in src/search
# would belong to no library and no layer.
for file in src/search/*.h src/search/*.cpp; do
  [[ -e $file ]] || continue
  echo "$file is in no part of the search: move it into walk/, index/, query/, order/, model/ or output/"
  bad=1
done
exit $bad
