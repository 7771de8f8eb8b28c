#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (build-check/), and optimised
# as players get it (build-release/); then runs each fuzz target for a short
# while under libFuzzer (build-fuzz/, clang). The browser build is checked
# after the sanitized suite (tools/web-test.sh), then the SDL device's threads
# under ThreadSanitizer (build-tsan/), the Windows build under Wine
# after the optimised one (tools/windows-test.sh, the label wine), and the
# arm64 build under qemu within the optimised one (the label cross). The
# optimised suite also builds the Debian packages (amd64 and arm64) once more
# with another folder, user, umask, clock and time zone, and compares them
# byte for byte with its first build (package.reproducible, cross.reproducible). The
# layout of the changed C++ lines is checked once the packages are there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$here/tools/setup.sh" --test build-check -DCMAKE_BUILD_TYPE=Debug -DKELMAR_SANITIZE=ON -DKELMAR_TESTS=ON -DKELMAR_BENCH=ON
# The C++ lines changed since .clang-format last changed are laid out as it says.
"$here/tools/check-format.sh"
(cd "$here/build-check" &&
  ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs" --timeout 300 -LE wine)
"$here/tools/web-test.sh" "$here/build-check"

# The presenter's threads under ThreadSanitizer (build-tsan/): only the game and the SDL
# device's test programs are built, and only their tests run (the real windows among them).
tsan_targets=(kelmar window_shot_check window_device_test window_present_test)
cmake -S "$here" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DKELMAR_SANITIZE_THREAD=ON \
  -DKELMAR_TESTS=ON -DKELMAR_BENCH=OFF >/dev/null
cmake --build "$here/build-tsan" -j"$jobs" --target "${tsan_targets[@]}"
(cd "$here/build-tsan" &&
  TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 300 -R '^window\.')

"$here/tools/setup.sh" --test build-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=ON -DKELMAR_BENCH=OFF
# The arm64 checks (label cross) skip themselves where the cross toolchain cannot be
# installed; here it must be.
"$here/tools/cross-setup.sh"
(cd "$here/build-release" && ctest --output-on-failure -j"$jobs" --timeout 300 -LE wine)
"$here/tools/windows-test.sh" "$here/build-release"

fuzz_targets=(fuzz_bitmap fuzz_bitmap_size fuzz_palette fuzz_wave fuzz_script)
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELMAR_FUZZ=ON -DKELMAR_TESTS=ON -DKELMAR_BENCH=OFF >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target "${fuzz_targets[@]}"
bash "$here/tests/fuzz/run.sh" "$here/build-fuzz" 12
