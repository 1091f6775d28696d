#!/usr/bin/env bash
# `cmake --install` with a prefix and DESTDIR puts the program, its man
# page, its licence and its shell completions where a package wants them,
# and nothing else.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
check() { # NAME ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then echo "ok: $1"; else
    printf 'FAIL: %s\n  expected: [%s]\n  actual:   [%s]\n' "$1" "$3" "$2"
    failed=1
  fi
}

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/log"
check "installed files" "$(cd "$tmp/root" && find . -type f | sort)" \
  "./usr/bin/quarvel
./usr/share/bash-completion/completions/quarvel
./usr/share/doc/quarvel/LICENSE
./usr/share/fish/vendor_completions.d/quarvel.fish
./usr/share/man/man1/quarvel.1
./usr/share/zsh/vendor-completions/_quarvel"
check "the program is executable" "$(test -x "$tmp/root/usr/bin/quarvel" && echo yes)" "yes"
check "the installed program's version" "$("$tmp/root/usr/bin/quarvel" --version)" \
  "quarvel $version"
check "the man page's version" \
  "$(grep -c "^\.TH QUARVEL 1 .*\"quarvel $version\"" "$tmp/root/usr/share/man/man1/quarvel.1")" "1"

# Another prefix moves everything with it.
DESTDIR=$tmp/other cmake --install "$build" --prefix /opt/q >"$tmp/log"
check "files under another prefix" "$(cd "$tmp/other" && find . -type f | sort)" \
  "./opt/q/bin/quarvel
./opt/q/share/bash-completion/completions/quarvel
./opt/q/share/doc/quarvel/LICENSE
./opt/q/share/fish/vendor_completions.d/quarvel.fish
./opt/q/share/man/man1/quarvel.1
./opt/q/share/zsh/vendor-completions/_quarvel"
exit "$failed"
