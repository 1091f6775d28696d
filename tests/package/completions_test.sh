#!/usr/bin/env bash
# Each shell finds the completion file that `cmake --install` put where its
# own packages put theirs, loads it as it loads theirs, and completes
# `quarvel --con` to `--containing` (and a value's words, and the masks'
# files). A shell that is not installed is skipped and said so (77 when
# nothing failed).
# Usage: completions_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
socket="quarvel-completions-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
failed=0 skipped=0
check() { # NAME ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then echo "ok: $1"; else
    printf 'FAIL: %s\n  expected: [%s]\n  actual:   [%s]\n' "$1" "$3" "$2"
    failed=1
  fi
}
skip() { echo "skipped: $1"; skipped=1; }

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/log"
share=$tmp/root/usr/share
mkdir -p "$tmp/home" "$tmp/masks/sub"
touch "$tmp/masks/notes.txt"

# bash: bash-completion's loader finds it through XDG_DATA_DIRS, as it
# finds the files of /usr/share/bash-completion/completions.
loader=/usr/share/bash-completion/bash_completion
if ! command -v bash >/dev/null || [[ ! -r $loader ]]; then
  skip "bash-completion is not installed"
else
  complete_bash() { # WORDS...: what bash offers for the last word
    HOME=$tmp/home XDG_DATA_DIRS=$share:/usr/share bash --norc --noprofile -c '
      source "$1"; shift
      __load_completion quarvel || { echo "not loaded"; exit; }
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      fn=$(complete -p quarvel | sed -n "s/.*-F \([^ ]*\).*/\1/p")
      "$fn" quarvel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' bash "$loader" "$@"
  }
  check "bash: --con" "$(complete_bash quarvel --con)" "--containing"
  check "bash: --kind's words" "$(complete_bash quarvel --list --kind '')" "dir
file"
  check "bash: --order=n" "$(complete_bash quarvel --list --order = n)" "name
newest"
  check "bash: the mask's files" "$(cd "$tmp/masks" && complete_bash quarvel --list no)" "notes.txt"
fi

# fish: its vendor completions, found through XDG_DATA_DIRS for a command
# on the PATH (a HOME of its own keeps a user's configuration out);
# complete -C asks fish's own completion of a command line.
if ! command -v fish >/dev/null; then
  skip "fish is not installed"
else
  complete_fish() { # LINE
    PATH=$tmp/root/usr/bin:$PATH HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home \
      XDG_DATA_DIRS=$share:/usr/share fish -c "complete -C '$1'" | cut -f1 | sort
  }
  check "fish: --con" "$(complete_fish 'quarvel --con')" "--containing"
  check "fish: --kind's words" "$(complete_fish 'quarvel --list --kind ')" "dir
file"
fi

# zsh: its vendor completions in the fpath, loaded by compinit, and Tab
# pressed in an interactive shell in tmux.
if ! command -v zsh >/dev/null || ! command -v tmux >/dev/null; then
  skip "zsh or tmux is not installed"
else
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 10 \
    "env -i HOME=$tmp/home TERM=xterm PS1='> ' zsh -f -i"
  tmux -L "$socket" send-keys "fpath=($share/zsh/vendor-completions \$fpath); autoload -U compinit; compinit -u -D; clear" Enter
  tmux -L "$socket" send-keys "quarvel --con" Tab
  seen=""
  for _ in $(seq 100); do
    seen=$(tmux -L "$socket" capture-pane -p | grep -m1 'quarvel --' || true)
    [[ $seen == *--containing* ]] && break
    sleep 0.1
  done
  check "zsh: --con" "${seen% }" "> quarvel --containing="
  # A value's words, listed below the line.
  tmux -L "$socket" send-keys C-u "clear" Enter
  tmux -L "$socket" send-keys "quarvel --list --kind=" Tab
  seen=""
  for _ in $(seq 100); do
    seen=$(tmux -L "$socket" capture-pane -p | grep -m1 -E '^dir +file *$' || true)
    [[ -n $seen ]] && break
    sleep 0.1
  done
  check "zsh: --kind's words" "$(tr -s ' ' <<<"${seen% }")" "dir file"
fi

if ((failed)); then exit 1; fi
if ((skipped)); then exit 77; fi
exit 0
