# SPDX-License-Identifier: MIT
# The property checks of the fuzz targets, built into the targets and into the
# regression test that runs them on the kept inputs.
set(ORVELTAG_FUZZ_CHECK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FuzzInput.cpp ${CMAKE_CURRENT_LIST_DIR}/TreeSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuzzOutcome.cpp ${CMAKE_CURRENT_LIST_DIR}/ReadCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoundTripCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/FileReadCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParallelReadCheck.cpp)
set(ORVELTAG_FUZZ_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
