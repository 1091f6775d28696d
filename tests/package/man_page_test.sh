#!/usr/bin/env bash
# The man page renders without a warning and holds every section a user
# looks for. Skipped (77) where man is not installed.
# Usage: man_page_test.sh PAGE VERSION
set -euo pipefail
page=$1 version=$2
if ! command -v man >/dev/null; then
  echo "man is not installed: skipped"
  exit 77
fi
export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0

warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $warnings ]]; then
  echo "FAIL: warnings from man:"
  echo "$warnings"
  failed=1
else
  echo "ok: no warnings"
fi

text=$(man -l "$page" 2>/dev/null)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "HOW MASKS MATCH" DRIVES ENVIRONMENT \
  FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  if grep -qx "$heading" <<<"$text"; then echo "ok: section $heading"; else
    echo "FAIL: no section $heading"
    failed=1
  fi
done
for word in "quarvel - " "quarvel [--no-index] [MASK]" "quarvel --list [--no-index] [-0] [--containing TEXT]" \
  "[--exclude MASKS]" "[--one-file-system]" "quarvel -h | --help | --version" "COMMAND LINE" \
  QUARVEL_DRIVES QUARVEL_HEAP \
  QUARVEL_LPT1 COMSPEC "VISUAL, EDITOR" "README*.*" "C:\\WORK\\SRC\\*.PAS" Alt+F3 \
  "quarvel $version"; do
  if grep -qF -- "$word" <<<"$text"; then echo "ok: names $word"; else
    echo "FAIL: does not name $word"
    failed=1
  fi
done
# The page's date, as man shows it in its last line.
if grep -q '^\.TH QUARVEL 1 "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]"' "$page"; then echo "ok: dated"; else
  echo "FAIL: the page has no date: $(grep '^\.TH' "$page")"
  failed=1
fi
# The README says how to read the page after its two commands, which build
# it into the Makefile's build directory and install nothing.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(sed -n 's/^BUILD := //p' "$source_dir/Makefile")
readme_page=$(grep -o 'man -l [^`]*' "$source_dir/README.md" | sed -n 's/^man -l //p' |
  grep -x "$build_dir/man/quarvel.1" | head -1 || true)
if [[ -n $readme_page ]]; then
  echo "ok: the README reads the page with man -l $readme_page"
  if [[ -f $source_dir/$readme_page ]] && ! man -l "$source_dir/$readme_page" >/dev/null 2>&1; then
    echo "FAIL: man -l $readme_page does not show it"
    failed=1
  fi
else
  echo "FAIL: the README does not say man -l $build_dir/man/quarvel.1"
  failed=1
fi
if grep -q 'make install' "$source_dir/README.md" && grep -q '`man quarvel`' "$source_dir/README.md"
then
  echo "ok: the README says man quarvel works after make install"
else
  echo "FAIL: the README does not say man quarvel works after make install"
  failed=1
fi
exit "$failed"
