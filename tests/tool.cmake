# The orveltag command, run as a user runs it: one CTest entry per group of
# cases in tool/tool_test.sh.
if(TARGET orveltag_tool)
  find_program(ORVELTAG_BASH bash REQUIRED)
  foreach(group check format in_place compact tree deep messages options progress progress_terminal)
    add_test(NAME tool.${group}
      COMMAND ${ORVELTAG_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool/tool_test.sh ${group}
              $<TARGET_FILE:orveltag_tool> ${CMAKE_CURRENT_SOURCE_DIR}/tool)
    set_tests_properties(tool.${group} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
endif()
