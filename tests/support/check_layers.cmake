# SPDX-License-Identifier: MIT
# Every file of a library folder includes headers of its own folder and of the
# folders below it only: platform, include, frame, tree, document, parser,
# writer, factory, from the bottom up. Run with cmake -P; SOURCE_DIR is given.
cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(layers platform include frame tree document parser writer factory)

# The layer of each header, by its file name (names are unique across the folders).
foreach(layer IN LISTS layers)
  file(GLOB headers RELATIVE "${SOURCE_DIR}/${layer}" "${SOURCE_DIR}/${layer}/*.h"
       "${SOURCE_DIR}/${layer}/*.hpp" "${SOURCE_DIR}/${layer}/*.inc")
  foreach(header IN LISTS headers)
    set("layer_of_${header}" "${layer}")
  endforeach()
endforeach()

set(upward "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET layers ${index} layer)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      if(DEFINED "layer_of_${header}")
        list(FIND layers "${layer_of_${header}}" header_index)
        if(header_index GREATER index)
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
          string(APPEND upward "  ${name} includes ${layer_of_${header}}/${header}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(upward)
  message(FATAL_ERROR "includes that go up the layers:\n${upward}")
endif()
