#!/usr/bin/env bash
# A mistyped setting refuses to start, in a real terminal: exit code 1 and
# one line on standard error that names the variable and what is wrong,
# before the screen is taken over. Unset settings keep their defaults.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/data"
touch "$E2E_TMP/file"

# A fresh tmux server for the next start; the old one goes.
new_server() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_SOCKET="quarvel-e2e-$$-$RANDOM"
  rm -f "$E2E_TMP/exit" "$E2E_TMP/err"
}

# refused NAME ENV-ASSIGNMENT TEXT: the program, started in a pane with the
# setting, ends with code 1 and one line holding TEXT.
refused() {
  local name=$1 setting=$2 text=$3
  new_server
  e2e_tmux -f /dev/null new-session -d -x 80 -y 25 \
    "env TERM=xterm-256color $setting '$QUARVEL_BIN' 2>'$E2E_TMP/err'; echo \$? > '$E2E_TMP/exit'; sleep 600"
  check "$name: code" "$(e2e_wait_exit)" "1"
  check "$name: one line" "$(wc -l <"$E2E_TMP/err")" "1"
  check_contains "$name: says why" "$(cat "$E2E_TMP/err")" "$text"
  # The screen was never taken over: no menu bar, no status line.
  if e2e_screen | grep -qF "Alt-X"; then check "$name: no screen" "shown" "not shown"; fi
}

refused "empty drives" "QUARVEL_DRIVES=" 'quarvel: QUARVEL_DRIVES="": the value is empty'
refused "relative root" "QUARVEL_DRIVES=C=relative" 'QUARVEL_DRIVES="C=relative": the directory must be an absolute path'
refused "a file as root" "QUARVEL_DRIVES=C=$E2E_TMP/file" "Not a directory"
refused "item without a root" "'QUARVEL_DRIVES=C=$E2E_TMP/data;D'" 'bad item "D"'
refused "letter twice" "'QUARVEL_DRIVES=C=$E2E_TMP/data;c=/'" 'bad item "c=/": drive C: is given twice'
refused "heap not a size" "QUARVEL_HEAP=1.5M" 'quarvel: QUARVEL_HEAP="1.5M" is not a size (expected a number of bytes'
refused "heap too small" "QUARVEL_HEAP=64K" 'QUARVEL_HEAP="64K" is below the smallest heap that starts'
refused "heap just too small" "QUARVEL_HEAP=255K" 'QUARVEL_HEAP="255K" is below the smallest heap that starts'

# Good and unset values start as before.
new_server
e2e_start "QUARVEL_DRIVES=c=$E2E_TMP/data;" QUARVEL_HEAP=256K
e2e_keys M-x
check "good settings start and end" "$(e2e_wait_exit)" "0"
new_server
e2e_tmux -f /dev/null new-session -d -x 80 -y 25 \
  "env -u QUARVEL_DRIVES -u QUARVEL_HEAP TERM=xterm-256color '$QUARVEL_BIN'; echo \$? > '$E2E_TMP/exit'; sleep 600"
e2e_wait_for "Alt-X" 10
e2e_keys M-x
check "unset settings start and end" "$(e2e_wait_exit)" "0"

e2e_finish
