#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev libglm-dev
  nlohmann-json3-dev libstb-dev libfmt-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the window tests
  libgl1-mesa-dri xvfb xauth x11-utils xdotool imagemagick openbox
  # the fuzzers (clang's libFuzzer), the format check and the static checks
  clang libclang-rt-14-dev clang-format clang-tidy
)
if [[ "${1:-}" == "--runtime" ]]; then
  # What ./run.sh needs: no test tools.
  packages=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev
            libglm-dev nlohmann-json3-dev libstb-dev libfmt-dev fonts-dejavu-core libgl1-mesa-dri
            libgtest-dev libgmock-dev libbenchmark-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing Debian packages: ${missing[*]}. Install them as root (there is no sudo here)." >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
