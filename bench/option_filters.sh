#!/usr/bin/env bash
# The size, date and kind filters of Find with options on the 1M tree
# (1,000,000 files in 10,000 directories, made by search_scale_bench):
# `quarvel --list` with each filter against the plain name search, runs
# alternated, warm cache, best and median of 5. Target: at most 1.1.
# Usage: bash bench/option_filters.sh <build directory>
set -euo pipefail

build=${1:?usage: option_filters.sh <build directory>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(cd "$(dirname "$build/bin/quarvel")" && pwd)/quarvel
source "$here/timing.sh"
ensure_1m_tree "$build"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
q="cd '$tree' && '$bin' --list '*.*'"
plain="$q >'$out/plain.txt'"
bash -c "$plain"
echo "plain: $(wc -l <"$out/plain.txt") listed"
for filter in "--min-size 0" "--max-size 1G" "--changed-within 100000" "--kind file" \
  "--min-size 1 --kind file --changed-within 100000"; do
  alternate "$filter" 5 "$q $filter >'$out/filtered.txt'" "$plain"
  echo "  listed: $(wc -l <"$out/filtered.txt")"
done
