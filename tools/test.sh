#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/setup.sh" --test build-check -DCMAKE_BUILD_TYPE=Debug -DKELMAR_SANITIZE=ON -DKELMAR_TESTS=ON -DKELMAR_BENCH=ON
cd "$here/build-check"
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --output-on-failure -j"$(nproc)" --timeout 300
"$here/tools/web-test.sh" "$here/build-check"
