#!/usr/bin/env bash
# The command line: `quarvel MASK` opens the finder searching, and
# `quarvel --list` prints what the finder lists, in its order, for scripts.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/docs/old" "$tree/src"
touch -d "2024-05-06 07:08" "$tree/docs/b.txt" "$tree/a.txt" "$tree/src/main.c"
touch -d "2024-05-07 07:08" "$tree/docs/old/a.txt" "$tree/docs/notes.TXT"
touch -d "2024-05-06 07:08" "$tree/docs/line"$'\n'"break.txt"
export TZ=UTC QUARVEL_DRIVES="C=$tree"

# --list prints host paths in the list's order: by name, newest first.
cd "$tree"
out=$("$QUARVEL_BIN" --list '*.txt'; echo "code=$?")
check "--list in the list's order" "$out" "$tree/docs/old/a.txt
$tree/a.txt
$tree/docs/b.txt
$tree/docs/line
break.txt
$tree/docs/notes.TXT
code=0"
check "-0 ends each path with NUL" "$("$QUARVEL_BIN" --list -0 -- '*.txt' | tr '\0' '|')" \
  "$tree/docs/old/a.txt|$tree/a.txt|$tree/docs/b.txt|$tree/docs/line"$'\n'"break.txt|$tree/docs/notes.TXT|"
check "a host path is a mask" "$(cd / && "$QUARVEL_BIN" --list "$tree/docs/old/*.txt")" \
  "$tree/docs/old/a.txt"
check "a relative host path" "$(cd "$tree" && "$QUARVEL_BIN" --list 'src/*.c')" "$tree/src/main.c"
check "a DOS mask" "$("$QUARVEL_BIN" --list 'C:\src\*.C')" "$tree/src/main.c"
check "nothing found: 1 and no output" "$("$QUARVEL_BIN" --list '*.zip' 2>&1; echo "code=$?")" \
  "code=1"
out=$("$QUARVEL_BIN" --list '/no/such/*.txt' 2>&1; echo "code=$?")
check_contains "a missing directory: 2" "$out" "code=2"
check_contains "  and why" "$out" "quarvel: cannot search /no/such"
out=$("$QUARVEL_BIN" --list 'Z:\*.*' 2>/dev/null; echo "code=$?")
check "an unknown drive: 2" "$out" "code=2"
# What the search meets is said as a command-line tool says it.
check "a missing DOS directory, on standard error" \
  "$("$QUARVEL_BIN" --list 'C:\nope\*.c' 2>&1 >/dev/null; echo "code=$?")" \
  "quarvel: cannot search C:\nope: No such file or directory
code=2"
check "a file named as the directory" \
  "$("$QUARVEL_BIN" --list 'a.txt/*.c' 2>&1 >/dev/null; echo "code=$?")" \
  "quarvel: cannot search a.txt: Not a directory
code=2"
check "a hint when nothing was found" "$("$QUARVEL_BIN" --list '[ab].txt' 2>&1 >/dev/null)" \
  "quarvel: nothing was found: [ and ] are no wildcards here but match themselves; use ? for one character, or several masks separated by ;"
out=$("$QUARVEL_BIN" --list --bogus '*.c' 2>&1; echo "code=$?")
check_contains "an unknown option with --list: 2" "$out" "code=2"
check_contains "  and why" "$out" "unknown option '--bogus'"
out=$("$QUARVEL_BIN" --list 2>&1; echo "code=$?")
check_contains "--list needs a mask" "$out" "code=2"
check "an empty mask is refused, said plainly: 2" "$("$QUARVEL_BIN" --list '' 2>&1; echo "code=$?")" \
  "quarvel: --list needs a mask, and '' is empty (try --help)
code=2"
# The first mask says where the search starts; a later one's directory is
# ignored, as in the mask line.
check "a slash in a later mask" "$("$QUARVEL_BIN" --list '*.c;C:/docs/x/*.TXT' 2>&1; echo "code=$?")" \
  "$("$QUARVEL_BIN" --list '*.c;*.TXT'; echo "code=$?")"
check "  lists both" "$("$QUARVEL_BIN" --list 'src/*.c;C:/docs/*.zz;/x/*.c' 2>&1; echo "code=$?")" \
  "$tree/src/main.c
code=0"
out=$("$QUARVEL_BIN" --list '*.c' 2>&1 >/dev/full; echo "code=$?")
check_contains "a full output: 2" "$out" "code=2"
check_contains "  and why" "$out" "No space left on device"
out=$(QUARVEL_HEAP=12Q "$QUARVEL_BIN" --list '*.c' 2>&1; echo "code=$?")
check_contains "a bad setting with --list: 2" "$out" "code=2"
# No terminal is needed: standard input and output are not one.
check "no terminal" "$("$QUARVEL_BIN" --list '*.c' </dev/null | cat)" "$tree/src/main.c"
if [[ $(id -u) != 0 ]]; then  # root enters any directory
  chmod 000 "$tree/src"
  out=$("$QUARVEL_BIN" --list '*.txt' 2>&1 >/dev/null; echo "code=$?")
  chmod 755 "$tree/src"
  check_contains "a directory left out is told, and the rest found: 0" "$out" "code=0"
  check_contains "  on standard error, as the host says it" "$out" \
    "quarvel: cannot search $tree/src: Permission denied"
fi

# The printout of the finder has the same files in the same order.
rm "$tree/docs/line"$'\n'"break.txt"
printer=$E2E_TMP/printer.out
cd "$tree"
E2E_ARGS="'*.txt'" e2e_start "QUARVEL_LPT1=$printer" "QUARVEL_DRIVES=C=$tree" TZ=UTC
# It opens searching: the list is there without a key.
e2e_wait_for "notes.TXT"
check_contains "the mask line holds the mask" "$(e2e_row 7)" "File Mask:   *.txt "
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys Enter
e2e_wait_gone "Print file names?"
for _ in 1 2 3 4 5 6 7 8 9 10; do [[ -s $printer ]] && break; sleep 0.1; done
printed=$(tr -d '\r\f' <"$printer" | awk '{print $4 $1}' | sed 's/^C:/'"${tree//\//\\/}"'/; s/\\/\//g')
check "--list and the printout agree" "$("$QUARVEL_BIN" --list '*.txt')" "$printed"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

# A host path with wildcards opens the finder on its drive's DOS path.
e2e_new_server
E2E_ARGS="'$tree/docs/*.TXT'" e2e_start "QUARVEL_DRIVES=C=$tree" TZ=UTC
e2e_wait_for "notes.TXT"
check_contains "the host path became the DOS mask" "$(e2e_screen)" 'C:\docs\*.TXT'
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
