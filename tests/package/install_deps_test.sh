#!/usr/bin/env bash
# tools/install-deps.sh while another package manager holds the lock: it
# waits for the lock, and when the lock stays held it says so plainly. The
# package tools are stand-ins on the PATH that play the lock's part as
# apt-get does: without a lock timeout it fails at once on a held lock, with
# one it waits (here: succeeds at once) for a lock that will be let go.
# Usage: install_deps_test.sh SCRIPT
set -uo pipefail
script=$1
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One case: how the stand-in apt-get behaves ($1), the seconds to wait for
# the lock ($2); prints the exit code, then what was said, then the calls.
run_case() {
  local behaviour=$1 seconds=$2 bin=$work/bin
  rm -rf "$bin" "$work/calls" "$work/count"
  mkdir -p "$bin"
  # Nothing is installed.
  printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
  printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
  cat >"$bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/calls"
n=\$(( \$(cat "$work/count" 2>/dev/null || echo 0) + 1 )); echo \$n >"$work/count"
waits=0; for a in "\$@"; do [[ \$a == DPkg::Lock::Timeout=[1-9]* ]] && waits=1; done
op=""; for a in "\$@"; do [[ \$a == update || \$a == install ]] && op=\$a; done
lists="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
dpkg="E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
case "$behaviour" in
  free) exit 0 ;;
  dpkg-held-a-while)
    [[ \$op == install && \$waits == 0 ]] && { echo "\$dpkg" >&2; exit 100; }
    exit 0 ;;
  lists-held-twice)
    [[ \$op == update && \$n -le 2 ]] && { echo "\$lists" >&2; exit 100; }
    exit 0 ;;
  held-for-good) echo "\$dpkg" >&2; exit 100 ;;
  no-such-package)
    [[ \$op == install ]] && { echo "E: Unable to locate package libre2-dev" >&2; exit 100; }
    exit 0 ;;
esac
STUB
  chmod +x "$bin"/*
  local out code
  out=$(PATH="$bin:$PATH" QUARVEL_APT_LOCK_SECONDS=$seconds bash "$script" 2>&1)
  code=$?
  echo "$code"
  echo "$out"
  echo "--- calls"
  cat "$work/calls" 2>/dev/null
}

check() {  # what, got, expected
  if [[ $2 == "$3" ]]; then echo "ok: $1"; else
    echo "FAIL: $1: got [$2], expected [$3]"
    failed=1
  fi
}
check_has() {  # what, text, piece
  if grep -qF -- "$3" <<<"$2"; then echo "ok: $1"; else
    echo "FAIL: $1: [$3] not in:"
    echo "$2"
    failed=1
  fi
}
check_lacks() {
  if ! grep -qF -- "$3" <<<"$2"; then echo "ok: $1"; else
    echo "FAIL: $1: [$3] in:"
    echo "$2"
    failed=1
  fi
}

plain="Another package manager has held the package lock for"

# behaviour, seconds, exit code, calls to apt-get, whether the plain words show
while read -r behaviour seconds code calls says; do
  result=$(run_case "$behaviour" "$seconds")
  check "$behaviour: exit code" "$(head -1 <<<"$result")" "$code"
  check "$behaviour: calls to apt-get" "$(sed '1,/^--- calls$/d' <<<"$result" | wc -l)" "$calls"
  if [[ $says == yes ]]; then
    check_has "$behaviour: says the lock stayed held" "$result" "$plain"
  else
    check_lacks "$behaviour: no word of a lock" "$result" "$plain"
  fi
done <<'CASES'
free 120 0 2 no
dpkg-held-a-while 120 0 2 no
lists-held-twice 30 0 4 no
held-for-good 0 100 1 yes
no-such-package 120 100 2 no
CASES

# What is said when the lock stays held names the packages left out.
result=$(run_case held-for-good 0)
check_has "the packages left out are named" "$result" "were not installed: g++"
exit "$failed"
