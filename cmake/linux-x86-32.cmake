# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with the host's compiler (Debian: g++-multilib):
#   cmake -S . -B build-m32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-x86-32.cmake
# The compiler's default for -m32 has no SSE2, so the scalar routes are built;
# CXXFLAGS=-msse2 in the environment builds the SSE2 routes instead.
# GoogleTest is built from its sources with the same flags, as the installed
# copy is 64-bit.
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(ORVELTAG_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
