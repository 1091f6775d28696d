#!/usr/bin/env bash
# Ctrl+C and Ctrl+\ typed while the terminal goes to the DOS shell and
# comes back never end the program: a stream of them keeps arriving while
# the program hands the terminal, again and again, to a shell that ends at
# once.
source "$(dirname "$0")/lib.sh"

# The shell notes each run; the keys are not for it.
shell=$E2E_TMP/shell.sh
printf '#!/bin/sh\ntrap "" INT QUIT\necho run >> "%s"\n' "$E2E_TMP/runs" > "$shell"
chmod +x "$shell"
# With job control the program gets a process group of its own, as from a
# user's shell: the keys reach it (and its child), not the pane's shell.
E2E_PREFIX="set -m; " e2e_start "COMSPEC=$shell"
pid=$(e2e_pid)

# The stream, until told to stop.
keys=()
for _ in $(seq 200); do keys+=(C-c 'C-\'); done
(
  while [[ ! -e $E2E_TMP/stop ]]; do
    e2e_keys "${keys[@]}" 2>/dev/null || break
  done
) &
stream=$!
for _ in $(seq 150); do
  e2e_keys M-f d 2>/dev/null || break
  sleep 0.02
done
touch "$E2E_TMP/stop"
wait "$stream" || true

runs=$(wc -l < "$E2E_TMP/runs" 2>/dev/null || echo 0)
if ((runs >= 10)); then
  echo "ok: the shell ran again and again ($runs times)"
else
  echo "FAIL: the shell ran $runs times"
  E2E_FAILED=1
fi
now=$(e2e_pid 2>/dev/null || echo ended)
check "the same process still running" "$now" "$pid"
check "no exit code yet" "$(cat "$E2E_TMP/exit" 2>/dev/null)" ""
if ((E2E_FAILED == 0)); then
  e2e_keys Escape Escape
  e2e_wait_for "F10 Menu"
  e2e_keys M-x
  check "exit code" "$(e2e_wait_exit)" "0"
fi
e2e_finish
