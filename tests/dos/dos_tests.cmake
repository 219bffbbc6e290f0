# The DOSBox tests of QUIB.EXE, beside the host quib. Included from
# platform/dos/dos.cmake once QUIB.EXE, quib and quib2 are targets. The test reports
# itself skipped when dosbox is not installed.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/harness.cpp)
  return()
endif()
find_package(GTest REQUIRED)
add_executable(quib_dos_tests ${CMAKE_SOURCE_DIR}/tests/dos/dos_test.cpp
                              ${CMAKE_SOURCE_DIR}/tests/dos/dos_cases.cpp
                              ${CMAKE_SOURCE_DIR}/tests/dos/dosbox.cpp
                              ${CMAKE_SOURCE_DIR}/tests/e2e/harness.cpp)
target_include_directories(quib_dos_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(quib_dos_tests PRIVATE GTest::gtest)
target_compile_definitions(quib_dos_tests PRIVATE
  QUIB_DOS_EXE="${QUIB_DOS_DIR}/QUIB.EXE"
  QUIB_BINARY="$<TARGET_FILE:quib>" QUIB2_BINARY="$<TARGET_FILE:quib2>"
  QUIB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(quib_dos_tests quib_dos quib quib2)
add_test(NAME quib_dos_tests COMMAND quib_dos_tests)
set_tests_properties(quib_dos_tests PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
