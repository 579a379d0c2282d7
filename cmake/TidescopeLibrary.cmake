# Headers that nearly every source of the project includes, precompiled once
# for all libraries (tidescope_pch) and once, with gtest, for all test
# programs (tidescope_test_pch); every target reuses one of the two. The
# definitions that differ between targets do not occur in these headers, so
# one precompiled header serves them all.
set(TIDESCOPE_PCH_HEADERS
  <QByteArray> <QString> <QStringList> <QList> <QVector> <QMap> <QHash>
  <QFile> <QFileInfo> <QDir> <QtGlobal>
  <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <limits>
  <memory> <string> <utility> <vector>)

function(tidescope_pch_targets)
  set(_stub "${CMAKE_BINARY_DIR}/tidescope_pch_stub.cpp")
  file(WRITE "${_stub}" "namespace { [[maybe_unused]] int tidescopePchStub = 0; }\n")
  add_library(tidescope_pch STATIC "${_stub}")
  target_link_libraries(tidescope_pch PRIVATE Qt5::Core)
  target_precompile_headers(tidescope_pch PRIVATE ${TIDESCOPE_PCH_HEADERS})
  if(TIDESCOPE_TESTS)
    # An executable, so that it is compiled as the test programs are.
    set(_main "${CMAKE_BINARY_DIR}/tidescope_test_pch_main.cpp")
    file(WRITE "${_main}" "int main() { return 0; }\n")
    add_executable(tidescope_test_pch "${_main}")
    target_link_libraries(tidescope_test_pch PRIVATE Qt5::Core GTest::gtest)
    target_precompile_headers(tidescope_test_pch PRIVATE ${TIDESCOPE_PCH_HEADERS} <gtest/gtest.h>)
  endif()
endfunction()

# One static library per source folder: every .cpp in the folder belongs to it,
# so adding a file needs no edit here.
function(tidescope_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT _sources)
    # A folder whose classes are not written yet still gives a library.
    set(_stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${_stub}" "namespace { [[maybe_unused]] int ${name}Empty = 0; }\n")
    set(_sources "${_stub}")
  endif()
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  target_precompile_headers(${name} REUSE_FROM tidescope_pch)
endfunction()

set(TIDESCOPE_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1")

# How CTest splits a test program: "suite" makes one entry per test suite
# ("<prefix>.<Suite>", run with --gtest_filter=<Suite>.*), "case" one entry
# per test case. Under the sanitizers a process costs about 0.2 s to start
# and 0.1 s to check for leaks at exit, more than most test cases take, so
# the default groups by suite.
set(TIDESCOPE_TEST_GRANULARITY "suite" CACHE STRING "CTest entries per test suite or per test case")
set_property(CACHE TIDESCOPE_TEST_GRANULARITY PROPERTY STRINGS suite case)

# Adds one test program and lets CTest list, run and report its suites or
# cases by name; the list is read from the program when ctest runs, so
# building never starts the sanitizer build of a test program.
function(tidescope_test_program target prefix)
  cmake_parse_arguments(ARG "" "MODE" "SOURCES;LINK;LABELS" ${ARGN})
  if(NOT ARG_MODE)
    set(ARG_MODE "${TIDESCOPE_TEST_GRANULARITY}")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  # The fixture folders reach the tests through testsupport::dataPath():
  # an absolute path in the definitions of every test source would make a
  # clone in another folder miss the compiler cache.
  target_link_libraries(${target} PRIVATE ${ARG_LINK} testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${target} REUSE_FROM tidescope_test_pch)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT "
set(_exe \"$<TARGET_FILE:${target}>\")
set(_env \"${TIDESCOPE_TEST_ENVIRONMENT}\")
set(_labels \"${ARG_LABELS}\")
set(_mode \"${ARG_MODE}\")
set(_wd \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/TidescopeTestList.cmake\")
tidescope_add_listed_tests(\"${prefix}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# The test program of a test folder: every *_test.cpp of the folder, one
# file per behaviour area, in one program "<folder>_tests". Tests that take
# more than a few seconds live in the folder's slow/ subfolder and make a
# second program labelled "slow", which the everyday command leaves out.
function(tidescope_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB _slow CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/slow/*_test.cpp")
  if(_tests)
    tidescope_test_program(${folder}_tests ${folder} SOURCES ${_tests} LINK ${ARG_LINK})
  endif()
  if(_slow)
    # Each slow case runs long enough that a process of its own costs
    # nothing, and the cases run side by side.
    tidescope_test_program(${folder}_slow_tests ${folder} SOURCES ${_slow} LINK ${ARG_LINK}
                           LABELS slow MODE case)
  endif()
endfunction()
