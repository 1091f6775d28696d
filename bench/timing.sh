# Timing for the benchmark scripts: two shell commands run in turn, A B A
# B ..., after a warm-up of each; each run's wall time; the best and the
# median of each, and the ratio A/B taken pair by pair (so that a machine
# whose speed drifts still gives a fair ratio), its best and median.
# Usage: source bench/timing.sh; alternate NAME RUNS 'COMMAND A' 'COMMAND B'

now_ns() { date +%s%N; }

# Median of the numbers given, one an argument.
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

alternate() {
  local name=$1 runs=$2 a=$3 b=$4 i t0 t1 ta tb
  local -a as=() bs=() ratios=()
  bash -c "$a" >/dev/null 2>&1 || true
  bash -c "$b" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    t0=$(now_ns); bash -c "$a" >/dev/null 2>&1 || true; t1=$(now_ns)
    ta=$(awk -v d=$((t1 - t0)) 'BEGIN {printf "%.4f", d / 1e9}')
    t0=$(now_ns); bash -c "$b" >/dev/null 2>&1 || true; t1=$(now_ns)
    tb=$(awk -v d=$((t1 - t0)) 'BEGIN {printf "%.4f", d / 1e9}')
    as+=("$ta"); bs+=("$tb")
    ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN {printf "%.3f", a / b}')")
  done
  printf '%-34s A best %ss median %ss | B best %ss median %ss | A/B best %s median %s\n' \
    "$name" "$(best "${as[@]}")" "$(median "${as[@]}")" "$(best "${bs[@]}")" \
    "$(median "${bs[@]}")" "$(best "${ratios[@]}")" "$(median "${ratios[@]}")"
}

# ensure_1m_tree BUILD: sets $tree to the 1M tree of the scale benchmarks,
# made by BUILD's search_scale_bench when it is not there yet.
ensure_1m_tree() {
  tree=/tmp/quarvel-bench-scale/1m
  if [[ ! -f $tree/.complete ]]; then
    echo "making the 1M tree (search_scale_bench 1m)..."
    "$1/bench/search_scale_bench" 1m >/dev/null
  fi
}
