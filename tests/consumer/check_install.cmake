# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix, then builds the consumers (the handle
# interface's and the C++ layer's) against the installed files twice, through
# the CMake package and through pkg-config, and runs them. Run with cmake -P;
# BUILD_DIR, WORK_DIR, CONSUMER_SOURCE, CXX and LIBRARY_KIND (static or shared,
# which the handle consumer must learn from the package) are given; SANITIZE
# (the build's sanitizers), CXX_FLAGS and LINKER_FLAGS (the build's own, such
# as -m32 or -stdlib=libc++) may be empty. The consumers are built with the
# same flags, as hosts of that build would be. A cross build gives its
# TOOLCHAIN_FILE, EXE_SUFFIX and EMULATOR (its items joined by "|"), which runs
# the consumers with the installed bin folder on the DLL path (Wine's WINEPATH).
cmake_minimum_required(VERSION 3.16)

foreach(name BUILD_DIR WORK_DIR CONSUMER_SOURCE CXX LIBRARY_KIND)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(toolchain "")
if(TOOLCHAIN_FILE)
  # A cross toolchain searches its own root only: the package is named directly.
  set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()

set(expected "item 7: seven & more\nerror ECT110\n")
set(expected_kind "${LIBRARY_KIND} library\n")  # printed by the handle consumer only
set(compile_flags "${CXX_FLAGS}")
set(link_flags "${LINKER_FLAGS}")
if(SANITIZE)
  string(APPEND compile_flags " -fsanitize=${SANITIZE}")
  string(APPEND link_flags " -fsanitize=${SANITIZE}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

# expect_output(PROGRAM WHAT): PROGRAM (app or main: the handle consumer) printed what it must.
function(expect_output program what)
  set(text "${expected}")
  if(program MATCHES "^(app|main)$")
    string(APPEND text "${expected_kind}")
  endif()
  if(NOT RUN_OUTPUT STREQUAL text)
    message(FATAL_ERROR "${what} printed:\n${RUN_OUTPUT}\nexpected:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
if(TOOLCHAIN_FILE)
  file(GLOB_RECURSE package_files "${prefix}/*/OrvelTagConfig.cmake")
  get_filename_component(package_dir "${package_files}" DIRECTORY)
  list(APPEND toolchain "-DOrvelTag_DIR=${package_dir}")
endif()

# The CMake package, for a host that asks for C++11: the package's usage
# requirement raises it to C++17.
run("${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE}" -B "${WORK_DIR}/package-build" ${toolchain}
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_STANDARD=11
    "-DCMAKE_CXX_FLAGS=${compile_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${link_flags}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/package-build")
foreach(program app app_layer)
  run("${CMAKE_COMMAND}" -E env "WINEPATH=${prefix}/bin" ${emulator}
      "${WORK_DIR}/package-build/${program}${EXE_SUFFIX}")
  expect_output(${program} "${program} built through the CMake package")
endforeach()

# pkg-config, seeing only the installed prefix.
file(GLOB_RECURSE pc_files "${prefix}/*/orveltag.pc")
if(NOT pc_files)
  message(FATAL_ERROR "orveltag.pc was not installed")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(pc_static "")
if(LIBRARY_KIND STREQUAL "static")
  set(pc_static --static)  # with the libraries the static library needs
endif()
run("${CMAKE_COMMAND}" -E env "PKG_CONFIG_LIBDIR=${pc_dir}" "PKG_CONFIG_PATH=${pc_dir}"
    "${PKG_CONFIG}" --cflags --libs ${pc_static} orveltag)
string(STRIP "${RUN_OUTPUT}" pc_flags)
separate_arguments(pc_flag_list UNIX_COMMAND "${pc_flags}")
# The flags name the installed directories (in whatever spelling) and the library.
get_filename_component(include_dir "${prefix}/include/orveltag" REALPATH)
get_filename_component(lib_dir "${lib_dir}" REALPATH)
set(found "")
foreach(flag IN LISTS pc_flag_list)
  if(flag MATCHES "^-([IL])(.+)$")
    get_filename_component(path "${CMAKE_MATCH_2}" REALPATH)
    if((CMAKE_MATCH_1 STREQUAL "I" AND path STREQUAL include_dir) OR (CMAKE_MATCH_1 STREQUAL "L" AND path STREQUAL lib_dir))
      list(APPEND found "-${CMAKE_MATCH_1}")
    endif()
  elseif(flag STREQUAL "-lorveltag")
    list(APPEND found "-l")
  endif()
endforeach()
foreach(flag -I -L -l)
  if(NOT flag IN_LIST found)
    message(FATAL_ERROR "pkg-config gave \"${pc_flags}\": no ${flag} for the installed library in ${prefix}")
  endif()
endforeach()
separate_arguments(compile_flag_list UNIX_COMMAND "${compile_flags}")
separate_arguments(link_flag_list UNIX_COMMAND "${link_flags}")
if(LIBRARY_KIND STREQUAL "shared" AND "-static" IN_LIST link_flag_list)
  # A host that links everything else statically (MinGW's -static) takes the
  # DLL through its import library all the same.
  list(PREPEND pc_flag_list -Wl,-Bdynamic)
  list(APPEND pc_flag_list -Wl,-Bstatic)
endif()
foreach(source main layer_main)
  run("${CXX}" -std=c++17 -Wall -Wextra -Werror ${compile_flag_list} "${CONSUMER_SOURCE}/${source}.cpp"
      -o "${WORK_DIR}/pkg-config-${source}${EXE_SUFFIX}" ${pc_flag_list} ${link_flag_list})
  run("${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${lib_dir}" "WINEPATH=${prefix}/bin" ${emulator}
      "${WORK_DIR}/pkg-config-${source}${EXE_SUFFIX}")
  expect_output(${source} "${source}.cpp built with the pkg-config flags")
endforeach()

# A host compiled as C++11 by hand is told at once that the headers need C++17.
execute_process(COMMAND "${CXX}" -std=c++11 -fsyntax-only "${CONSUMER_SOURCE}/main.cpp" ${pc_flag_list}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
string(FIND "${error}" "OrvelTag needs C++17" at)
if(result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a C++11 compile of a host did not say that C++17 is needed:\n${error}")
endif()
