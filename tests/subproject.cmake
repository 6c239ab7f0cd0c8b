# SPDX-License-Identifier: MIT
# The library inside a parent project, by add_subdirectory and by FetchContent
# (consumer/check_subproject.cmake). After install_consumer.cmake, whose
# orveltag_toolchain it uses.
foreach(way add_subdirectory fetchcontent)
  add_test(NAME subproject.${way}
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/subproject_${way}
                   -DCONSUMER_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCXX=${CMAKE_CXX_COMPILER}
                   -DPARENT_WAY=${way} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}" "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
                   "-DTOOLCHAIN_FILE=${orveltag_toolchain}" "-DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}"
                   "-DEMULATOR=$<JOIN:${CMAKE_CROSSCOMPILING_EMULATOR},|>"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_subproject.cmake)
  set_tests_properties(subproject.${way} PROPERTIES TIMEOUT 900 LABELS "install;slow")
endforeach()
