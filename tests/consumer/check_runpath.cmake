# SPDX-License-Identifier: MIT
# The installed orveltag command's RUNPATH: none where the install prefix's
# library folder is one the system searches (/usr), $ORIGIN/../LIBDIR
# elsewhere (/opt/orveltag). The choice is made when the build is configured,
# so each prefix gets a build of its own (the library and the tool), installed
# into a folder of the test's (DESTDIR). Run with cmake -P; SOURCE_DIR,
# WORK_DIR, CXX and OBJDUMP are given.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

foreach(name SOURCE_DIR WORK_DIR CXX OBJDUMP)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
foreach(prefix /usr /opt/orveltag)
  string(MAKE_C_IDENTIFIER "${prefix}" name)
  set(build "${WORK_DIR}/build${name}")
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_INSTALL_PREFIX=${prefix}"
      -DORVELTAG_BUILD_TESTS=OFF -DORVELTAG_BUILD_EXAMPLES=OFF)
  run("${CMAKE_COMMAND}" --build "${build}" -j 2 --target orveltag_tool)
  run("${CMAKE_COMMAND}" -E env "DESTDIR=${WORK_DIR}/root${name}" "${CMAKE_COMMAND}" --install "${build}")
  run("${OBJDUMP}" -p "${WORK_DIR}/root${name}${prefix}/bin/orveltag")
  string(REGEX MATCH "(RUNPATH|RPATH) +[^\n]*" runpath "${RUN_OUTPUT}")
  if(prefix STREQUAL "/usr" AND runpath)
    message(FATAL_ERROR "the command installed under /usr has ${runpath}")
  elseif(prefix STREQUAL "/opt/orveltag" AND NOT runpath MATCHES "^RUNPATH +\\$ORIGIN/\\.\\./lib")
    message(FATAL_ERROR "the command installed under /opt/orveltag has \"${runpath}\", not RUNPATH $ORIGIN/../lib")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
