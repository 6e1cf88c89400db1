# Helpers shared by the project's CMake files.

# Sources of a folder and of the rooms named after it (its subfolders): every *.cpp except the tests (*_test.cpp) and the
# test support (*_testing.cpp, built into arklist_test_support).
function(arklist_sources out dir)
  set(globs ${dir}/*.cpp)
  foreach(room IN LISTS ARGN)
    list(APPEND globs ${dir}/${room}/*.cpp)
  endforeach()
  file(GLOB all CONFIGURE_DEPENDS ${globs})
  list(FILTER all EXCLUDE REGEX "_test(ing)?\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Test support of a folder: every *_testing.cpp.
function(arklist_test_support_sources out dir)
  set(globs ${dir}/*_testing.cpp)
  foreach(room IN LISTS ARGN)
    list(APPEND globs ${dir}/${room}/*_testing.cpp)
  endforeach()
  file(GLOB all CONFIGURE_DEPENDS ${globs})
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Tests of a folder: every *_test.cpp.
function(arklist_test_sources out dir)
  set(globs ${dir}/*_test.cpp)
  foreach(room IN LISTS ARGN)
    list(APPEND globs ${dir}/${room}/*_test.cpp)
  endforeach()
  file(GLOB all CONFIGURE_DEPENDS ${globs})
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# arklist_add_gtest(NAME name SOURCES ... LIBS ... [ENVIRONMENT VAR=VALUE ...])
# Builds one GoogleTest executable into tests/ of the build folder and makes
# every test in it visible by name in ctest.
function(arklist_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARKLIST_BUILD_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${T_NAME} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${ARKLIST_BIN_DIR}")
  target_compile_definitions(${T_NAME} PRIVATE
    ARKLIST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ARKLIST_BIN_DIR="${ARKLIST_BIN_DIR}")
  set(env QT_QPA_PLATFORM=offscreen ${T_ENVIRONMENT})
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()
