#!/usr/bin/env bash
# Starting where full-screen use is impossible gives one clear line and
# exit code 1, and never a hang.
source "$(dirname "$0")/lib.sh"

out=$(timeout 5 "$QUARVEL_BIN" </dev/null 2>&1 >/dev/null; echo "code=$?")
check_contains "not a terminal: code" "$out" "code=1"
check_contains "not a terminal: message" "$out" "quarvel: "

# Unknown terminal type, inside a real pane.
e2e_tmux -f /dev/null new-session -d -x 80 -y 25 \
  "TERM=no-such-terminal '$QUARVEL_BIN' 2>'$E2E_TMP/err'; echo \$? > '$E2E_TMP/exit'; sleep 600"
check "unknown TERM: code" "$(e2e_wait_exit)" "1"
check "unknown TERM: one line" "$(wc -l <"$E2E_TMP/err")" "1"
rm -f "$E2E_TMP/exit"

# A terminal too small for the screen.
e2e_tmux kill-server
E2E_SOCKET="quarvel-e2e-$$-small"
e2e_tmux -f /dev/null new-session -d -x 40 -y 10 \
  "TERM=xterm '$QUARVEL_BIN' 2>'$E2E_TMP/err2'; echo \$? > '$E2E_TMP/exit'; sleep 600"
check "too small: code" "$(e2e_wait_exit)" "1"
check_contains "too small: message" "$(cat "$E2E_TMP/err2")" "at least 64x18"

out=$("$QUARVEL_BIN" --version)
check_contains "version" "$out" "quarvel"

e2e_finish
