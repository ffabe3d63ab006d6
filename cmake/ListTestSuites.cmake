# Run after a test program is built: writes the names of its GoogleTest suites, one a line, for the CTest
# tests that tests/CMakeLists.txt makes of them.
# Usage: cmake -D TEST_PROGRAM=... -D OUTPUT=... -P ListTestSuites.cmake
execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} could not list its tests (${status}):\n${listing}")
endif()
# A suite's line starts in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); its tests'
# lines are indented. Only the names are taken: parameters may hold characters that CMake's lists split on.
string(REGEX MATCHALL "(^|\n)[^ .\n]+\\." names "${listing}")
set(suites "")
foreach(name IN LISTS names)
    string(REGEX REPLACE "^\n?(.*)\\.$" "\\1" name "${name}")
    string(APPEND suites "${name}\n")
endforeach()
if(suites STREQUAL "")
    message(FATAL_ERROR "${TEST_PROGRAM} lists no tests")
endif()
file(WRITE ${OUTPUT} "${suites}")
