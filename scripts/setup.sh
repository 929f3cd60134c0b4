#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test.
# Idempotent and silent when everything is already there.
#   scripts/setup.sh [--fuzz]   (--fuzz: also clang and libFuzzer, for scripts/fuzz.sh)
set -euo pipefail

packages=(
  cmake g++ make pkg-config libgtest-dev
  libsfml-dev libgme-dev zlib1g-dev libpng-dev libsndfile1-dev libgl1-mesa-dev libglu1-mesa-dev
  libx11-dev libxtst-dev mesa-utils xvfb xauth xdotool x11-apps x11-utils imagemagick sox gdb
  time
)
[ "${1:-}" = --fuzz ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
