#!/usr/bin/env bash
# Help as a user finds it: --help, -h and --version on the command line, and
# F1 in the program, beside the windows or above the finder, scrolled and
# closed, with the status line left as it is.
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(quarvel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

help=$("$QUARVEL_BIN" --help; echo "code=$?")
check_contains "--help ends with 0" "$help" "code=0"
check "-h is --help" "$("$QUARVEL_BIN" -h; echo "code=$?")" "$help"
check "--help starts with the summary" "${help%%$'\n'*}" \
  "quarvel - a full-screen, text-mode file finder for the terminal"
for word in "Usage: quarvel [--no-index] [MASK]" "quarvel --list [--no-index] [-0] [--containing TEXT]" \
  "[--exclude MASKS] [--max-depth N]" "[--one-file-system]" "quarvel -h | --help | --version" \
  F1 F10 Alt+X Alt+F3 F3 F4 \
  QUARVEL_DRIVES QUARVEL_HEAP QUARVEL_LPT1 COMSPEC "VISUAL, EDITOR"; do
  check_contains "--help names $word" "$help" "$word"
done
check "--version is the project's" "$("$QUARVEL_BIN" --version)" "quarvel $version"
out=$("$QUARVEL_BIN" --bogus 2>&1; echo "code=$?")
check_contains "an unknown option is refused" "$out" "code=1"

# The text of screen row N inside the help window (columns 8 to 70).
help_text() { local row; row=$(e2e_row "$1"); echo "${row:8:63}"; }

e2e_start
status=$(e2e_row 24)
status=${status:0:60}  # the free memory at its end changes
e2e_keys F1
e2e_wait_for "═ Help ═"
# The window stands at columns 7 to 72, rows 2 to 22.
check "the help opens at its top" "$(help_text 3)" " Description$(printf '%51s' '')"
row=$(e2e_row 24)
check "the status line stays" "${row:0:60}" "$status"
e2e_keys End
e2e_wait_for "VISUAL, EDITOR"
e2e_keys Home
e2e_wait_for "Description"
# The wheel over the text moves it by three lines.
line4=$(help_text 7)
e2e_tmux send-keys -l $'\e[<65;40;10M'
for ((i = 0; i < 40; i++)); do [[ $(help_text 4) == "$line4" ]] && break; sleep 0.05; done
check "the wheel scrolls three lines" "$(help_text 4)" "$line4"
e2e_click 10 2
e2e_wait_gone "═ Help ═"
e2e_keys F1
e2e_wait_for "═ Help ═"
e2e_keys Escape
e2e_wait_gone "═ Help ═"

# Inside the finder the help runs above it; Alt+F3 gives the finder back.
e2e_open_finder
e2e_keys F1
e2e_wait_for "═ Help ═"
e2e_keys M-F3
e2e_wait_gone "═ Help ═"
check_contains "the finder is back" "$(e2e_screen)" "File Mask:"
e2e_keys Escape
e2e_wait_gone "File Mask:"

# With a help window open on the desktop, F1 in the finder still gives a
# help that takes the keys above the finder, not the one behind it.
e2e_keys F1
e2e_wait_for "═ Help ═"
e2e_open_finder
e2e_keys F1
for ((i = 0; i < 40; i++)); do [[ $(e2e_row 2) == *"╔═[■]"*" Help "* ]] && break; sleep 0.05; done
check_contains "an active help above the finder" "$(e2e_row 2)" "╔═[■]═"
e2e_keys Down
e2e_wait_gone "Description"
e2e_keys Escape
for ((i = 0; i < 40; i++)); do [[ $(e2e_row 5) == *"╔═[■]"* ]] && break; sleep 0.05; done
check_contains "the finder is back in front and active" "$(e2e_row 5)" "╔═[■]═"
e2e_keys Escape
e2e_wait_gone "File Mask:"
check_contains "the help behind it is still open" "$(e2e_row 2)" " Help "
check_contains "at its top" "$(e2e_screen)" "Description"
e2e_keys Escape
e2e_wait_gone "═ Help ═"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_finish
