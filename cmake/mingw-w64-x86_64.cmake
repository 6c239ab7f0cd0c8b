# SPDX-License-Identifier: MIT
# A 64-bit Windows DLL cross-built with MinGW-w64 (Debian: mingw-w64,
# g++-mingw-w64-x86-64-posix), its tests run under Wine (Debian: wine64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-windows -j && ctest --test-dir build-windows -j2
# The C++ run time (libstdc++, libgcc, winpthread) is linked into the DLL and
# into every program, so liborveltag.dll needs no DLL beside it but the system's
# (KERNEL32.dll, msvcrt.dll).
# GoogleTest is built from its sources for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Debian installs the wine64 loader outside the PATH.
find_program(ORVELTAG_WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORVELTAG_WINE64)
  # Wine's own notes (fixme:, err:) kept out of the tests' output.
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${ORVELTAG_WINE64})
endif()
set(ORVELTAG_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources")
