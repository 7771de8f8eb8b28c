#!/usr/bin/env bash
# Installs what building for arm64 on this machine needs (Debian 12): the arm64
# architecture in dpkg, the cross compiler, qemu's user-mode emulator and the
# arm64 builds of the libraries the game links. Does nothing when all of it is
# there. Before installing it asks apt for its plan and refuses a plan that
# would remove or downgrade a package already installed (multiarch -dev
# packages share files, so their versions must match the native ones).
# Exit status: 0 ready, 1 failed, 3 the parts cannot be installed here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
packages=(crossbuild-essential-arm64 qemu-user-static dpkg-dev file
          libsdl2-dev:arm64 libfreetype-dev:arm64 libfontconfig-dev:arm64)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
  # Without a terminal (a test run) sudo could only ask for a password no one types.
  if [ ! -t 0 ] && ! sudo -n true 2>/dev/null; then
    echo "cross-setup: ${missing[*]} not installed, and installing needs root or sudo without a password" >&2
    exit 3
  fi
fi
apt_wait=(-o DPkg::Lock::Timeout=600)   # another install may hold the lock
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  $sudo dpkg --add-architecture arm64
fi
$sudo apt-get "${apt_wait[@]}" update -qq

# apt-get -s prints "Remv NAME [VERSION]" for removals and "Inst NAME [OLD] (NEW ...)"
# for a package it replaces.
if ! plan=$(apt-get -s install --no-install-recommends "${missing[@]}" 2>&1); then
  echo "cross-setup: apt cannot install ${missing[*]}:" >&2
  echo "$plan" | tail -n 5 >&2
  exit 3
fi
refused=$(echo "$plan" | sed -n 's/^Remv \([^ ]*\).*/removes \1/p')
while read -r name old new; do
  dpkg --compare-versions "$new" lt "$old" && refused+=$'\n'"downgrades $name from $old to $new"
done < <(echo "$plan" | sed -n 's/^Inst \([^ ]*\) \[\([^]]*\)\] (\([^ ]*\) .*/\1 \2 \3/p')
refused=$(echo "$refused" | sed '/^$/d')
if [ -n "$refused" ]; then
  echo "cross-setup: installing ${missing[*]} would change installed packages; not done:" >&2
  echo "$refused" | sed 's/^/  /' >&2
  exit 3
fi
"$here/tools/install-packages.sh" "${missing[@]}"
