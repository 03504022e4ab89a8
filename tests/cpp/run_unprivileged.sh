#!/usr/bin/env bash
# Runs a test binary as an ordinary user (nobody), so that the cases that need file permissions
# to bind run for real when the suite runs as root. The binary is copied into a folder that user
# can reach, wherever the build lives.
set -euo pipefail
bin=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$bin" "$@"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$bin" "$dir/test"
chmod 755 "$dir/test"
mkdir "$dir/tmp"
chown 65534:65534 "$dir/tmp"
cd "$dir"
TMPDIR="$dir/tmp" HOME="$dir/tmp" setpriv --reuid=65534 --regid=65534 --clear-groups -- "$dir/test" "$@"
