#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The route does not depend on how a host is linked: route_host.cpp is built
# as a position-independent executable and without PIC (-fno-pic -no-pie)
# against the shared library, and against the static library; in each, a class
# that replaces only ReadFileData (and declares the read steps its own) must
# read a generated 4 MB document within 10 % of a plain COrvelDocument1's
# instructions (valgrind's cachegrind, whole process).
#   bench/link_modes/check.sh [WORK_DIR]   (default: build-link-modes)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-link-modes}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p "$work"
options=(-DCMAKE_BUILD_TYPE=Release -DORVELTAG_BUILD_TESTS=OFF -DORVELTAG_BUILD_TOOLS=OFF
  -DORVELTAG_BUILD_EXAMPLES=OFF)
cmake -S "$root" -B "$work/shared" "${options[@]}" -DBUILD_SHARED_LIBS=ON >/dev/null
cmake --build "$work/shared" -j "$jobs" --target orveltag >/dev/null
cmake -S "$root" -B "$work/static" "${options[@]}" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/static" -j "$jobs" --target orveltag >/dev/null

source=$root/bench/link_modes/route_host.cpp
includes=(-I"$root/include" -I"$root/platform" -I"$work/shared/include")  # the last: the version header made by CMake
cxx=${CXX:-c++}
"$cxx" -std=c++17 -O2 "${includes[@]}" -fPIE -pie "$source" -L"$work/shared" -lorveltag \
  -Wl,-rpath,"$work/shared" -o "$work/host-pie"
"$cxx" -std=c++17 -O2 "${includes[@]}" -fno-pic -no-pie "$source" -L"$work/shared" -lorveltag \
  -Wl,-rpath,"$work/shared" -o "$work/host-no-pie"
"$cxx" -std=c++17 -O2 "${includes[@]}" -DORVELTAG_STATIC "$source" "$work/static/liborveltag.a" -lpthread \
  -o "$work/host-static"

document=$work/document.tag
"$work/host-pie" generate "$document" 4000000

instructions() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' | tr -d ,
}

failed=0
for mode in pie no-pie static; do
  plain=$(instructions "$work/host-$mode" plain "$document")
  counting=$(instructions "$work/host-$mode" counting "$document")
  ratio=$(awk -v c="$counting" -v p="$plain" 'BEGIN { printf "%.3f", c / p }')
  verdict=ok
  if ! awk -v r="$ratio" 'BEGIN { exit !(r >= 0.9 && r <= 1.1) }'; then
    verdict=FAILED
    failed=1
  fi
  echo "$mode: plain $plain, ReadFileData-only $counting instructions: ${ratio}x $verdict"
done
exit $failed
