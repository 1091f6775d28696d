#!/usr/bin/env bash
# Find with options: Alt+F7 opens the dialog, a text search lists the files
# that hold the text (under several masks), the title names the options,
# F3 opens the viewer at the first match, marked, Ctrl+S changes the
# list's order, and a directory left out is not searched.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK/sub" "$tree/WORK/.hidden"
printf 'alpha\nthe ssl_ctx is here\nomega\n' >"$tree/WORK/a.c"
printf 'nothing here\n' >"$tree/WORK/b.c"
{ for ((i = 1; i <= 60; i++)); do echo "filler $i"; done; echo "uses SSL_CTX too"; } \
  >"$tree/WORK/sub/c.h"
echo "ssl_ctx hidden" >"$tree/WORK/.hidden/d.c"
mkfifo "$tree/WORK/pipe.c"
touch -d '2021-03-04 05:06' "$tree/WORK/a.c"

cd "$tree/WORK"
e2e_start "QUARVEL_DRIVES=C=$tree"

e2e_keys M-F7
e2e_wait_for "Find with options"
screen=$(e2e_screen)
check_contains "the masks" "$screen" "File masks:   *.txt"
check_contains "the text with its check boxes" "$screen" "[ ] Match case"
check_contains "the kind" "$screen" "(*) Files and directories"
check_contains "hidden directories" "$screen" "[ ] Enter hidden dirs"
check_contains "directories left out" "$screen" "Leave out:  "
check_contains "one file system" "$screen" "[ ] One file system"
check_contains "the depth" "$screen" "Depth at most:"

e2e_type '*.c;*.h'
e2e_keys M-t
e2e_type 'ssl_ctx'
e2e_keys Enter
e2e_wait_for "# Records:    2 "
screen=$(e2e_screen)
check_contains "the title names the text" "$(e2e_row 5)" 'C:\WORK [text "ssl_ctx"]'
check_contains "a.c holds it" "$screen" 'a.c          03/04/2021 05:06 C:\WORK\'
check_contains "c.h holds it in another case" "$screen" 'c.h'
check "b.c does not" "$(grep -c 'b\.c' <<<"$screen")" "0"
check "the FIFO was never read" "$(grep -c 'pipe\.c' <<<"$screen")" "0"

# F3 on c.h: the viewer at its last line, the match marked.
e2e_keys Down F3
e2e_wait_for "uses SSL_CTX too"
check_contains "the viewer is on c.h" "$(e2e_row 1)" " c.h "
marked=$(e2e_tmux capture-pane -p -e | grep -a "uses ")
check_contains "the match is marked" "$marked" $'uses \e[34m\e[47mSSL_CTX'
e2e_keys Escape
e2e_wait_gone "uses SSL_CTX too"

# Ctrl+S: newest first, said in the title; c.h (made now) before a.c.
e2e_keys C-s
e2e_wait_for "newest first"
check_contains "the title says the order" "$(e2e_row 5)" '[text "ssl_ctx"; newest first]'
check_contains "newest first" "$(e2e_row 9)" "c.h"

# The dialog again keeps what was asked; hidden directories on.
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-F7
e2e_wait_for "Find with options"
check_contains "the masks are kept" "$(e2e_screen)" "File masks:   *.c;*.h"
e2e_keys M-h Enter
e2e_wait_for "# Records:    3 "
check_contains "and the hidden file is found" "$(e2e_screen)" 'C:\WORK\.hidden\'

# Directories left out by name: sub is neither listed nor entered.
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-F7
e2e_wait_for "Find with options"
e2e_keys M-e
e2e_type 'sub'
e2e_keys Enter
e2e_wait_for "# Records:    2 "
check_contains "the title names it" "$(e2e_row 5)" 'hidden, without sub'
check "c.h is not found" "$(e2e_screen | grep -c 'c\.h')" "0"

e2e_finish
