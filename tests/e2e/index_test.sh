#!/usr/bin/env bash
# The index checked against the disk: `quarvel --index DIR` builds it, a
# search below DIR lists from it what the walk lists, files made since
# included, and the status line says the list came from the index and how
# many directories were read afresh; Skip the index (Find with options)
# and --no-index walk the disk; --forget drops it; a damaged index is told
# and the disk walked.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK/sub" "$tree/WORK/.hidden"
touch "$tree/WORK/a.c" "$tree/WORK/sub/b.c" "$tree/WORK/.hidden/c.c" "$tree/WORK/d.txt"
export QUARVEL_DRIVES="C=$tree" XDG_CACHE_HOME=$E2E_TMP/cache
# A directory changed in the last seconds before it is indexed is read
# afresh every time (its times cannot tell a change in the same step of
# the clock): the tree is left alone a moment first.
sleep 2.2

out=$("$QUARVEL_BIN" --index "$tree/WORK"; echo "code=$?")
check "the index is built" "$out" "indexed $tree/WORK: 3 directories, 12 names, $(stat -c %s "$XDG_CACHE_HOME"/quarvel/index-*.qvi) bytes
code=0"
check "the index is private" "$(stat -c %a "$XDG_CACHE_HOME"/quarvel/index-*.qvi)" "600"

cd "$tree/WORK"
check "--list from the index" "$("$QUARVEL_BIN" --list '*.c')" "$tree/WORK/a.c
$tree/WORK/sub/b.c"
# Made since the index: found all the same (its directory is read afresh),
# and a file removed since is not listed.
touch "$tree/WORK/sub/new.c"
rm "$tree/WORK/a.c"
check "the disk's list, not the index's" "$("$QUARVEL_BIN" --list '*.c')" "$tree/WORK/sub/b.c
$tree/WORK/sub/new.c"
check "--no-index lists the same" "$("$QUARVEL_BIN" --list --no-index '*.c')" "$tree/WORK/sub/b.c
$tree/WORK/sub/new.c"
# The two directories changed are kept in the index as read, but their
# times are trusted only once they are a moment old: one more search then.
sleep 2.2
"$QUARVEL_BIN" --list '*.c' >/dev/null

e2e_start "QUARVEL_DRIVES=C=$tree" "XDG_CACHE_HOME=$XDG_CACHE_HOME"
e2e_keys M-F7
e2e_wait_for "Find with options"
check_contains "the check box to skip the index" "$(e2e_screen)" "[ ] Skip the index"
e2e_type '*.c'
e2e_keys Enter
e2e_wait_for "# Records:    2 "
check_contains "the status line says the index answered" "$(e2e_row 24)" \
  "Index: 2 found, none changed"

# A file made now: its directory is read afresh, and the file listed.
touch "$tree/WORK/e.c"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-F7
e2e_wait_for "Find with options"
e2e_keys Enter
e2e_wait_for "# Records:    3 "
check_contains "one directory read afresh" "$(e2e_row 24)" "Index: 3 found, 1 dir read afresh"
check_contains "the new file is listed" "$(e2e_screen)" "e.c"

# Skip the index: the disk is walked, and the status line says nothing of
# an index.
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-F7
e2e_wait_for "Find with options"
e2e_keys M-n Enter
e2e_wait_for "# Records:    3 "
check "no index named" "$(e2e_screen | grep -c 'Index:')" "0"

# A damaged index: told, and the disk walked.
index=$(ls "$XDG_CACHE_HOME"/quarvel/index-*.qvi)
printf 'garbage' | dd of="$index" bs=1 seek=$(($(stat -c %s "$index") - 40)) conv=notrunc 2>/dev/null
out=$("$QUARVEL_BIN" --list '*.c' 2>&1; echo "code=$?")
check_contains "a damaged index is told" "$out" "index of $tree/WORK: damaged (the disk was searched instead)"
check_contains "and the disk walked" "$out" "$tree/WORK/sub/new.c"

# --forget drops it; once gone, there is nothing to forget.
check "forgotten" "$("$QUARVEL_BIN" --index --forget "$tree/WORK")" "forgot the index of $tree/WORK"
check "none left" "$(ls "$XDG_CACHE_HOME"/quarvel | grep -c qvi)" "0"
check "nothing more to forget" "$("$QUARVEL_BIN" --index --forget "$tree/WORK" 2>&1; echo "code=$?")" \
  "quarvel: no index of $tree/WORK
code=1"

e2e_finish
