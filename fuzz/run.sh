#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for TIME seconds, starting from the seed corpus. Fails when a
# target crashes, leaks, times out, runs out of memory or finds a property
# violated; the input that did it is left in BUILD/artifacts/<target>/.
#
#   fuzz/run.sh TIME [TARGET...]      (default: every target, one after another)
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_WORKERS (processes per
# target sharing one corpus, default 1), FUZZ_SKIP_BUILD=1 to use the built targets.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh TIME [TARGET...]" >&2
  exit 2
fi
time_per_target=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_read fuzz_round_trip fuzz_file fuzz_parallel)
build=${FUZZ_BUILD_DIR:-build-fuzz}
workers=${FUZZ_WORKERS:-1}

if [ "${FUZZ_SKIP_BUILD:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELTAG_WERROR=ON \
    -DORVELTAG_BUILD_FUZZ=ON -DORVELTAG_BUILD_TESTS=OFF -DORVELTAG_BUILD_TOOLS=OFF \
    -DORVELTAG_BUILD_EXAMPLES=OFF -DORVELTAG_SANITIZE=address,undefined >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target/
  logs=$build/logs
  mkdir -p "$corpus" "$artifacts" "$logs"
  pids=()
  for ((worker = 1; worker <= workers; ++worker)); do
    "$build/fuzz/$target" -max_total_time="$time_per_target" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "fuzz/corpus/$target" \
      >"$logs/$target-$worker.log" 2>&1 &
    pids+=($!)
  done
  for ((worker = 1; worker <= workers; ++worker)); do
    log=$logs/$target-$worker.log
    if wait "${pids[worker - 1]}"; then
      echo "$target ($worker): $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
      grep -E '^stat::number_of_executed_units' "$log" || true
    else
      status=1
      echo "$target ($worker): FAILED, see $log; artifacts in $artifacts" >&2
      tail -n 40 "$log" >&2
    fi
  done
  echo "$target: corpus of $(find "$corpus" -type f | wc -l) inputs"
done
exit $status
