#!/usr/bin/env bash
# Signals that end the program give the terminal back in its normal mode;
# a write past the file-size limit fails like any printer error; a
# hang-up with SIGHUP ignored ends the program instead of leaving it behind.
source "$(dirname "$0")/lib.sh"

# Starts the program afresh in a pane of its own.
restart() {
  e2e_cleanup
  E2E_SOCKET="quarvel-e2e-$$-$RANDOM"
  E2E_TMP=$(mktemp -d)
  e2e_start "$@"
}

# Each signal whose default action ends the process: the program ends by it
# (exit status 128 + its number) with the terminal restored.
for sig in USR1 USR2 ALRM PIPE TERM VTALRM RTMIN; do
  restart
  kill -s "$sig" "$(e2e_pid)"
  check "$sig ends the program" "$(e2e_wait_exit)" "$((128 + $(kill -l "$sig")))"
  check "$sig: terminal back in normal mode" "$(e2e_modes)" "0 0"
done

# Printing to a file past the file-size limit: the write fails, the
# Retry/Cancel box says why, and the program goes on.
tree=$(mktemp -d)
for i in $(seq 60); do touch "$tree/a-file-with-a-rather-long-name-$i.txt"; done
E2E_PREFIX="ulimit -f 1; " restart "QUARVEL_DRIVES=C=$tree" "QUARVEL_LPT1=$tree/printout"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "a-file-with"
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys y
e2e_wait_for "LPT1"
check_contains "the box says why" "$(e2e_screen)" "File too large"
e2e_keys c
e2e_wait_gone "LPT1"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code after the failed printout" "$(e2e_wait_exit)" "0"
rm -rf "$tree"

# A hang-up while the finder is open, with SIGHUP ignored: the program
# notices that its terminal is gone and ends.
E2E_PREFIX="trap '' HUP; " restart
e2e_open_finder
pid=$(e2e_pid)
e2e_tmux kill-server
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  check "the program ends after the hang-up" "running" "ended"
  kill -KILL "$pid"
else
  check "the program ends after the hang-up" "ended" "ended"
fi
e2e_finish
