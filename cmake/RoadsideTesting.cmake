# One helper for every test target, so suites are declared the same way everywhere.
include(GoogleTest)

# roadside_add_test(FOLDER platform/core LIBS roadside_engine): every .cpp of tests/<FOLDER> in
# one target named after the folder (roadside-tests-platform-core). THREADS labels its tests
# "threads": the suites that run threads of their own, which the tsan preset runs.
function(roadside_add_test)
  cmake_parse_arguments(ARG "THREADS" "FOLDER" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "-" suffix ${ARG_FOLDER})
  set(name roadside-tests-${suffix})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ROADSIDE_CONTENT_DIR="${ROADSIDE_CONTENT_DIR}"
    ROADSIDE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ROADSIDE_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/scripts")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set(labels "")
  if(ARG_THREADS)
    set(labels threads)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${labels}")
endfunction()
