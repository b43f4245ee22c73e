# The tests (GoogleTest, ctest), the random-input program and the benchmarks:
# included when BUILD_TESTING is on.
find_package(GTest REQUIRED)
include(GoogleTest)

# --- tests --------------------------------------------------------------------
# kwinta_add_tests(<folder> <label> <libraries...>): one test program per folder.
function(kwinta_add_tests folder label)
  file(GLOB sources CONFIGURE_DEPENDS tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(support tests/support/main.cpp)
  if(label STREQUAL "window")
    list(APPEND support tests/support/desktop.cpp tests/support/x_requests.cpp)
  endif()
  add_executable(kwinta_${folder}_tests ${sources} ${support})
  target_link_libraries(kwinta_${folder}_tests PRIVATE ${ARGN} GTest::gtest)
  if(label STREQUAL "window")
    target_link_libraries(kwinta_${folder}_tests PRIVATE PkgConfig::X11)
    # The installed game's test installs this build to a folder of its own.
    target_compile_definitions(kwinta_${folder}_tests PRIVATE
      KWINTA_BUILD_DIR="${CMAKE_BINARY_DIR}" KWINTA_CMAKE="${CMAKE_COMMAND}")
  endif()
  target_include_directories(kwinta_${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(kwinta_${folder}_tests PRIVATE
    KWINTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KWINTA_BIN_DIR="${KWINTA_BIN}")
  add_dependencies(kwinta_${folder}_tests kwinta_data)
  # Tests with real windows share one X display and its pointer: one at a time.
  set(lock)
  if(label STREQUAL "window")
    set(lock RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(kwinta_${folder}_tests PROPERTIES LABELS ${label} ${lock}
    DISCOVERY_TIMEOUT 60)
endfunction()
kwinta_add_tests(rm unit kwinta_rm)
kwinta_add_tests(gl window kwinta_gl PkgConfig::SDL2)
kwinta_add_tests(unit unit kwinta_game)
kwinta_add_tests(scenario scenario kwinta_game)
kwinta_add_tests(window window kwinta_game)
kwinta_add_tests(network network kwinta_game)
if(TARGET kwinta_window_tests)
  add_dependencies(kwinta_window_tests kwinta)
endif()

# The random-input run against the real game (scripts/monkey runs it under
# its own X server; not a ctest test). It drives the game through XTEST and
# watches its redraws through DAMAGE.
pkg_check_modules(MONKEY_X11 REQUIRED IMPORTED_TARGET x11 xtst xdamage)
file(GLOB KWINTA_MONKEY_SOURCES CONFIGURE_DEPENDS tests/monkey/*.cpp)
add_executable(kwinta_monkey ${KWINTA_MONKEY_SOURCES})
target_include_directories(kwinta_monkey PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kwinta_monkey PRIVATE PkgConfig::MONKEY_X11)
target_compile_definitions(kwinta_monkey PRIVATE KWINTA_BIN_DIR="${KWINTA_BIN}"
  KWINTA_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(kwinta_monkey kwinta)
# Its judgement of an ending and its reading of the game's report are tested
# with the unit tests.
target_sources(kwinta_unit_tests PRIVATE tests/monkey/ending.cpp tests/monkey/data_files.cpp
  tests/monkey/match_watch.cpp)

# --- benchmarks (print figures; never part of the test run) -------------------
file(GLOB KWINTA_BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
file(GLOB KWINTA_BENCH_SUPPORT CONFIGURE_DEPENDS bench/common/*.cpp)
foreach(src ${KWINTA_BENCH_SOURCES})
  get_filename_component(bench_name ${src} NAME_WE)
  add_executable(${bench_name} ${src} ${KWINTA_BENCH_SUPPORT} tests/support/desktop.cpp)
  target_link_libraries(${bench_name} PRIVATE kwinta_game)
  target_include_directories(${bench_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(${bench_name} PRIVATE KWINTA_BIN_DIR="${KWINTA_BIN}")
  add_dependencies(${bench_name} kwinta_data kwinta)
endforeach()

