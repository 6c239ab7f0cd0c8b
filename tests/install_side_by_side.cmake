# SPDX-License-Identifier: MIT
# The shared and the static library installed into one prefix, each consumed
# (consumer/check_both.cmake); it builds the library a second time, of the
# other kind. After install_consumer.cmake, whose orveltag_kind and
# orveltag_toolchain it uses.
if(ORVELTAG_INSTALL AND CMAKE_OBJDUMP)
  add_test(NAME install_shared_and_static
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_shared_and_static
                   -DCONSUMER_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCXX=${CMAKE_CXX_COMPILER}
                   -DLIBRARY_KIND=${orveltag_kind} -DOBJDUMP=${CMAKE_OBJDUMP}
                   -DSANITIZE=${ORVELTAG_SANITIZE} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
                   "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}" "-DTOOLCHAIN_FILE=${orveltag_toolchain}"
                   "-DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}" "-DEMULATOR=$<JOIN:${CMAKE_CROSSCOMPILING_EMULATOR},|>"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_both.cmake)
  set_tests_properties(install_shared_and_static PROPERTIES TIMEOUT 900 LABELS "install;slow")
endif()
