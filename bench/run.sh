#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmark (Release, shared library) and runs it.
#   bench/run.sh [--quick | --instructions | --threads] [--no-build] [BUILD_DIR]
# Full run: 20 MB corpora of every kind, 5 timed runs per operation and one in
# a fresh process, hostile rows at full size. --quick: 2 MB corpora, 1 timed
# run, hostile rows at 1/20 size (the CI run). --instructions: instructions
# per MB of every operation of every library on the 20 MB records corpus, its
# Shift_JIS twin, the attribute-dense and the deep shapes, counted by
# cachegrind, and no timing (bench/instructions.sh).
# --threads: the reads of the 20 MB and 200 MB records corpus and its Shift_JIS
# twin by every library, and by OrvelTag with 2, 4 and 8 threads, timed with the
# wall clock.
# BUILD_DIR defaults to build-bench at the top of the repository. Corpora,
# written files and results go to BUILD_DIR/bench-out; the results also to the
# terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=full
build=1
build_dir=""
for arg in "$@"; do
  case "$arg" in
    --quick) mode=quick ;;
    --instructions) mode=instructions ;;
    --threads) mode=threads ;;
    --no-build) build=0 ;;
    -*) echo "usage: bench/run.sh [--quick | --instructions | --threads] [--no-build] [BUILD_DIR]" >&2; exit 2 ;;
    *) build_dir=$arg ;;
  esac
done
build_dir=${build_dir:-$root/build-bench}

if [ "$build" = 1 ]; then
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DORVELTAG_BUILD_BENCH=ON -DORVELTAG_BUILD_TESTS=OFF -DORVELTAG_BUILD_EXAMPLES=OFF \
    -DORVELTAG_BUILD_TOOLS=OFF >/dev/null
  cmake --build "$build_dir" --target orveltag_bench make_corpus -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" >/dev/null
fi

kinds=(records records-sjis longtext manyattr deep)
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
case "$mode" in
  quick) size=2M options=(--reps 1 --hostile-scale 0.05 --jobs "$jobs") ;;
  full) size=20M options=(--reps 5 --hostile-scale 1 --jobs "$jobs") ;;
  instructions)
    size=20M kinds=(records records-sjis manyattr deep)
    options=(--instructions --no-timing --hostile-scale 0 --jobs "$jobs") ;;
  threads)
    size="20M 200M" kinds=(records records-sjis)
    options=(--threads --wall-clock --ops ReadString,ReadFile --reps 5 --hostile-scale 0) ;;
esac
out=$build_dir/bench-out
mkdir -p "$out"
corpora=()
for each_size in $size; do
  for kind in "${kinds[@]}"; do
    file=$out/$kind-$each_size.xml
    [ -s "$file" ] || "$build_dir/bench/make_corpus" "$kind" "$each_size" "$file" >/dev/null
    corpora+=("$file")
  done
done

library_state=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain -- include platform frame tree document parser writer factory 2>/dev/null)" ]; then
  library_state="$library_state with uncommitted library changes"
fi
{
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg); $(c++ --version | head -n 1)."
  echo "Library: commit $library_state; $mode run."
  echo
  "$build_dir/bench/orveltag_bench" "${options[@]}" --out-dir "$out" "${corpora[@]}"
} | tee "$out/results-$mode.md"
