#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs each for a while, starting
# from the seeds in tests/fuzz/corpus. A crash, a hang or a sanitizer report
# fails the script and leaves the input in build/fuzz/findings.
#
#   scripts/run-fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 10, all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dump_line body_text heading_dump word_index cross_index key_lists run
  book_text index_page index_table area_dump)
scripts/setup.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGLOSSMILL_FUZZ=ON -DGLOSSMILL_TESTS=OFF \
  -DGLOSSMILL_FRONTEND=OFF >/dev/null
cmake --build build/fuzz

rm -rf build/fuzz/findings
mkdir -p build/fuzz/findings
for target in "${targets[@]}"; do
  # Work on a copy so that the seeds in the repository stay as they are.
  # Absolute paths: the whole-run target works in a folder of its own.
  work=$PWD/build/fuzz/corpus/$target
  rm -rf "$work"
  mkdir -p "$work"
  cp tests/fuzz/corpus/"$target"/* "$work"/
  echo "== fuzz_$target for ${seconds}s"
  build/fuzz/tests/fuzz/fuzz_"$target" "$work" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$PWD"/build/fuzz/findings/"$target"- 2>&1 |
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY' || true
  if ls build/fuzz/findings/"$target"-* >/dev/null 2>&1; then
    echo "fuzz_$target found a failing input:" build/fuzz/findings/"$target"-*
    exit 1
  fi
done
echo "fuzzing found nothing"
