#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The compile cost of one host file: orveltag_host.cpp against <OrvelTag.hpp>
# and pugixml_host.cpp, which does the same work, against <pugixml.hpp>. Prints
# the median CPU time (user + system, bash's time: milliseconds) of RUNS
# compiles of each with `-std=c++17 -O0 -c` and `-O2 -c`, and their ratio. The
# two files are compiled by turns, so that a change in the machine's load
# falls on both.
#   bench/compile_cost/measure.sh [BUILD_DIR [RUNS]]   (default: build, 5; BUILD_DIR holds include/OrvelTagVersion.h)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
cxx=${CXX:-g++}
includes=(-I"$root/include" -I"$root/platform" -I"$build/include")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The CPU seconds of one compile.
seconds() {
  local TIMEFORMAT='%3U %3S'
  { time "$cxx" -std=c++17 "$1" -c "${includes[@]}" "$2" -o "$out/probe.o" >/dev/null; } 2>&1 |
    awk 'END { printf "%.3f\n", $1 + $2 }'
}

median() {
  sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

printf '%-4s %10s %10s %7s\n' level OrvelTag pugixml ratio
for level in -O0 -O2; do
  orvel=()
  pugi=()
  for ((i = 0; i < runs; ++i)); do
    orvel+=("$(seconds "$level" "$here/orveltag_host.cpp")")
    pugi+=("$(seconds "$level" "$here/pugixml_host.cpp")")
  done
  o=$(printf '%s\n' "${orvel[@]}" | median)
  p=$(printf '%s\n' "${pugi[@]}" | median)
  awk -v l="$level" -v o="$o" -v p="$p" 'BEGIN { printf "%-4s %9.3fs %9.3fs %6.2fx\n", l, o, p, o / p }'
done
