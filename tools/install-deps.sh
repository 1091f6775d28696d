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
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
