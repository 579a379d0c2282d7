# Headers that nearly every source of the project includes, precompiled once
# for all libraries (tidescope_pch) and once, with gtest, for all test
# programs (tidescope_test_pch). Targets that link Qt Widgets, directly or
# through the libraries they link, take a second pair that adds the widget
# headers most of their sources include (tidescope_widgets_pch,
# tidescope_widgets_test_pch): parsing those costs more than compiling many
# of the sources themselves. The definitions that differ between targets do
# not occur in these headers, so one precompiled header serves a whole group.
set(TIDESCOPE_PCH_HEADERS
  <QByteArray> <QString> <QStringList> <QList> <QVector> <QMap> <QHash>
  <QFile> <QFileInfo> <QDir> <QtGlobal>
  <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <limits>
  <memory> <string> <utility> <vector>)
set(TIDESCOPE_TEST_PCH_HEADERS <QTemporaryDir> <QProcess> <gtest/gtest.h>)
set(TIDESCOPE_WIDGETS_PCH_HEADERS
  <QApplication> <QWidget> <QDialog> <QFrame> <QLabel> <QPushButton> <QLineEdit>
  <QComboBox> <QCheckBox> <QRadioButton> <QSpinBox> <QGroupBox> <QListWidget>
  <QMessageBox> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QImage> <QPixmap> <QPainter>)

function(tidescope_pch_targets)
  set(_stub "${CMAKE_BINARY_DIR}/tidescope_pch_stub.cpp")
  file(WRITE "${_stub}" "namespace { [[maybe_unused]] int tidescopePchStub = 0; }\n")
  add_library(tidescope_pch STATIC "${_stub}")
  target_link_libraries(tidescope_pch PRIVATE Qt5::Core)
  target_precompile_headers(tidescope_pch PRIVATE ${TIDESCOPE_PCH_HEADERS})
  add_library(tidescope_widgets_pch STATIC "${_stub}")
  target_link_libraries(tidescope_widgets_pch PRIVATE Qt5::Widgets)
  target_precompile_headers(tidescope_widgets_pch PRIVATE ${TIDESCOPE_PCH_HEADERS} ${TIDESCOPE_WIDGETS_PCH_HEADERS})
  if(TIDESCOPE_TESTS)
    # Executables, so that they are compiled as the test programs are.
    set(_main "${CMAKE_BINARY_DIR}/tidescope_test_pch_main.cpp")
    file(WRITE "${_main}" "int main() { return 0; }\n")
    add_executable(tidescope_test_pch "${_main}")
    target_link_libraries(tidescope_test_pch PRIVATE Qt5::Core GTest::gtest)
    target_precompile_headers(tidescope_test_pch PRIVATE ${TIDESCOPE_PCH_HEADERS} ${TIDESCOPE_TEST_PCH_HEADERS})
    add_executable(tidescope_widgets_test_pch "${_main}")
    target_link_libraries(tidescope_widgets_test_pch PRIVATE Qt5::Widgets GTest::gtest)
    target_precompile_headers(tidescope_widgets_test_pch PRIVATE
                              ${TIDESCOPE_PCH_HEADERS} ${TIDESCOPE_WIDGETS_PCH_HEADERS} ${TIDESCOPE_TEST_PCH_HEADERS})
  endif()
endfunction()

# Marks a target to reuse one of the precompiled headers ("library" or
# "test"); which pair is chosen once every target is known, by
# tidescope_assign_pch().
function(tidescope_reuse_pch target kind)
  set_property(GLOBAL APPEND PROPERTY TIDESCOPE_PCH_USERS "${target}")
  set_property(TARGET ${target} PROPERTY TIDESCOPE_PCH_KIND "${kind}")
endfunction()

# Whether a target links Qt Widgets, itself or through the targets it links.
function(_tidescope_links_widgets target out)
  get_property(_known GLOBAL PROPERTY "TIDESCOPE_WIDGETS_${target}" SET)
  if(_known)
    get_property(_answer GLOBAL PROPERTY "TIDESCOPE_WIDGETS_${target}")
    set(${out} ${_answer} PARENT_SCOPE)
    return()
  endif()
  # Cycles end here (static libraries may name each other).
  set_property(GLOBAL PROPERTY "TIDESCOPE_WIDGETS_${target}" FALSE)
  set(_answer FALSE)
  get_target_property(_type ${target} TYPE)
  set(_links "")
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _links ${_direct})
    endif()
  endif()
  get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(_interface)
    list(APPEND _links ${_interface})
  endif()
  foreach(_link IN LISTS _links)
    if(_link STREQUAL "Qt5::Widgets")
      set(_answer TRUE)
      break()
    endif()
    if(TARGET "${_link}" AND NOT _link MATCHES "^Qt5::|^GTest::|^PkgConfig::|^ZLIB::|^GDAL::")
      _tidescope_links_widgets("${_link}" _sub)
      if(_sub)
        set(_answer TRUE)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "TIDESCOPE_WIDGETS_${target}" ${_answer})
  set(${out} ${_answer} PARENT_SCOPE)
endfunction()

function(tidescope_assign_pch)
  get_property(_users GLOBAL PROPERTY TIDESCOPE_PCH_USERS)
  foreach(_target IN LISTS _users)
    get_target_property(_kind ${_target} TIDESCOPE_PCH_KIND)
    _tidescope_links_widgets(${_target} _widgets)
    if(_kind STREQUAL "test")
      set(_pch tidescope_test_pch)
      if(_widgets)
        set(_pch tidescope_widgets_test_pch)
      endif()
    else()
      set(_pch tidescope_pch)
      if(_widgets)
        set(_pch tidescope_widgets_pch)
      endif()
    endif()
    set_property(TARGET ${_target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${_pch})
  endforeach()
endfunction()

# In the unity build (CI: one build of a fresh tree) a target whose files
# declare no Qt meta-object skips moc: it would scan the target and compile
# an empty moc file against the precompiled header, for nothing. (Adding
# Q_OBJECT to such a target needs cmake run again; the everyday build keeps
# moc on every target, so it never needs that.)
function(tidescope_skip_empty_moc target)
  if(NOT TIDESCOPE_UNITY_BUILD)
    return()
  endif()
  foreach(_file IN LISTS ARGN)
    file(STRINGS "${_file}" _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
    if(_hits)
      return()
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY AUTOMOC OFF)
endfunction()

# One static library per source folder: every .cpp in the folder belongs to it,
# so adding a file needs no edit here. A layer whose files group by concern
# names its SUBDIRS: their files join the folder's library and their headers
# are reached by name like the folder's own.
function(tidescope_library name)
  cmake_parse_arguments(ARG "" "" "LINK;SUBDIRS" ${ARGN})
  set(_dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(_sub IN LISTS ARG_SUBDIRS)
    list(APPEND _dirs "${CMAKE_CURRENT_SOURCE_DIR}/${_sub}")
  endforeach()
  set(_sources)
  set(_headers)
  foreach(_dir IN LISTS _dirs)
    file(GLOB _dir_sources CONFIGURE_DEPENDS "${_dir}/*.cpp")
    file(GLOB _dir_headers CONFIGURE_DEPENDS "${_dir}/*.h")
    list(APPEND _sources ${_dir_sources})
    list(APPEND _headers ${_dir_headers})
  endforeach()
  if(NOT _sources)
    # A folder whose classes are not written yet still gives a library.
    set(_stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${_stub}" "namespace { [[maybe_unused]] int ${name}Empty = 0; }\n")
    set(_sources "${_stub}")
  endif()
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${_dirs})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  tidescope_reuse_pch(${name} library)
  tidescope_skip_empty_moc(${name} ${_sources} ${_headers})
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
  tidescope_reuse_pch(${target} test)
  # moc also reads the headers beside the sources.
  set(_scan ${ARG_SOURCES})
  set(_dirs)
  foreach(_source IN LISTS ARG_SOURCES)
    get_filename_component(_dir "${_source}" DIRECTORY)
    list(APPEND _dirs "${_dir}")
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_dir IN LISTS _dirs)
    file(GLOB _near "${_dir}/*.h")
    list(APPEND _scan ${_near})
  endforeach()
  tidescope_skip_empty_moc(${target} ${_scan})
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
# SUBDIRS adds the tests of subfolders that mirror a library's SUBDIRS.
function(tidescope_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK;SUBDIRS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  foreach(_sub IN LISTS ARG_SUBDIRS)
    file(GLOB _sub_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/*_test.cpp")
    list(APPEND _tests ${_sub_tests})
  endforeach()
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

# The timing of a test added with add_test() in this folder, from
# TidescopeTestCosts.cmake (the listed programs' entries take theirs when
# ctest lists them), so that CTest starts it early.
include("${CMAKE_CURRENT_LIST_DIR}/TidescopeTestCosts.cmake")
function(tidescope_test_cost name)
  list(FIND TIDESCOPE_TEST_COSTS "${name}" _at)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at "${_at} + 1")
    list(GET TIDESCOPE_TEST_COSTS ${_at} _cost)
    set_tests_properties("${name}" PROPERTIES COST ${_cost})
  endif()
endfunction()
