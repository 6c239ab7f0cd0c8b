# SPDX-License-Identifier: MIT
# The installed package: install into a temporary prefix, build and run a
# consumer through find_package and through pkg-config; and the shared
# library's exported symbols.
get_target_property(orveltag_type orveltag TYPE)
if(orveltag_type STREQUAL "STATIC_LIBRARY")
  set(orveltag_kind static)
else()
  set(orveltag_kind shared)
endif()
# The consumer is configured in a folder of its own: a toolchain file given by
# a relative path goes to it as the path CMake found (from the build folder,
# else the source folder).
set(orveltag_toolchain "${CMAKE_TOOLCHAIN_FILE}")
if(orveltag_toolchain AND NOT IS_ABSOLUTE "${orveltag_toolchain}")
  if(EXISTS "${CMAKE_BINARY_DIR}/${orveltag_toolchain}")
    set(orveltag_toolchain "${CMAKE_BINARY_DIR}/${orveltag_toolchain}")
  else()
    set(orveltag_toolchain "${CMAKE_SOURCE_DIR}/${orveltag_toolchain}")
  endif()
endif()
# Only where the build makes install rules (ORVELTAG_INSTALL).
if(ORVELTAG_INSTALL)
  add_test(NAME install_consumer
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_consumer
                   -DCONSUMER_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCXX=${CMAKE_CXX_COMPILER}
                   -DLIBRARY_KIND=${orveltag_kind}
                   -DSANITIZE=${ORVELTAG_SANITIZE} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
                   "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}" "-DTOOLCHAIN_FILE=${orveltag_toolchain}"
                   "-DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}" "-DEMULATOR=$<JOIN:${CMAKE_CROSSCOMPILING_EMULATOR},|>" -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_install.cmake)
  set_tests_properties(install_consumer PROPERTIES TIMEOUT 600 LABELS install)
endif()

find_program(ORVELTAG_CXXFILT c++filt)
if(orveltag_type STREQUAL "SHARED_LIBRARY" AND CMAKE_NM AND ORVELTAG_CXXFILT)
  add_test(NAME exported_symbols
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:orveltag> -DNM=${CMAKE_NM}
                   -DCXXFILT=${ORVELTAG_CXXFILT} -DOBJDUMP=${CMAKE_OBJDUMP} -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_exports.cmake)
  set_tests_properties(exported_symbols PROPERTIES LABELS install)
endif()
