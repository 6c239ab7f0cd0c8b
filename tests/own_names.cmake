# SPDX-License-Identifier: MIT
# A host whose own classes take the platform types' global names builds with
# ORVELTAG_NO_GLOBAL_NAMES against the product library, and runs.
add_executable(own_names_host ${CMAKE_CURRENT_SOURCE_DIR}/consumer/own_names_main.cpp)
target_link_libraries(own_names_host PRIVATE OrvelTag::orveltag)
target_compile_definitions(own_names_host PRIVATE ORVELTAG_NO_GLOBAL_NAMES)
target_compile_options(own_names_host PRIVATE ${ORVELTAG_WARNINGS})
add_test(NAME own_names_host COMMAND own_names_host)
set_tests_properties(own_names_host PROPERTIES LABELS unit)
if(WIN32)
  set_tests_properties(own_names_host PROPERTIES ENVIRONMENT "WINEPATH=${PROJECT_BINARY_DIR}")
endif()
