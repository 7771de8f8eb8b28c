#!/usr/bin/env bash
# Unpacks Debian's source package PACKAGE (at the version of the installed
# binary package MATCH when one is given) into FOLDER, adding the archive's
# source entries (deb-src) first when apt has none. Prints the source folder.
#   debian-source.sh PACKAGE FOLDER [MATCH]
set -euo pipefail
package=$1 folder=$2 match=${3:-}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_wait=(-o DPkg::Lock::Timeout=600)   # another install may hold the lock

mkdir -p "$folder"
cd "$folder"
if ! ls -d "$package"-*/ >/dev/null 2>&1; then
  # The source package comes from the same archive the machine installs from.
  if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    echo "Adding the archive's source entries (deb-src)" >&2
    entries=$(mktemp -d)
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' "$f"
      echo
    done > "$entries"/kelmar-deb-src.sources
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$entries"/kelmar-deb-src.list
      $sudo install -m 644 "$entries"/kelmar-deb-src.list /etc/apt/sources.list.d/kelmar-deb-src.list
    fi
    if [ -s "$entries"/kelmar-deb-src.sources ]; then
      $sudo install -m 644 "$entries"/kelmar-deb-src.sources /etc/apt/sources.list.d/kelmar-deb-src.sources
    fi
    $sudo apt-get "${apt_wait[@]}" update -qq
  fi
  version=""
  [ -n "$match" ] && version=$(dpkg-query -W -f='${source:Version}' "$match" 2>/dev/null || true)
  apt-get source -qq "$package${version:+=$version}" >/dev/null 2>&1 || apt-get source -qq "$package" >/dev/null
fi
cd "$(ls -d "$package"-*/ | head -n 1)" && pwd
