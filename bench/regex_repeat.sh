#!/usr/bin/env bash
# Large counted repetitions in a regular expression, which make RE2's DFA
# outgrow its memory: `quarvel --list --regex --containing PATTERN FILE`
# against `grep -E -l` and `rg -l` on the same file, warm cache, runs
# alternated, best and median of 5 (3 where grep is slow). The files hold lines of 5,000 letters:
#   no-literal  256 KB and 2 MB without the expression's literal (`c`, `x`)
#   literal     256 KB of 2,999-letter lines that hold `c` but never match
#               `.{3000}c`, so every line goes to the expression
# grep -E has no \pL: that pattern is compared with rg alone.
# Usage: bash bench/regex_repeat.sh <build directory>
set -euo pipefail

build=${1:?usage: regex_repeat.sh <build directory>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(cd "$(dirname "$build/bin/quarvel")" && pwd)/quarvel
source "$here/timing.sh"

# ripgrep is wanted only by the benchmarks.
if ! command -v rg >/dev/null; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get install -y -qq ripgrep >/dev/null
fi

dir=/tmp/quarvel-bench-repeat
if [[ ! -f $dir/.complete ]]; then
  mkdir -p "$dir"
  python3 - "$dir" <<'EOF'
import random, sys
d = sys.argv[1]
random.seed(7)
def lines(alphabet, length, total):
    out, n = [], 0
    while n < total:
        line = ''.join(random.choice(alphabet) for _ in range(length - 1)) + '\n'
        out.append(line)
        n += len(line)
    return ''.join(out)
without = 'abdefghijklmnopqrstuvwyz'
open(d + '/no-literal-256k.txt', 'w').write(lines(without, 5000, 256 * 1024))
open(d + '/no-literal-2m.txt', 'w').write(lines(without, 5000, 2 * 1024 * 1024))
open(d + '/literal-256k.txt', 'w').write(lines('abcdefghijklmnopqrstuvwxyz', 2999, 256 * 1024))
EOF
  touch "$dir/.complete"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
cd "$dir"
cat ./*.txt >/dev/null

q() { echo "cd $dir && '$bin' --list --regex --match-case --containing '$1' '$2'"; }
p='.{1000}.{1000}.{1000}c'
for file in no-literal-256k.txt no-literal-2m.txt literal-256k.txt; do
  # grep takes some 40 s over the literal file: three runs of it.
  runs=5
  [[ $file == literal-* ]] && runs=3
  alternate "$p $file vs grep -E" $runs "$(q "$p" "$file")" "grep -E -l '$p' $dir/$file"
  alternate "$p $file vs rg" 5 "$(q "$p" "$file")" "rg -l '$p' $dir/$file"
done
p='\pL{1000}X'
alternate "$p no-literal-256k.txt vs rg" 5 "$(q "$p" no-literal-256k.txt)" \
  "rg -l '$p' $dir/no-literal-256k.txt"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
