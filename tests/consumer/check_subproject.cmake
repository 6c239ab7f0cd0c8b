# SPDX-License-Identifier: MIT
# The library as a subproject (consumer/parent): configures the parent with
# PARENT_WAY, then checks what the library left in the parent's cache and
# build (no build type, its options OFF, no tests), builds and runs the
# parent's program, and installs the parent: without the library's files, or
# with them where the parent asked for them (PARENT_INSTALLS_ORVELTAG). Run
# with cmake -P; SOURCE_DIR, WORK_DIR, CONSUMER_SOURCE, CXX and PARENT_WAY are
# given; CXX_FLAGS, LINKER_FLAGS, TOOLCHAIN_FILE, EXE_SUFFIX and EMULATOR (its
# items joined by "|") may be.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

foreach(name SOURCE_DIR WORK_DIR CONSUMER_SOURCE CXX PARENT_WAY)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(toolchain "")
if(TOOLCHAIN_FILE)
  set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()

foreach(installs OFF ON)
  set(build "${WORK_DIR}/build-install-${installs}")
  file(REMOVE_RECURSE "${build}")
  run("${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE}/parent" -B "${build}" ${toolchain} "-DCMAKE_CXX_COMPILER=${CXX}"
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" "-DPARENT_WAY=${PARENT_WAY}"
      "-DORVELTAG_SOURCE=${SOURCE_DIR}" "-DPARENT_INSTALLS_ORVELTAG=${installs}")

  # The cache: no build type from the library, its options OFF (also
  # ORVELTAG_INSTALL, which the parent's normal variable turns on without a
  # cache entry), the tests left to the parent's normal variable.
  file(STRINGS "${build}/CMakeCache.txt" cache REGEX "^(CMAKE_BUILD_TYPE|BUILD_SHARED_LIBS|ORVELTAG_[A-Z_]+):")
  set(wrong "")
  foreach(entry IN LISTS cache)
    if(entry MATCHES "^CMAKE_BUILD_TYPE:[A-Z]+=(.+)$")
      string(APPEND wrong "  a build type: ${entry}\n")
    elseif(entry MATCHES "^(BUILD_SHARED_LIBS|ORVELTAG_BUILD_TESTS):")
      string(APPEND wrong "  a cache entry the parent did not make: ${entry}\n")
    elseif(entry MATCHES "^ORVELTAG_(BUILD_[A-Z]+|INSTALL):BOOL=(.*)$" AND NOT CMAKE_MATCH_2 STREQUAL "OFF")
      string(APPEND wrong "  an option that is not OFF: ${entry}\n")
    endif()
  endforeach()
  if(wrong)
    message(FATAL_ERROR "the library as a subproject (${PARENT_WAY}) left in the parent's cache:\n${wrong}")
  endif()
  run("${CMAKE_COMMAND}" -E chdir "${build}" "${CMAKE_CTEST_COMMAND}" -N)
  if(NOT RUN_OUTPUT MATCHES "Total Tests: 0")
    message(FATAL_ERROR "the parent's ctest lists the library's tests:\n${RUN_OUTPUT}")
  endif()

  run("${CMAKE_COMMAND}" --build "${build}" -j 2)
  run("${CMAKE_COMMAND}" -E env ${emulator} "${build}/parent_app${EXE_SUFFIX}")
  if(NOT RUN_OUTPUT STREQUAL "item 7: seven & more\nerror ECT110\nstatic library\n")
    message(FATAL_ERROR "the parent's program printed:\n${RUN_OUTPUT}")
  endif()

  set(prefix "${WORK_DIR}/prefix-install-${installs}")
  file(REMOVE_RECURSE "${prefix}")
  run("${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}")
  file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
  list(FILTER installed EXCLUDE REGEX "^bin/parent_app")
  if(installs)
    foreach(file "include/orveltag/OrvelTagDocument.h" "include/orveltag/OrvelTagVersion.h")
      if(NOT file IN_LIST installed)
        message(FATAL_ERROR "ORVELTAG_INSTALL ON from the parent, yet ${file} was not installed:\n${installed}")
      endif()
    endforeach()
    if(NOT installed MATCHES "OrvelTagConfig.cmake")
      message(FATAL_ERROR "ORVELTAG_INSTALL ON from the parent, yet no package was installed:\n${installed}")
    endif()
  elseif(installed)
    message(FATAL_ERROR "the parent's install holds the library's files:\n${installed}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
