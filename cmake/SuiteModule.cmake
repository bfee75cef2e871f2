# Each layer folder is one static library of its *.cpp files (tests and
# main.cpp excluded) and one test executable of its *_test.cpp files, so a new
# file joins the build without editing any CMakeLists. Without GoogleTest
# (SUITE_TESTS off) the test executables are left out.
include(GoogleTest)

# Splits the folder's *.cpp into the library's sources and the tests
# (*_test.cpp); main.cpp belongs to neither.
function(suite_sources lib_var test_var)
  file(GLOB all_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_src "")
  set(test_src "")
  foreach(f IN LISTS all_src)
    get_filename_component(n ${f} NAME)
    if(n MATCHES "_test\\.cpp$")
      list(APPEND test_src ${f})
    elseif(NOT n STREQUAL "main.cpp")
      list(APPEND lib_src ${f})
    endif()
  endforeach()
  set(${lib_var} ${lib_src} PARENT_SCOPE)
  set(${test_var} ${test_src} PARENT_SCOPE)
endfunction()

function(suite_module target)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  suite_sources(lib_src test_src)
  if(lib_src)
    add_library(${target} STATIC ${lib_src})
  else()
    add_library(${target} INTERFACE)
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  endif()
  if(test_src AND SUITE_TESTS)
    add_executable(${target}_tests ${test_src})
    target_link_libraries(${target}_tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gtest
                          GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "SUITE_BUILD_DIR=${PROJECT_BINARY_DIR}")
  endif()
endfunction()

# A testing target: the helpers of one layer (a virtual terminal, temporary
# directories, test windows) that only tests, benchmarks and demo programs
# link; the programs carry none of it. The helpers' own tests (*_test.cpp
# beside them) are a test executable of their own.
function(suite_testing target)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  suite_sources(src test_src)
  if(src)
    add_library(${target} STATIC ${src})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
  if(test_src AND SUITE_TESTS)
    add_executable(${target}_tests ${test_src})
    target_link_libraries(${target}_tests PRIVATE ${target} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

# A program: main.cpp of the folder linked against the folder's library.
function(suite_program exe target)
  add_executable(${exe} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${exe} PRIVATE ${target})
  install(TARGETS ${exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
