# SPDX-License-Identifier: MIT
# fuzz_regression_test runs the fuzz targets' property checks on the inputs
# kept in fuzz/regressions and on the seed corpus.
include(${PROJECT_SOURCE_DIR}/fuzz/checks/FuzzChecks.cmake)
target_sources(fuzz_regression_test PRIVATE ${ORVELTAG_FUZZ_CHECK_SOURCES})
target_include_directories(fuzz_regression_test PRIVATE ${ORVELTAG_FUZZ_CHECK_INCLUDES})
target_compile_definitions(fuzz_regression_test PRIVATE ORVELTAG_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz")
