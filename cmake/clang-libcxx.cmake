# SPDX-License-Identifier: MIT
# Clang with LLVM's C++ library (Debian: clang, libc++-dev, libc++abi-dev):
#   cmake -S . -B build-libcxx -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake
# GoogleTest is built from its sources with the same library, as the installed
# copy is built against libstdc++.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -stdlib=libc++)
set(ORVELTAG_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
