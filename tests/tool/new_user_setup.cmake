# SPDX-License-Identifier: MIT
# A new user's machine without GoogleTest, as configure sees it (no prefix of
# the system searched): the README's first command configures and says that
# the tests are not built; asking for the tests (-DORVELTAG_BUILD_TESTS=ON, as
# the README's second command does) fails at once, naming GoogleTest. Run with
# cmake -P; SOURCE_DIR, WORK_DIR and CXX are given.
cmake_minimum_required(VERSION 3.16)

foreach(name SOURCE_DIR WORK_DIR CXX)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(no_gtest "-DCMAKE_IGNORE_PREFIX_PATH=/usr\\;/usr/local\\;/opt\\;/" "-DCMAKE_CXX_COMPILER=${CXX}")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/first" ${no_gtest}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure without GoogleTest failed:\n${output}\n${error}")
endif()
string(FIND "${output}" "GoogleTest not found: the tests are not built" at)
if(at EQUAL -1)
  message(FATAL_ERROR "configure without GoogleTest did not say that the tests are not built:\n${output}")
endif()
if(EXISTS "${WORK_DIR}/first/tests")
  message(FATAL_ERROR "configure without GoogleTest set up the tests")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/second" ${no_gtest}
                        -DORVELTAG_BUILD_TESTS=ON
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
string(FIND "${error}" "Could NOT find GTest" at)
if(result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "configure with -DORVELTAG_BUILD_TESTS=ON without GoogleTest did not fail on it:\n${error}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
