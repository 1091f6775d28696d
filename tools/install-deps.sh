#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Quarvel.
# Only missing packages are installed, so a ready machine is left alone.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config make libncurses-dev libgtest-dev
          libgmock-dev libbenchmark-dev libre2-dev tmux locales clang-format git)
# The tests also read the man page the way users do.
if [[ ${1:-} == --tests ]]; then
  packages+=(man-db)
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
