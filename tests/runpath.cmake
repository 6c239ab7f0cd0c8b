# SPDX-License-Identifier: MIT
# The installed command's RUNPATH by install prefix (consumer/check_runpath.cmake):
# for ELF builds of this machine's own compiler, whose folders the check knows.
if(ORVELTAG_INSTALL AND TARGET orveltag_tool AND CMAKE_OBJDUMP AND NOT WIN32 AND NOT APPLE
   AND NOT CMAKE_TOOLCHAIN_FILE AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install_runpath
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_runpath -DCXX=${CMAKE_CXX_COMPILER}
                   -DOBJDUMP=${CMAKE_OBJDUMP} -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_runpath.cmake)
  set_tests_properties(install_runpath PROPERTIES TIMEOUT 900 LABELS "install;slow")
endif()
