# Helpers for the end-to-end tests: the real program in a tmux pane.
# Each test sources this file; every test gets its own tmux server.

set -euo pipefail

# The screen holds more than ASCII: text is measured in characters only in
# a UTF-8 locale, whatever the caller's environment (CI may set none).
export LC_ALL=C.UTF-8 LANG=C.UTF-8

QUARVEL_BIN=${QUARVEL_BIN:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/bin/quarvel}
E2E_SOCKET="quarvel-e2e-$$-$RANDOM"
E2E_TMP=$(mktemp -d)
E2E_FAILED=0

E2E_SOCKETS=()
# Directories made elsewhere than in $E2E_TMP, to go at the end too.
E2E_DIRS=()

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

# Every server a test started goes, not only the last one.
e2e_cleanup() {
  local socket
  for socket in "${E2E_SOCKETS[@]}" "$E2E_SOCKET"; do
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  done
  rm -rf "$E2E_TMP" "${E2E_DIRS[@]}"
}

# e2e_new_server: the current server goes and the next start gets a server
# of its own; a server killed and started again on one socket at once can
# race tmux's own exit.
e2e_new_server() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_SOCKET="quarvel-e2e-$$-$RANDOM$RANDOM"
  rm -f "$E2E_TMP/exit"
}
trap e2e_cleanup EXIT

# e2e_start [WIDTH HEIGHT] [ENV=VALUE...]: starts the program in a new pane.
# The program's exit code lands in $E2E_TMP/exit when it ends. E2E_PREFIX,
# when set, holds shell commands run in the pane just before the program
# ("ulimit -f 1; "); E2E_ARGS its arguments, quoted for that shell.
e2e_start() {
  local width=80 height=25
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then width=$1 height=$2; shift 2; fi
  # The mask history goes to the test's own state directory, never the user's.
  local envs=("TERM=xterm-256color" "LANG=C.UTF-8" "LC_ALL=C.UTF-8"
              "XDG_STATE_HOME=$E2E_TMP/state" "$@")
  E2E_SOCKETS+=("$E2E_SOCKET")
  e2e_tmux -f /dev/null new-session -d -x "$width" -y "$height" \
    "${E2E_PREFIX:-}env ${envs[*]} '$QUARVEL_BIN' ${E2E_ARGS:-}; echo \$? > '$E2E_TMP/exit'; sleep 600"
  e2e_tmux set-option -g status off >/dev/null
  e2e_wait_for "Alt-X" 10
}

# e2e_big_dir: sets E2E_BIG to a directory for a big tree, in memory where
# there is room (such a tree is slow to remove from a disk).
e2e_big_dir() {
  E2E_BIG=$E2E_TMP
  if [[ -w /dev/shm ]]; then
    E2E_BIG=$(mktemp -d /dev/shm/quarvel-e2e-XXXXXX)
    E2E_DIRS+=("$E2E_BIG")
  fi
}

# e2e_deep_tree DIR LEVELS EVERY NAME [BOTTOM]: a chain of LEVELS directories
# "d" below DIR, with a file NAME in every EVERY-th one ("%d" in NAME stands
# for its level) and a file BOTTOM in the last. No path that long can be
# named: the tree is made one level at a time. Every directory gets the same
# date and time, so that their "." entries do not change order when the
# making of the tree runs over the turn of a minute.
e2e_deep_tree() {
  perl -e 'my ($dir, $levels, $every, $name, $bottom) = @ARGV;
    chdir $dir or die;
    for my $i (1 .. $levels) {
      if ($i % $every == 0) { open(my $f, ">", sprintf($name, $i)) or die; close $f }
      mkdir "d" or die; chdir "d" or die }
    if (defined $bottom) { open(my $f, ">", $bottom) or die; close $f }
    my $when = 1614834368;
    chdir $dir or die;
    for my $i (1 .. $levels) { utime($when, $when, "d") or die; chdir "d" or die }' "$@"
}

# The pane's text, one line per row.
e2e_screen() { e2e_tmux capture-pane -p; }
# Row N (from 0) of the pane.
e2e_row() { e2e_screen | sed -n "$(($1 + 1))p"; }

e2e_keys() { e2e_tmux send-keys "$@"; }
# Types text literally.
e2e_type() { e2e_tmux send-keys -l "$1"; }

# A left click at column X, row Y (from 0), as an xterm SGR mouse report.
e2e_click() {
  local x=$(($1 + 1)) y=$(($2 + 1))
  e2e_tmux send-keys -l $'\e'"[<0;${x};${y}M"
  e2e_tmux send-keys -l $'\e'"[<0;${x};${y}m"
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows on the screen.
e2e_wait_for() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  e2e_screen >&2
  return 1
}

# e2e_wait_gone TEXT [SECONDS]
e2e_wait_gone() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "still on the screen: $text" >&2
  e2e_screen >&2
  return 1
}

# e2e_wait_exit [SECONDS]: waits for the program to end; prints its code.
e2e_wait_exit() {
  local limit=${1:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if [[ -s $E2E_TMP/exit ]]; then cat "$E2E_TMP/exit"; return 0; fi
    sleep 0.05
  done
  echo "program did not end" >&2
  return 1
}

# e2e_open_finder: File, Find File...; waits for its dialog.
e2e_open_finder() {
  e2e_keys M-f
  e2e_wait_for "Find File..."
  e2e_keys Enter
  e2e_wait_for "File Mask:"
}
# The counter of the Find File dialog (row 17, columns 52 to 67 of 80x25).
e2e_counter() { local row; row=$(e2e_row 17); echo "${row:52:16}"; }

# The program's process id.
e2e_pid() { pgrep -P "$(e2e_tmux display -p '#{pane_pid}')" -x quarvel; }

# "ALTERNATE MOUSE" of the pane: "0 0" once the terminal is back in its
# normal mode (main screen, no mouse reporting).
e2e_modes() { e2e_tmux display -p '#{alternate_on} #{mouse_any_flag}'; }

# check NAME ACTUAL EXPECTED
check() {
  if [[ $2 == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    echo "  expected: [$3]"
    echo "  actual:   [$2]"
    E2E_FAILED=1
  fi
}

# check_contains NAME HAYSTACK NEEDLE
check_contains() {
  if [[ $2 == *"$3"* ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (no [$3])"
    echo "$2"
    E2E_FAILED=1
  fi
}

e2e_finish() { exit "$E2E_FAILED"; }
