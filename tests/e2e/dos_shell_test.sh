#!/usr/bin/env bash
# File, DOS shell as a user meets it: the interpreter named by COMSPEC gets
# the terminal, and leaving it brings the finder back redrawn.
source "$(dirname "$0")/lib.sh"

# The menu bar, the clock in its corner and the status line: the whole
# screen is back.
expect_redrawn() {
  e2e_wait_for "F10 Menu"
  check "$1: menu bar" "$(e2e_row 0 | cut -c1-13)" "  About  File"
  if wait_until 2 clock_shown; then
    echo "ok: $1: clock"
  else
    echo "FAIL: $1: clock [$(e2e_row 0)]"
    E2E_FAILED=1
  fi
  check_contains "$1: status line" "$(e2e_row 24)" "  Alt-X Exit  F10 Menu"
}

clock_shown() {
  local top
  top=$(e2e_row 0)
  [[ ${top:71:8} =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]]
}

# wait_until SECONDS COMMAND...: polls until COMMAND succeeds.
wait_until() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 20; i++)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

dos_shell() { e2e_keys M-f; e2e_wait_for "DOS shell"; e2e_keys d; }

# A script as the interpreter: it leaves a file and ends at once.
script=$E2E_TMP/shell.sh
printf '#!/bin/sh\necho "$0 $#" > "%s"\n' "$E2E_TMP/ran" > "$script"
chmod +x "$script"
e2e_start "COMSPEC=$script"
dos_shell
wait_until 5 test -s "$E2E_TMP/ran" || true
check "script ran by its path, no arguments" "$(cat "$E2E_TMP/ran" 2>/dev/null)" "$script 0"
expect_redrawn "after the script"
e2e_wait_gone "Type exit"
# The menus still work afterwards.
e2e_keys M-a
e2e_wait_for "About Quarvel..."
e2e_keys Escape
e2e_wait_gone "About Quarvel..."
e2e_keys M-x
check "exit code after the script" "$(e2e_wait_exit)" "0"
e2e_new_server

# COMSPEC empty: the text for a moment, then the finder again, no message.
rm -f "$E2E_TMP/exit"
e2e_start "COMSPEC="
dos_shell
expect_redrawn "with COMSPEC empty"
e2e_wait_gone "Type exit"
e2e_keys M-x
check "exit code with COMSPEC empty" "$(e2e_wait_exit)" "0"
e2e_new_server

# A real shell: Ctrl+C stops what runs in it, not the finder; exit returns.
rm -f "$E2E_TMP/exit"
e2e_start "COMSPEC=/bin/sh" "PS1=shell\$\ "
dos_shell
e2e_wait_for "Type exit to return..."
e2e_wait_for "shell\$"
# The text in the word the shell takes, the prompt on the line after it.
check "the prompt has a line of its own" \
  "$(e2e_screen | grep -A1 -F 'Type exit to return...' | tail -1)" "shell\$"
e2e_type "sleep 30; echo after-sleep"
e2e_keys Enter
# Ctrl+C goes to the terminal's foreground group: wait until the shell has
# handed the terminal to the command (ps marks it with "+"), or the key
# could reach the shell itself while the command is still being started.
sleep_pid=""
foreground_sleep() {
  local pid
  for pid in $(pgrep -x -f 'sleep 30'); do
    if [[ $(ps -o stat= -p "$pid" 2>/dev/null) == *+* ]]; then
      sleep_pid=$pid
      return 0
    fi
  done
  return 1
}
if wait_until 10 foreground_sleep; then
  e2e_keys C-c
  wait_until 5 sh -c "! kill -0 $sleep_pid 2>/dev/null" ||
    { echo "FAIL: Ctrl+C did not stop the command"; E2E_FAILED=1; }
else
  echo "FAIL: the command never held the terminal"
  E2E_FAILED=1
fi
e2e_keys C-'\'
e2e_type "echo still-here"
e2e_keys Enter
e2e_wait_for "still-here"
check "finder waits while the shell runs" "$(cat "$E2E_TMP/exit" 2>/dev/null)" ""
check "the interrupted command list stopped" "$(e2e_screen | grep -c '^after-sleep' || true)" "0"
e2e_type "exit"
e2e_keys Enter
expect_redrawn "after exit"
e2e_keys M-x
check "exit code after the shell" "$(e2e_wait_exit)" "0"

e2e_finish
