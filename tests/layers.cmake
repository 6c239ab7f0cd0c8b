# SPDX-License-Identifier: MIT
# The library's folders include one another in one direction only (docs/design.md).
add_test(NAME layer_order
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_layers.cmake)
set_tests_properties(layer_order PROPERTIES LABELS unit)
