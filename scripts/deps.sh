#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and play, when any is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev
  libbenchmark-dev libexpat1-dev hershey-fonts-data console-data xvfb xdotool imagemagick x11-utils evilwm
  gettext clang clang-format clang-tidy)
# clang builds the second, warnings-as-errors build of scripts/test; clang-format and clang-tidy
# check the sources (scripts/check-format, scripts/check-tidy). The coverage-guided fuzz build
# (scripts/fuzz) also needs clang's sanitizer runtimes.
if [ "${1:-}" = "--fuzz" ]; then packages+=(libclang-rt-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
