#!/usr/bin/env bash
# The application shell as a user meets it: menu bar, status line, the About
# box by keys and mouse, the menus, and leaving with exit code 0.
source "$(dirname "$0")/lib.sh"

about_row() { e2e_screen | grep -c "Oxlenby" || true; }

e2e_start
check "menu bar" "$(e2e_row 0 | cut -c1-13)" "  About  File"
check_contains "status line" "$(e2e_row 24)" "  Alt-X Exit  F10 Menu"

# About by keys: Alt+A opens the About menu, Enter takes its only item.
e2e_keys M-a
e2e_wait_for "About Quarvel..."
e2e_keys Enter
e2e_wait_for "Oxlenby"
screen=$(e2e_screen)
check_contains "about title" "$screen" " Information "
check_contains "about line 2" "$screen" "Quarvel"
check_contains "about line 3" "$screen" "by Zandrik"
check_contains "about button" "$screen" " OK "
e2e_keys Enter
e2e_wait_gone "Oxlenby"
check "closed by Enter" "$(about_row)" "0"

# By mouse: a click on About in the bar, then on the item; Esc closes.
e2e_click 3 0
e2e_wait_for "About Quarvel..."
e2e_click 5 2
e2e_wait_for "Oxlenby"
e2e_keys Escape
e2e_wait_gone "Oxlenby"
check "closed by Esc" "$(about_row)" "0"

# Closed by a click on its OK button.
e2e_keys M-a Enter
e2e_wait_for "Oxlenby"
ok_row=$(e2e_screen | grep -n " OK " | head -1 | cut -d: -f1)
# Count characters, not bytes: the pattern left of the box is not ASCII.
line=$(e2e_row $((ok_row - 1)))
prefix=${line%%OK*}
e2e_click "${#prefix}" $((ok_row - 1))
e2e_wait_gone "Oxlenby"
check "closed by a click on OK" "$(about_row)" "0"

# F10 and the arrows reach the File menu; Esc leaves it.
e2e_keys F10 Right Down
e2e_wait_for "Find File..."
screen=$(e2e_screen)
check_contains "file menu item 2" "$screen" "DOS shell"
check_contains "exit with its key" "$screen" "Exit                     Alt-X"
check_contains "find with options, with its key" "$screen" "Find with options...    Alt-F7"
e2e_keys Escape Escape
e2e_wait_gone "Find File..."

# Alt+X ends the program with exit code 0.
e2e_keys M-x
check "exit code of Alt+X" "$(e2e_wait_exit)" "0"
e2e_cleanup

# File, Exit does the same.
E2E_SOCKET="quarvel-e2e-$$-exit"
E2E_TMP=$(mktemp -d)
e2e_start
e2e_keys M-f
e2e_wait_for "Find File..."
e2e_keys x
check "exit code of File, Exit" "$(e2e_wait_exit)" "0"

e2e_finish
