#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Velmara needs to build, test and run. Idempotent.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-dev libx11-dev xvfb xauth xdotool imagemagick
          fonts-dejavu-core desktop-file-utils liblo-dev python3
          libcairo2-dev libpango1.0-dev libglib2.0-dev openbox libedf-dev python3-numpy python3-pandas
          python3-mne python3-pytest python3-matplotlib libglm-dev libgl-dev libgl1-mesa-dri
          libwxgtk-gl3.2-1 help2man)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    SUDO=(sudo)
  else
    echo "error: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
   ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi
