# SPDX-License-Identifier: MIT
# The orveltag command, run as a user runs it: one CTest entry per group of
# cases in tool/tool_test.sh.
if(TARGET orveltag_tool)
  find_program(ORVELTAG_BASH bash REQUIRED)
  foreach(group check format in_place in_place_refusals in_place_safety in_place_rights in_place_race in_place_stale file_names write_failures shell loss silent_changes read_back convert compact
                tree deep declared utf8 pipe notes messages language reasons manual options threads progress progress_terminal memory)
    add_test(NAME tool.${group}
      COMMAND ${ORVELTAG_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool/tool_test.sh ${group}
              $<TARGET_FILE:orveltag_tool> ${CMAKE_CURRENT_SOURCE_DIR}/tool ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(tool.${group} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS tool)
    if(WIN32)
      # The tool finds liborveltag.dll in the build's top folder; Wine takes
      # the ANSI code page from the locale (see tool_test.sh).
      set_tests_properties(tool.${group} PROPERTIES
        ENVIRONMENT "WINEPATH=${PROJECT_BINARY_DIR};ORVELTAG_WINE_LOCPATH=${CMAKE_CURRENT_BINARY_DIR}/locales"
        FIXTURES_REQUIRED tool_wine_locale)
    endif()
  endforeach()
  if(WIN32)
    # A locale whose ANSI code page is UTF-8 under Wine, made into the build.
    find_program(ORVELTAG_LOCALEDEF localedef REQUIRED)
    add_test(NAME tool.wine_locale
      COMMAND ${ORVELTAG_BASH} -c "mkdir -p '${CMAKE_CURRENT_BINARY_DIR}/locales' && ${ORVELTAG_LOCALEDEF} -i hi_IN -f UTF-8 '${CMAKE_CURRENT_BINARY_DIR}/locales/hi_IN.UTF-8'")
    set_tests_properties(tool.wine_locale PROPERTIES FIXTURES_SETUP tool_wine_locale LABELS tool)
  endif()
  # man orveltag, from an install of the build into a fresh prefix.
  if(NOT WIN32 AND ORVELTAG_INSTALL)
    set_tests_properties(tool.manual PROPERTIES
      ENVIRONMENT "ORVELTAG_BUILD_DIR=${PROJECT_BINARY_DIR};CMAKE_COMMAND=${CMAKE_COMMAND}")
  endif()
endif()

# Setting up as a new user on a machine without GoogleTest.
add_test(NAME tool.setup_without_gtest
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/setup_without_gtest -DCXX=${CMAKE_CXX_COMPILER}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/tool/new_user_setup.cmake)
set_tests_properties(tool.setup_without_gtest PROPERTIES TIMEOUT 300 LABELS install)
