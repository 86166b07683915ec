# mv_module(<Name> DIR <dir> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# A module is <dir>/Public (its API), <dir>/Private (sources) and <dir>/Tests
# (GoogleTest cases, one executable per module named <Name>Tests).
function(mv_module NAME)
  cmake_parse_arguments(M "" "DIR" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${NAME})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${M_DIR}/Private/*.cpp)
  add_library(${NAME} SHARED ${_src})
  target_include_directories(${NAME} PUBLIC ${M_DIR}/Public PRIVATE ${M_DIR}/Private)
  target_link_libraries(${NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  # The engine's <MODULE>_API export markers: every symbol is visible here, so they are empty.
  string(TOUPPER "${NAME}" _upper)
  target_compile_definitions(${NAME} PUBLIC ${_upper}_API=)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${M_DIR}/Tests/*.cpp)
  if(_tests)
    add_executable(${NAME}Tests ${_tests})
    target_include_directories(${NAME}Tests PRIVATE ${M_DIR}/Private ${M_DIR}/Tests)
    target_link_libraries(${NAME}Tests PRIVATE ${NAME} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${NAME}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "MV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
