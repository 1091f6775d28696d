#!/usr/bin/env bash
# Runs fuzz targets at once, each for a bounded time from its kept corpus:
#   tools/run-fuzz.sh BUILD_DIR SECONDS NAME...   (runs BUILD_DIR/bin/NAME_fuzz)
# Prints one line per target; on a finding, the target's own report and
# where the input that caused it was kept.
set -euo pipefail
build=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS NAME...}
seconds=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS NAME...}
shift 2
pids=()
for name in "$@"; do
  mkdir -p "$build/corpus/$name" "$build/findings"
  "$build/bin/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" \
    >"$build/$name.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for name in "$@"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -oE '^Done [0-9]+ runs' "$build/$name.log" | tail -1 || true)
    echo "fuzz $name: ${runs:-done}, no finding in ${seconds} s"
  else
    echo "fuzz $name: FINDING"
    grep -vE '^(#|INFO:|\s*NEW_FUNC)' "$build/$name.log" | head -40
    status=1
  fi
  i=$((i + 1))
done
exit $status
