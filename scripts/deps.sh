#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
# `deps.sh fuzz` adds clang and its sanitizer and libFuzzer runtimes for bench/fuzz.sh.
set -euo pipefail
pkgs=(g++ cmake make python3 python3-dev python3-pytest libboost-python-dev googletest libgtest-dev)
[ "${1:-}" = fuzz ] && pkgs+=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
