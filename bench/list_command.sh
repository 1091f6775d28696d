#!/usr/bin/env bash
# `quarvel --list '*.*'` on the 1M tree (1,000,000 files in 10,000
# directories, made by search_scale_bench) writing its paths to a file,
# against `find DIR -iname '*'` writing to a file: runs alternated, warm
# cache, the ratio taken pair by pair. Target: at most 0.5.
# Usage: bash bench/list_command.sh <build directory>
set -euo pipefail

build=${1:?usage: list_command.sh <build directory>}
bin=$(cd "$(dirname "$build/bin/quarvel")" && pwd)/quarvel
tree=/tmp/quarvel-bench-scale/1m
if [[ ! -f $tree/.complete ]]; then
  echo "making the 1M tree (search_scale_bench 1m)..."
  "$build/bench/search_scale_bench" 1m >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

farm-bench -n 7 --warmup 2 --timeout 600 \
  --vs "sh -c 'exec find $tree -iname \"*\" >$out/find.txt'" \
  -- sh -c "cd '$tree' && exec '$bin' --list '*.*' >'$out/list.txt'"
echo "lines: $(wc -l <"$out/list.txt") listed, $(wc -l <"$out/find.txt") found by find"
