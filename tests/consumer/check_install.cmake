# Installs the build into a fresh prefix, then builds the consumer against the
# installed files twice, through the CMake package and through pkg-config, and
# runs both. Run with cmake -P; BUILD_DIR, WORK_DIR, CONSUMER_SOURCE and CXX
# are given, SANITIZE (the build's sanitizers) may be empty.
cmake_minimum_required(VERSION 3.16)

foreach(name BUILD_DIR WORK_DIR CONSUMER_SOURCE CXX)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

set(expected "item 7: seven & more\nerror ECT110\n")
set(sanitize_flags "")
if(SANITIZE)
  set(sanitize_flags "-fsanitize=${SANITIZE}")
endif()

# Runs a command; a failure ends the test with its output. The output is left in RUN_OUTPUT.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}\n${error}")
  endif()
  set(RUN_OUTPUT "${output}" PARENT_SCOPE)
endfunction()

function(expect_output what)
  if(NOT RUN_OUTPUT STREQUAL expected)
    message(FATAL_ERROR "${what} printed:\n${RUN_OUTPUT}\nexpected:\n${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

# The CMake package.
run("${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE}" -B "${WORK_DIR}/package-build"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${sanitize_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${sanitize_flags}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/package-build")
run("${WORK_DIR}/package-build/app")
expect_output("the consumer built through the CMake package")

# pkg-config, seeing only the installed prefix.
file(GLOB_RECURSE pc_files "${prefix}/*/orveltag.pc")
if(NOT pc_files)
  message(FATAL_ERROR "orveltag.pc was not installed")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
run("${CMAKE_COMMAND}" -E env "PKG_CONFIG_LIBDIR=${pc_dir}" "PKG_CONFIG_PATH=${pc_dir}"
    "${PKG_CONFIG}" --cflags --libs orveltag)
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
separate_arguments(sanitize_flag_list UNIX_COMMAND "${sanitize_flags}")
run("${CXX}" -std=c++17 ${sanitize_flag_list} "${CONSUMER_SOURCE}/main.cpp" -o "${WORK_DIR}/pkg-config-app"
    ${pc_flag_list})
run("${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${lib_dir}" "${WORK_DIR}/pkg-config-app")
expect_output("the consumer built with the pkg-config flags")
