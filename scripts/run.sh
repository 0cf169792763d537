#!/usr/bin/env bash
# Installs the dependencies, builds the program (not the tests), and starts Quorvix in the
# terminal in a working folder (~/quorvix-work by default) that holds the bundled example data.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/quorvix ] || echo "Building Quorvix for the first time; this takes a few minutes ..."
bash scripts/build.sh quorvix
work="${QUORVIX_WORK:-$HOME/quorvix-work}"
mkdir -p "$work"
for f in share/quorvix/example.dat; do
  [ -e "$f" ] && [ ! -e "$work/$(basename "$f")" ] && cp "$f" "$work/"
done
repo="$PWD"
export QUORVIX_DATA="$repo/share/quorvix"
cd "$work"
exec "$repo/build/quorvix" "$@"
