#!/usr/bin/env bash
# clang-tidy over every source of src/, with the checks of .clang-tidy (all
# fatal), in parallel, on the compile commands of a build.
# Usage: tools/run-clang-tidy.sh BUILD_DIR JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: run-clang-tidy.sh BUILD_DIR JOBS}
jobs=${2:-$(nproc)}
log=$build/clang-tidy.log
# The list goes to the log; only the findings, if any, are shown.
if ! run-clang-tidy -quiet -p "$build" -j "$jobs" "$(pwd)/src/.*\.cpp\$" >"$log" 2>&1; then
  grep -E "(warning|error):" -A3 "$log" | sed 's/\x1b\[[0-9;]*m//g' | head -100
  echo "clang-tidy: findings above (all of them in $log)"
  exit 1
fi
