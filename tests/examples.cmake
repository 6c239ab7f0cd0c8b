# SPDX-License-Identifier: MIT
# The editing example runs and prints the tree it made.
if(TARGET edit_document)
  add_test(NAME example_edit_document COMMAND edit_document ${CMAKE_CURRENT_BINARY_DIR}/edited.xml)
  # WINEPATH: a Windows build's program finds the library's DLL under Wine.
  set_tests_properties(example_edit_document PROPERTIES LABELS unit ENVIRONMENT "WINEPATH=${PROJECT_BINARY_DIR}"
    PASS_REGULAR_EXPRESSION
    "<config><server host=\"a\" port=\"8080\" secure=\"true\"/><!-- edited --><limits><ratio>0.75</ratio></limits></config>")
endif()
