#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest. With
# --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer
# (in build/sanitize); with --thread-sanitize, ThreadSanitizer for the
# converter and the dumper, which read and write on several threads (in
# build/tsan; the front end's own threads are Qt's).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=build/test
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build/sanitize
  flags=(-DGLOSSMILL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
         -DCMAKE_CXX_COMPILER=clang++)
elif [ "${1:-}" = "--thread-sanitize" ]; then
  build=build/tsan
  flags=(-DGLOSSMILL_THREAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
         -DCMAKE_CXX_COMPILER=clang++ -DGLOSSMILL_FRONTEND=OFF)
fi
cmake -S . -B "$build" -G Ninja -DGLOSSMILL_FRONTEND=ON "${flags[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure
