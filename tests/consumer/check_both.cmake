# SPDX-License-Identifier: MIT
# The shared and the static library in one prefix: installs the build, then a
# build of the other kind made from SOURCE_DIR (the library alone) into the
# same prefix; then builds a host linked with each through the CMake package
# (OrvelTag::orveltag, OrvelTag::orveltag_static) and through pkg-config
# (orveltag, orveltag-static), runs them and checks which library each took.
# Run with cmake -P; BUILD_DIR, SOURCE_DIR, WORK_DIR, CONSUMER_SOURCE, CXX,
# LIBRARY_KIND (the build's: static or shared) and OBJDUMP are given; the
# others as for check_install.cmake.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

foreach(name BUILD_DIR SOURCE_DIR WORK_DIR CONSUMER_SOURCE CXX LIBRARY_KIND OBJDUMP)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(toolchain "")
if(TOOLCHAIN_FILE)
  set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
set(compile_flags "${CXX_FLAGS}")
set(link_flags "${LINKER_FLAGS}")
if(SANITIZE)
  string(APPEND compile_flags " -fsanitize=${SANITIZE}")
  string(APPEND link_flags " -fsanitize=${SANITIZE}")
endif()
set(expected "item 7: seven & more\nerror ECT110\n")

# expect_program(PROGRAM KIND): PROGRAM runs, prints the expected lines for a
# KIND library, and depends on the shared library exactly when KIND is shared.
function(expect_program program kind)
  run("${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${lib_dir}" "WINEPATH=${prefix}/bin" ${emulator} "${program}")
  if(NOT RUN_OUTPUT STREQUAL "${expected}${kind} library\n")
    message(FATAL_ERROR "${program} printed:\n${RUN_OUTPUT}\nexpected a ${kind} library's lines")
  endif()
  run("${OBJDUMP}" -p "${program}")
  string(REGEX MATCH "(NEEDED|DLL Name:) +liborveltag" needed "${RUN_OUTPUT}")
  if(kind STREQUAL "shared" AND NOT needed)
    message(FATAL_ERROR "${program} does not load the shared library")
  elseif(kind STREQUAL "static" AND needed)
    message(FATAL_ERROR "${program} loads the shared library: ${needed}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

if(LIBRARY_KIND STREQUAL "shared")
  set(other_shared OFF)
else()
  set(other_shared ON)
endif()
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/other" ${toolchain} "-DCMAKE_CXX_COMPILER=${CXX}"
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=${other_shared} -DORVELTAG_BUILD_TESTS=OFF
    -DORVELTAG_BUILD_TOOLS=OFF -DORVELTAG_BUILD_EXAMPLES=OFF "-DORVELTAG_SANITIZE=${SANITIZE}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/other" -j 2)
run("${CMAKE_COMMAND}" --install "${WORK_DIR}/other" --prefix "${prefix}")

file(GLOB_RECURSE package_files "${prefix}/*/OrvelTagConfig.cmake")
get_filename_component(package_dir "${package_files}" DIRECTORY)
foreach(kind Shared Static)
  if(NOT EXISTS "${package_dir}/OrvelTag${kind}Targets.cmake")
    message(FATAL_ERROR "OrvelTag${kind}Targets.cmake is not in ${package_dir}")
  endif()
endforeach()
get_filename_component(lib_dir "${package_dir}/../.." ABSOLUTE)

# The CMake package: both components, each target the library it names.
run("${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE}/both" -B "${WORK_DIR}/package-build" ${toolchain}
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DOrvelTag_DIR=${package_dir}" "-DCMAKE_CXX_COMPILER=${CXX}"
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${compile_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${link_flags}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/package-build")
expect_program("${WORK_DIR}/package-build/app_shared${EXE_SUFFIX}" shared)
expect_program("${WORK_DIR}/package-build/app_static${EXE_SUFFIX}" static)

# pkg-config: orveltag.pc is the shared library's, orveltag-static.pc the static one's.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
separate_arguments(compile_flag_list UNIX_COMMAND "${compile_flags}")
separate_arguments(link_flag_list UNIX_COMMAND "${link_flags}")
foreach(module orveltag orveltag-static)
  run("${CMAKE_COMMAND}" -E env "PKG_CONFIG_LIBDIR=${lib_dir}/pkgconfig" "PKG_CONFIG_PATH=${lib_dir}/pkgconfig"
      "${PKG_CONFIG}" --cflags --libs ${module})
  string(STRIP "${RUN_OUTPUT}" pc_flags)
  separate_arguments(pc_flag_list UNIX_COMMAND "${pc_flags}")
  if(module STREQUAL "orveltag" AND "-static" IN_LIST link_flag_list)
    # A host that links everything else statically (MinGW's -static) takes
    # the DLL through its import library all the same.
    list(PREPEND pc_flag_list -Wl,-Bdynamic)
    list(APPEND pc_flag_list -Wl,-Bstatic)
  endif()
  set(program "${WORK_DIR}/pkg-config-${module}${EXE_SUFFIX}")
  run("${CXX}" -std=c++17 -Wall -Wextra -Werror ${compile_flag_list} "${CONSUMER_SOURCE}/main.cpp" -o "${program}"
      ${pc_flag_list} ${link_flag_list})
  if(module STREQUAL "orveltag")
    expect_program("${program}" shared)
  else()
    expect_program("${program}" static)
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
