#!/usr/bin/env bash
# Cross-builds the arm64 package with tools/package.sh into WORK/build and
# unpacks it into WORK/root (tests/package/build.sh), then makes WORK/bin/kelmar
# and WORK/bin/kelmar-replay, which run its programs under qemu.
# Usage: package.sh SOURCE WORK
set -euo pipefail
source=$1 work=$(realpath -m "$2")
source "$source/tests/cross/toolchain.sh"
SECONDS=0
bash "$source/tests/package/build.sh" "$source" "$work" arm64
echo "arm64 package built in ${SECONDS} s: $(stat -c %s "$(readlink -f "$work/kelmar.deb")") bytes"
mkdir -p "$work/bin"
for program in kelmar kelmar-replay; do
  printf '#!/bin/sh\nexec %s %s "$@"\n' "${arm64_emulator[*]}" "$work/root/usr/lib/games/kelmar/$program" \
    >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
