#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build Quarvel, and with
# --tests what its tests, its format check and its benchmarks need as well.
# Only missing packages are installed, so a ready machine is left alone
# (and needs no package index).
set -euo pipefail

# What building the program (and installing it) needs.
packages=(g++ cmake ninja-build pkg-config make libncurses-dev libre2-dev)
# What `make test`, `make format` and `make bench` need on top; the tests
# also read the man page the way users do.
if [[ ${1:-} == --tests ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux locales clang-format git man-db)
  # clang-tidy checks the sources; clang with its runtime builds the fuzz
  # targets (libFuzzer).
  packages+=(clang-tidy clang libclang-rt-dev)
  # The shells whose completions are made and installed: each loads its file
  # in the tests.
  packages+=(bash-completion zsh fish)
  # The index's benchmark measures itself against plocate and its updatedb.
  packages+=(plocate)
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$pkg")
  fi
done

# Another package manager (an upgrade run by the system, another apt-get)
# may hold the package lock: wait for it up to this many seconds, then say
# so plainly.
lock_seconds=${QUARVEL_APT_LOCK_SECONDS:-120}

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

lock_held() {
  echo "Another package manager has held the package lock for ${lock_seconds} seconds," >&2
  echo "so the packages Quarvel needs were not installed: ${missing[*]}" >&2
  echo "Run this again once it has finished (ps -C apt-get,apt,dpkg,unattended-upgr)." >&2
  exit 100
}

# Runs apt-get, which waits for the dpkg lock itself; the lock of the package
# lists, which `apt-get update` takes, it may not wait for, so that is tried
# again until the time is up. Fails with apt-get's code otherwise.
run_apt_get() {
  local deadline=$((SECONDS + lock_seconds)) errors status
  errors=$(mktemp)
  while true; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive \
      apt-get -o "DPkg::Lock::Timeout=${lock_seconds}" "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if ((status == 0)); then
      rm -f "$errors"
      return 0
    fi
    if ! grep -q "Could not get lock" "$errors"; then
      rm -f "$errors"
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      rm -f "$errors"
      lock_held
    fi
    sleep 2
  done
}

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  run_apt_get update -qq
  run_apt_get install -y -qq "${missing[@]}"
fi
