#!/usr/bin/env bash
# The compile cost of one host file: orveltag_host.cpp against <OrvelTag.hpp>
# and pugixml_host.cpp, which does the same work, against <pugixml.hpp>. Prints
# the median CPU time (user + system) of RUNS compiles of each with
# `-std=c++17 -O0 -c` and `-O2 -c`, and their ratio.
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

# The median CPU seconds of RUNS compiles of one file (bash's time: milliseconds).
median_seconds() {
  local level=$1 source=$2 times=() TIMEFORMAT='%3U %3S'
  for ((i = 0; i < runs; ++i)); do
    times+=("$( { time "$cxx" -std=c++17 "$level" -c "${includes[@]}" "$source" -o "$out/probe.o" >/dev/null; } \
      2>&1 | awk 'END { printf "%.3f", $1 + $2 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

printf '%-4s %10s %10s %7s\n' level OrvelTag pugixml ratio
for level in -O0 -O2; do
  orvel=$(median_seconds "$level" "$here/orveltag_host.cpp")
  pugi=$(median_seconds "$level" "$here/pugixml_host.cpp")
  awk -v l="$level" -v o="$orvel" -v p="$pugi" 'BEGIN { printf "%-4s %9.3fs %9.3fs %6.2fx\n", l, o, p, o / p }'
done
