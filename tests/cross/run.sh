#!/usr/bin/env bash
# Runs a check of the arm64 package (built by package.sh into WORK) when the
# cross toolchain is there; skipped like the package's build when it cannot be.
# Usage: run.sh SOURCE WORK COMMAND...
set -euo pipefail
source=$1 work=$2
shift 2
source "$source/tests/cross/toolchain.sh"
[ -x "$work/bin/kelmar" ] || { echo "FAIL: no arm64 package in $work (cross.package)" >&2; exit 1; }
exec "$@"
