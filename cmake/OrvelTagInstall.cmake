# SPDX-License-Identifier: MIT
# The install rules of the library: headers, the CMake package and the .pc
# files. A shared and a static build can be installed into one prefix: each
# writes its own targets file (OrvelTagSharedTargets.cmake, exporting
# OrvelTag::orveltag; OrvelTagStaticTargets.cmake, exporting
# OrvelTag::orveltag_static) and its own .pc file (orveltag.pc,
# orveltag-static.pc). The package's OrvelTag::orveltag is the shared library
# where one is installed and the static one otherwise; so is orveltag.pc,
# which a static build writes only into a prefix that has none.
include(CMakePackageConfigHelpers)

set(orveltag_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OrvelTag)
if(ORVELTAG_TYPE STREQUAL "STATIC_LIBRARY")
  set(orveltag_kind Static)
else()
  set(orveltag_kind Shared)
endif()

install(TARGETS orveltag EXPORT OrvelTag${orveltag_kind}Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orveltag)
install(EXPORT OrvelTag${orveltag_kind}Targets NAMESPACE OrvelTag:: DESTINATION ${orveltag_package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvelTagConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvelTagConfig.cmake INSTALL_DESTINATION ${orveltag_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvelTagConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvelTagConfig.cmake ${PROJECT_BINARY_DIR}/OrvelTagConfigVersion.cmake
  DESTINATION ${orveltag_package_dir})

# The .pc files find the prefix from their own place, so that an install into
# another prefix (cmake --install --prefix) gives the right flags.
file(RELATIVE_PATH ORVELTAG_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORVELTAG_PC_TO_PREFIX "${ORVELTAG_PC_TO_PREFIX}")
if(WIN32)
  set(orveltag_system_libs "")
else()
  set(orveltag_system_libs " -lpthread")
endif()
set(orveltag_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(orveltag_kind STREQUAL "Shared")
  set(ORVELTAG_PC_NAME orveltag)
  set(ORVELTAG_PC_LIBS "-L\${libdir} -lorveltag")
  set(ORVELTAG_PC_LIBS_PRIVATE "${orveltag_system_libs}")
  set(ORVELTAG_PC_CFLAGS "")
  configure_file(cmake/orveltag.pc.in ${PROJECT_BINARY_DIR}/orveltag.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/orveltag.pc DESTINATION ${orveltag_pc_dir})
else()
  # orveltag-static.pc names the archive itself: beside a shared library of
  # the name, -lorveltag would link that.
  set(ORVELTAG_PC_NAME orveltag-static)
  set(ORVELTAG_PC_LIBS "\${libdir}/${CMAKE_STATIC_LIBRARY_PREFIX}orveltag${CMAKE_STATIC_LIBRARY_SUFFIX}${orveltag_system_libs}")
  set(ORVELTAG_PC_LIBS_PRIVATE "")
  set(ORVELTAG_PC_CFLAGS " -DORVELTAG_STATIC")
  configure_file(cmake/orveltag.pc.in ${PROJECT_BINARY_DIR}/orveltag-static.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/orveltag-static.pc DESTINATION ${orveltag_pc_dir})
  # orveltag.pc of a prefix that holds the static library alone, as 1.0 made it.
  set(ORVELTAG_PC_NAME orveltag)
  set(ORVELTAG_PC_LIBS "-L\${libdir} -lorveltag")
  set(ORVELTAG_PC_LIBS_PRIVATE "${orveltag_system_libs}")
  configure_file(cmake/orveltag.pc.in ${PROJECT_BINARY_DIR}/orveltag-alone.pc @ONLY)
  if(IS_ABSOLUTE "${orveltag_pc_dir}")
    set(orveltag_pc_at "${orveltag_pc_dir}")
  else()
    set(orveltag_pc_at "\${CMAKE_INSTALL_PREFIX}/${orveltag_pc_dir}")
  endif()
  install(CODE "
    if(EXISTS \"\$ENV{DESTDIR}${orveltag_pc_at}/orveltag.pc\")
      message(STATUS \"Kept (the shared library's): \$ENV{DESTDIR}${orveltag_pc_at}/orveltag.pc\")
    else()
      file(INSTALL DESTINATION \"${orveltag_pc_at}\" TYPE FILE RENAME orveltag.pc
           FILES \"${PROJECT_BINARY_DIR}/orveltag-alone.pc\")
    endif()")
endif()
