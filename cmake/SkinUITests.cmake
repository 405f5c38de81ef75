# skinui_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One executable per test area; ctest runs it as one test (natively or under Wine through the
# cross-compiling emulator) and GoogleTest writes an XML report that the test script sums up.
set(SKINUI_TEST_REPORT_DIR ${PROJECT_BINARY_DIR}/test-reports)
function(skinui_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  skinui_test_pch(${name})
  set(report ${SKINUI_TEST_REPORT_DIR}/${name}.xml)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(report Z:${report}) # Wine maps the host's root to drive Z:
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${report}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${T_LABELS}")
  if(NOT WIN32)
    # The suites look at what the headless display kept, whatever DISPLAY says; a suite that wants the X
    # display (test_x11) picks it itself.
    # Each suite gets its own cross-process window directory, so that suites running side by side (or a
    # splash the developer has running) never find or tick each other's windows.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "SKINWIN32_BACKEND=headless;SKINWIN32_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime-${name}")
  endif()
endfunction()
