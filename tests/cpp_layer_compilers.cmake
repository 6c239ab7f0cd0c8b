# SPDX-License-Identifier: MIT
# The C++ layer compiles without a warning under GCC and clang, whichever are
# installed, with the warnings its hosts are likely to turn on: its test, which
# uses every part of it, is compiled (syntax only) by each.
if(ORVELTAG_GTEST_FROM_SOURCE)
  set(orveltag_gtest_includes ${ORVELTAG_GTEST_SOURCE_DIR}/googletest/include)
else()
  get_target_property(orveltag_gtest_includes GTest::gtest INTERFACE_INCLUDE_DIRECTORIES)
endif()
set(orveltag_layer_includes ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/platform
    ${PROJECT_BINARY_DIR}/include ${PROJECT_SOURCE_DIR}/frame ${CMAKE_CURRENT_SOURCE_DIR}/support)
if(orveltag_gtest_includes)
  list(APPEND orveltag_layer_includes ${orveltag_gtest_includes})
endif()
list(TRANSFORM orveltag_layer_includes PREPEND -I)
foreach(compiler g++ clang++)
  find_program(orveltag_layer_cxx_${compiler} ${compiler})
  if(orveltag_layer_cxx_${compiler})
    add_test(NAME cpp_layer_warnings_${compiler}
             COMMAND ${orveltag_layer_cxx_${compiler}} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow
                     -Werror -DORVELTAG_FAULT_INJECTION ${orveltag_layer_includes}
                     ${CMAKE_CURRENT_SOURCE_DIR}/cpp_layer_test.cpp)
    set_tests_properties(cpp_layer_warnings_${compiler} PROPERTIES LABELS unit)
  endif()
endforeach()
