#!/usr/bin/env bash
# Runs every benchmark: each *_bench program built under <build>/bench, then
# each bench/*.sh script beside this one (given the build directory).
# Usage: bash bench/run.sh build/bench
set -euo pipefail

build=${1:?usage: run.sh <build directory>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0

shopt -s nullglob
for program in "$build"/bench/*_bench; do
  [[ -x $program ]] || continue
  echo "== $(basename "$program")"
  "$program" || status=1
done
for script in "$here"/*.sh; do
  [[ $(basename "$script") == run.sh ]] && continue
  echo "== $(basename "$script")"
  bash "$script" "$build" || status=1
done
exit $status
