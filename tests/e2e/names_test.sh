#!/usr/bin/env bash
# Names in scripts with combining marks and joined emoji, as the terminal
# shows them: a decomposed café keeps its accent on its letter, the joined
# family is one glyph of two cells, and the columns after them stay in line.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/NAMES"
decomposed=$'cafe\u0301.txt'
precomposed=$'caf\u00e9.txt'
family=$'\U0001F468\u200D\U0001F469\u200D\U0001F467.txt'
for name in "$decomposed" "$precomposed" "$family"; do
  TZ=UTC touch -d "2021-03-04 05:06" "$tree/NAMES/$name"
done

# The dialog stands at column 9, row 5: list line N on screen row 9 + N.
# A whole row, frame and desktop included, shows that each glyph took the
# cells the program counted: a wider or narrower glyph would shift the rest.
pattern=$'\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592'
list_line() { # NAME PADDING SCROLL-BAR-CELL
  printf '%s\u2551  %s%*s03/04/2021 05:06 C:\\NAMES\\%17s%s \u2551%s' \
    "$pattern" "$1" "$2" "" "" "$3" "$pattern"
}

cd "$tree/NAMES"
e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records:    3 "

# Both cafés are 8 cells, the family's name 6: the date starts at cell 13.
check "decomposed café" "$(e2e_row 9)" "$(list_line "$decomposed" 5 $'\u25B2')"
check "precomposed café" "$(e2e_row 10)" "$(list_line "$precomposed" 5 $'\u25A0')"
check "joined family" "$(e2e_row 11)" "$(list_line "$family" 7 $'\u2591')"

# The family's Information window, active in front of the dialog: the
# name whole in its line, the frame right after it where the program
# counted.
e2e_keys Down Down Space
e2e_wait_for "Information"
check_contains "family in the Information window" "$(e2e_row 6)" \
  "$(printf '\u2551    %s%16s\u2551' "$family" "")"

# Esc closes the window, then the finder.
e2e_keys Escape
e2e_wait_gone "Information"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

# A directory that a mask names is found in either case, letters beyond
# ASCII too, as the mask's file part matches names: SÖHNE reaches Söhne.
mkdir -p "$tree/S"$'\u00f6'"hne"
: >"$tree/S"$'\u00f6'"hne/brief.txt"
check "a directory named in another case" \
  "$(QUARVEL_DRIVES="C=$tree" "$QUARVEL_BIN" --list 'C:\S'$'\u00d6''HNE\*.TXT' 2>&1)" \
  "$tree/S"$'\u00f6'"hne/brief.txt"
e2e_finish
