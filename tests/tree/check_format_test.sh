#!/usr/bin/env bash
# tools/check-format.sh in a scratch clone of this repository, from a base made
# there: it passes with nothing changed, fails naming the file for a badly laid
# out line changed since the base (uncommitted or committed), passes once git
# clang-format has laid it out, passes when the base comes after the line, and
# in a shallow clone checks what is not committed.
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Not from a git checkout (a source archive, perhaps unpacked inside another checkout):
# nothing to check (ctest counts it skipped).
[ "$(git -C "$repo" rev-parse --show-toplevel 2>/dev/null)" = "$repo" ] || { echo "not a git checkout"; exit 77; }
git clone -q "$repo" "$work/clone" || fail "cannot clone $repo"
cd "$work/clone" || exit 1
git config user.email test@example.org
git config user.name test
check=tools/check-format.sh
cp "$repo/$check" "$repo/.clang-format" .   # as they are now, committed or not
mv check-format.sh "$check"
echo "# base" >>.clang-format
git commit -qam "base"
bash "$check" >out.txt 2>&1 || fail "nothing changed since the base: $(cat out.txt)"

printf 'int   Sloppy( ) {return 1;}\n' >>cli/null_main.cpp
bash "$check" >out.txt 2>&1 && fail "a badly laid out line passed"
grep -q 'cli/null_main.cpp' out.txt || fail "the report does not name the file: $(cat out.txt)"
git commit -qam "sloppy"
bash "$check" >/dev/null 2>&1 && fail "a badly laid out committed line passed"
git clang-format -q --binary clang-format-14 HEAD~1 >/dev/null 2>&1
bash "$check" >out.txt 2>&1 || fail "the line laid out by git clang-format still fails: $(cat out.txt)"

# A later base: the sloppy line is nobody's change any more.
git checkout -q cli/null_main.cpp
echo "# later" >>.clang-format
git commit -qam "later base"
bash "$check" >out.txt 2>&1 || fail "a line changed before the base failed: $(cat out.txt)"

git clone -q --depth 1 "file://$work/clone" "$work/shallow" || fail "cannot make a shallow clone"
cd "$work/shallow" || exit 1
bash "$check" >out.txt 2>&1 || fail "a shallow clone with nothing changed failed: $(cat out.txt)"
printf 'int   Sloppy( ) {return 1;}\n' >>cli/null_main.cpp
bash "$check" >out.txt 2>&1 && fail "a badly laid out line passed in a shallow clone"
echo "check-format: passes, fails naming the file, passes once formatted, keeps to its base, works shallow"
