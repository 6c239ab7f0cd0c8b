# The installed package: install into a temporary prefix, build and run a
# consumer through find_package and through pkg-config; and the shared
# library's exported symbols.
add_test(NAME install_consumer
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_consumer
                 -DCONSUMER_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCXX=${CMAKE_CXX_COMPILER}
                 -DSANITIZE=${ORVELTAG_SANITIZE} -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_install.cmake)
set_tests_properties(install_consumer PROPERTIES TIMEOUT 600)

get_target_property(orveltag_type orveltag TYPE)
find_program(ORVELTAG_CXXFILT c++filt)
if(orveltag_type STREQUAL "SHARED_LIBRARY" AND CMAKE_NM AND ORVELTAG_CXXFILT)
  add_test(NAME exported_symbols
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:orveltag> -DNM=${CMAKE_NM}
                   -DCXXFILT=${ORVELTAG_CXXFILT} -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/check_exports.cmake)
endif()
