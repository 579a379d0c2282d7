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
endfunction()

# One test program per *_test.cpp of a test folder, each linked against the
# given libraries.
function(tidescope_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  foreach(_src ${_tests})
    get_filename_component(_base "${_src}" NAME_WE)
    set(_target "${folder}_${_base}")
    add_executable(${_target} "${_src}" ${_support})
    target_link_libraries(${_target} PRIVATE ${ARG_LINK} testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${_target} PRIVATE
      TIDESCOPE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
      TIDESCOPE_SHARED_DATA="${TIDESCOPE_SHARED_DATA}")
    # One ctest entry per test program: starting a sanitizer build once per
    # test case would cost more than the cases themselves.
    add_test(NAME ${_target} COMMAND ${_target} --gtest_color=no
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1"
      TIMEOUT 600)
  endforeach()
endfunction()
