#!/usr/bin/env bash
# Text inside files: `quarvel --list '*.*' --containing TEXT` over a corpus
# of about 1 GB of text in 50,000 files (3% of them holding the text once,
# made by make_text_corpus.py), warm cache, against ripgrep and grep with
# the same question: plain text without case (`rg -l -F -i`, `grep -rlFi`)
# and a regular expression (`rg -l`, `grep -rlE`). Targets: at most 1.0
# times rg and 0.3 times grep. Runs alternated, best and median of 5.
# Usage: bash bench/text_search.sh <build directory>
set -euo pipefail

build=${1:?usage: text_search.sh <build directory>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(cd "$(dirname "$build/bin/quarvel")" && pwd)/quarvel
source "$here/timing.sh"

# ripgrep is wanted only here.
if ! command -v rg >/dev/null; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get install -y -qq ripgrep >/dev/null
fi

corpus=/tmp/quarvel-bench-text
if [[ ! -f $corpus/.complete ]]; then
  echo "making the corpus..."
  python3 "$here/make_text_corpus.py" "$corpus"
fi
cat "$corpus/.complete"
# The machine may be shared: its load tells how far the times can be trusted.
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
cd "$corpus"
# Warm the cache.
grep -rlFi 'ssl_ctx_new(' . >/dev/null || true

text='ssl_ctx_new('
regex='Ssl_[A-Z][a-z]+_New\('
q="cd $corpus && '$bin' --list '*.*'"
echo "found: quarvel $(bash -c "$q --containing '$text'" | wc -l), rg $(rg -l -F -i "$text" . | wc -l)," \
  "grep $(grep -rlFi "$text" . | wc -l)"
alternate "plain, no case, vs rg -l -F -i" 5 "$q --containing '$text'" "rg -l -F -i '$text' $corpus"
alternate "plain, no case, vs grep -rlFi" 5 "$q --containing '$text'" "grep -rlFi '$text' $corpus"
echo "found: quarvel $(bash -c "$q --containing '$regex' --regex --match-case" | wc -l)," \
  "rg $(rg -l "$regex" . | wc -l), grep $(grep -rlE "$regex" . | wc -l)"
alternate "regex vs rg -l" 5 "$q --containing '$regex' --regex --match-case" "rg -l '$regex' $corpus"
alternate "regex vs grep -rlE" 5 "$q --containing '$regex' --regex --match-case" \
  "grep -rlE '$regex' $corpus"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
