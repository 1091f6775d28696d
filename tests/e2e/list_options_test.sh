#!/usr/bin/env bash
# `quarvel --list` with the options of Find with options: text inside files
# (plain, case, regular expression), sizes, dates, kinds, hidden
# directories, directories left out, the depth, the file system and the
# orders; --help lists them.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/src/.cache" "$tree/docs"
printf 'int ssl_ctx;\n' >"$tree/src/a.c"
printf 'SSL_CTX *x;\n%02000d\n' 0 >"$tree/src/b.c"
printf 'nothing\n' >"$tree/src/c.c"
printf 'ssl_ctx in a cache\n' >"$tree/src/.cache/d.c"
printf 'ssl_ctx\0binary' >"$tree/src/e.c"
touch -d "2024-05-06 07:08" "$tree/src/a.c" "$tree/src/c.c" "$tree/src/e.c" "$tree/src/.cache/d.c"
touch -d "2024-05-08 07:08" "$tree/src/b.c"
export TZ=UTC QUARVEL_DRIVES="C=$tree"
cd "$tree"
list() { "$QUARVEL_BIN" --list "$@" 2>&1; echo "code=$?"; }

check "--containing, either case, no binary file" "$(list '*.c' --containing ssl_ctx)" \
  "$tree/src/a.c
$tree/src/b.c
code=0"
check "--match-case" "$(list '*.c' --containing SSL_CTX --match-case)" "$tree/src/b.c
code=0"
check "--regex" "$(list '*.c' --containing '^int [a-z_]+;$' --regex)" "$tree/src/a.c
code=0"
check "--hidden enters .cache" "$(list '*.c' --containing ssl_ctx --hidden)" \
  "$tree/src/a.c
$tree/src/b.c
$tree/src/.cache/d.c
code=0"
check "--min-size" "$(list '*.c' --min-size 1K)" "$tree/src/b.c
code=0"
check "--max-size" "$(list '*.c' --max-size 13)" "$tree/src/a.c
$tree/src/c.c
code=0"
check "--kind dir" "$(list 'd*;s*' --kind dir)" "$tree/docs
$tree/src
code=0"
check "--order size" "$(list '*.c' --order size)" "$tree/src/b.c
$tree/src/e.c
$tree/src/a.c
$tree/src/c.c
code=0"
check "--order newest" "$(list '*.c' --order newest | head -1)" "$tree/src/b.c"
check "--changed-within finds nothing this old: 1" "$(list '*.c' --changed-within 1)" "code=1"
out=$(list '*.c' --containing '(x' --regex)
check_contains "a pattern that does not parse: 2" "$out" "code=2"
check_contains "  and why" "$out" "missing )"
check_contains "an option without --list: 1" "$("$QUARVEL_BIN" --hidden 2>&1; echo "code=$?")" \
  "--hidden goes with --list"
# Directories left out by name, at any depth; the depth; the file system.
t2=$E2E_TMP/t2
mkdir -p "$t2/build/sub" "$t2/src/build" "$t2/src/deep"
touch "$t2/top.c" "$t2/build/x.c" "$t2/build/sub/y.c" "$t2/src/a.c" "$t2/src/build/z.c" \
  "$t2/src/deep/d.c"
list2() { (cd "$t2" && QUARVEL_DRIVES="C=$t2" list "$@"); }
check "--exclude at every depth" "$(list2 '*.c' --exclude build)" "$t2/src/a.c
$t2/src/deep/d.c
$t2/top.c
code=0"
check "--exclude twice, and its masks" "$(list2 '*.*' --exclude 'BUILD' --exclude='s*')" \
  "$t2/top.c
code=0"
check "--exclude takes names, not paths" "$(list2 '*.c' --exclude src/build)" \
  "quarvel: --exclude: 'src/build' is a path: give directory names, as in build;.git (try --help)
code=2"
check "--max-depth 0: the start alone" "$(list2 '*.c' --max-depth 0)" "$t2/top.c
code=0"
check "--max-depth 1" "$(list2 '*.c' --max-depth 1)" "$t2/src/a.c
$t2/top.c
$t2/build/x.c
code=0"
check "--one-file-system on one" "$(list2 '*.c' --one-file-system --exclude src)" "$t2/top.c
$t2/build/x.c
$t2/build/sub/y.c
code=0"
# A file system of its own below the start, where this user may mount one
# (in a mount namespace of the test's own): listed, not entered.
mkdir "$t2/mnt"
if mounted=$(cd "$t2" && QUARVEL_DRIVES="C=$t2" unshare -rm sh -c \
  'mount -t tmpfs tmpfs mnt && touch mnt/on.c && "$0" --list "$@" 2>&1; echo "code=$?"' \
  "$QUARVEL_BIN" '*.c' --one-file-system --exclude src 2>/dev/null) &&
  [[ $mounted == *code=* ]]; then
  check "--one-file-system does not enter a mount" "$mounted" "$t2/top.c
$t2/build/x.c
$t2/build/sub/y.c
code=0"
else
  echo "skipped: --one-file-system on a mount: cannot mount here (unshare -rm)"
fi

# Host paths name real files: no "." or "..", though the screen lists them.
check "--list leaves out . and .." "$(list2 'C:\src\*.*' --max-depth 0)" "$t2/src/a.c
$t2/src/build
$t2/src/deep
code=0"
mkdir "$t2/empty"
check "  and finds nothing where they were all" "$(list2 'C:\empty\*.*')" "code=1"

help=$("$QUARVEL_BIN" --help)
for flag in --containing --regex --match-case --min-size --max-size --changed-within --kind \
  --hidden --exclude --max-depth --one-file-system --order; do
  check_contains "--help names $flag" "$help" "$flag"
done

e2e_finish
