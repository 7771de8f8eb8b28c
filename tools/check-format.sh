#!/usr/bin/env bash
# Fails when a line of C++ changed since the base is not laid out as
# .clang-format says, and prints how clang-format would lay it out.
#   check-format.sh [BASE]
# The base is by default the commit that last changed .clang-format: from then
# on every changed line follows it. Only changed lines are looked at (git
# clang-format), so files nobody changed never fail, nor the lines nobody touched
# in a changed file; uncommitted changes count, files git does not track do not.
# In a clone without that history (a shallow one) there is nothing to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git log -1 --format=%H -- .clang-format)}
if [ -z "$base" ] || ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check-format: no base commit in this clone; nothing compared"
  exit 0
fi
if ! changes=$(git clang-format --binary clang-format-14 --extensions cpp,h --diff "$base" -- 2>&1); then
  echo "$changes"
  echo "check-format: git clang-format failed (tools/setup.sh --test installs clang-format)"
  exit 1
fi
case "$changes" in
  diff*)
    echo "$changes"
    short=$(git rev-parse --short "$base")
    echo "check-format: lines changed since $short are not as .clang-format lays them out (above);"
    echo "'git clang-format --binary clang-format-14 $short' formats them"
    exit 1
    ;;
esac
echo "check-format: every C++ line changed since $(git rev-parse --short "$base") is formatted"
