#!/usr/bin/env bash
# `quarvel --list '*.*'` on the 1M tree (1,000,000 files in 10,000
# directories, made by search_scale_bench) writing its paths to a file,
# against `find DIR -iname '*'` writing to a file: runs alternated, warm
# cache, the ratio taken pair by pair. Target: at most 0.5.
# Usage: bash bench/list_command.sh <build directory>
set -euo pipefail

build=${1:?usage: list_command.sh <build directory>}
bin=$(cd "$(dirname "$build/bin/quarvel")" && pwd)/quarvel
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/timing.sh"
ensure_1m_tree "$build"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

alternate "--list '*.*' vs find -iname" 7 \
  "cd '$tree' && '$bin' --list '*.*' >'$out/list.txt'" \
  "find '$tree' -iname '*' >'$out/find.txt'"
echo "lines: $(wc -l <"$out/list.txt") listed, $(wc -l <"$out/find.txt") found by find"
