#!/usr/bin/env bash
# Times the front end around a job (bench/frontend_bench.cc): a file
# created in the data folder until it shows in the rows, and a click on
# "実行" until the batch is started.
#
#   bench/run_frontend_bench.sh [ROUNDS]      (default 100)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/bench-frontend -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOSSMILL_FRONTEND=ON >/dev/null
cmake --build build/bench-frontend --target wgmq wgmq_bench
build/bench-frontend/tests/frontend/wgmq_bench build/bench-frontend/frontend/wgmq "${1:-100}"
