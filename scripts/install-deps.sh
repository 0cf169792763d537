#!/usr/bin/env bash
# Installs what Quorvix needs to build, run and test, from Debian's archive.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev
  libbenchmark-dev clang clang-format hershey-fonts-data console-setup-linux tmux gzip python3
  libsdl2-dev libcairo2-dev xterm xvfb xfonts-base x11-apps netpbm xdotool poppler-utils
  libcli11-dev nlohmann-json3-dev man-db)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
