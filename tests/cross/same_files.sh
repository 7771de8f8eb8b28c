#!/usr/bin/env bash
# The two packages hold the same files, folders and links with the same modes
# and owners; only the programs' sizes may differ. Prints both sizes.
# Usage: same_files.sh DEB DEB
set -euo pipefail
listing() { dpkg-deb -c "$1" | awk '{ $3 = $4 = $5 = ""; print }'; }
if ! diff <(listing "$1") <(listing "$2"); then
  echo "FAIL: $(basename "$1") and $(basename "$2") hold different files" >&2
  exit 1
fi
for deb in "$1" "$2"; do
  echo "$(basename "$(readlink -f "$deb")"): $(stat -L -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
done
echo "PASS: $(dpkg-deb -c "$1" | wc -l) entries alike"
