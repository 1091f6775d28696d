#!/usr/bin/env bash
# F4 with editors that end in other ways than a plain exit: one that stops
# only itself, one named with shell quoting (its path holds a blank), one
# that fails and one that is killed. The finder always comes back, and says
# how an editor ended when it did not end well.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree"
echo "some text" >"$tree/notes.txt"

# editor NAME BODY: an editor script that notes that it ran, then BODY.
editor() {
  local path="$E2E_TMP/$1"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s"\n%s\n' "$E2E_TMP/args" "$2" >"$path"
  chmod +x "$path"
}

# edit VISUAL: the finder over the tree, the file listed, F4 with VISUAL.
# With job control the program is a job of its own, as from a user's
# shell: a stop can take effect there.
edit() {
  e2e_new_server
  rm -f "$E2E_TMP/args"
  cd "$tree"
  # The pane's shell reads the value once more: quoted for it.
  E2E_PREFIX="set -m; " e2e_start "QUARVEL_DRIVES=C=$tree" "EDITOR=" "VISUAL=$(printf %q "$1")"
  e2e_open_finder
  e2e_keys Enter
  # The search's end ("1", not "1+"): its last word on the status line
  # comes before the editor's.
  e2e_wait_for "# Records:    1 "
  e2e_keys F4  # the list has the focus
}

editor stops 'kill -TSTP $$; echo went-on >> "'"$E2E_TMP"'/args"'
edit "$E2E_TMP/stops"
e2e_wait_for "# Records:    1 "
for _ in $(seq 40); do grep -q went-on "$E2E_TMP/args" 2>/dev/null && break; sleep 0.05; done
check "an editor that stopped itself went on" "$(tail -1 "$E2E_TMP/args" 2>/dev/null)" "went-on"
check_contains "the finder is back" "$(e2e_screen)" "File Mask:"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code after the stopped editor" "$(e2e_wait_exit)" "0"

mkdir -p "$E2E_TMP/my editors"
editor "my editors/ed" 'exit 0'
edit "'$E2E_TMP/my editors/ed' --wait"
e2e_wait_for "# Records:    1 "
for _ in $(seq 40); do [[ -s $E2E_TMP/args ]] && break; sleep 0.05; done
check "a quoted editor got its argument and the file" "$(tr '\n' ' ' <"$E2E_TMP/args")" \
  "--wait $tree/notes.txt "
check "nothing said after a plain end" "$(e2e_row 24 | cut -c1-68)" \
  " F1 Help F2 Save F3 View F4 Edit Ctrl+S Order Ctrl+K Copy Alt-X Exit"

editor fails 'exit 3'
edit "$E2E_TMP/fails"
e2e_wait_for "Editor ended with code 3"
check_contains "the status line says so" "$(e2e_row 24)" "Editor ended with code 3"
e2e_keys Down
e2e_wait_gone "Editor ended"

editor killed 'kill -KILL $$'
edit "$E2E_TMP/killed"
e2e_wait_for "Editor ended by SIGKILL"
check_contains "the finder is whole" "$(e2e_screen)" "# Records:    1 "
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
