# Project-wide compile settings and the helpers that declare a module library
# and its tests. Sources are gathered by glob so that adding a file to a module
# needs no edit of a shared list.

add_compile_options(-Wall -Wextra
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
if(GAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(GAME_NO_POOL=1 GAME_SANITIZE=1)
  # Stopping video unloads Mesa's EGL vendor library and its driver, and
  # with them the globals that still point at their one-time allocations:
  # LeakSanitizer then reports those blocks as leaks in an "<unknown module>"
  # that no suppression can name. Test programs keep the two loaded (the
  # sanitizer runtime must stay first in the list), so anything still
  # reported is a real leak with a readable stack. GCC links the runtime as a
  # shared library, which is preloaded first; Clang links it into every
  # program, where it comes first anyway. Other compilers are left alone.
  find_library(GAME_MESA_EGL_VENDOR NAMES libEGL_mesa.so.0)
  find_library(GAME_MESA_DRI_DRIVER NAMES swrast_dri.so PATH_SUFFIXES dri)
  if(GAME_MESA_EGL_VENDOR AND GAME_MESA_DRI_DRIVER)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
        OUTPUT_VARIABLE GAME_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(EXISTS "${GAME_ASAN_RUNTIME}")
        set(GAME_SANITIZE_TEST_ENVIRONMENT
          "LD_PRELOAD=${GAME_ASAN_RUNTIME} ${GAME_MESA_EGL_VENDOR} ${GAME_MESA_DRI_DRIVER}")
      endif()
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(GAME_SANITIZE_TEST_ENVIRONMENT "LD_PRELOAD=${GAME_MESA_EGL_VENDOR} ${GAME_MESA_DRI_DRIVER}")
    endif()
  endif()
endif()

# The standard headers that most files of the game include, compiled once
# per target rather than once per file; the tests add their framework.
set(GAME_COMMON_HEADERS <algorithm> <cmath> <cstdint> <cstring> <functional> <list> <map> <memory> <optional> <set>
  <string> <utility> <vector>)
set(GAME_TEST_HEADERS ${GAME_COMMON_HEADERS} <gtest/gtest.h>)
# The test files only drive the game's code, which keeps the build type's
# optimisation and debug information: optimising the test files themselves
# took the greater part of their compile time, and they are more than half of
# the build.
# A test file's fixtures live in its anonymous namespace; once batched, the
# file is no longer the main file of its unit and GCC would warn about every
# test that derives from such a fixture, although the batch is one unit.
set(GAME_TEST_COMPILE_OPTIONS -O0 $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

# A library or test program may compile its files in batches, each batch one
# translation unit that reads the shared headers (luabind's above all) once.
option(GAME_UNITY_BUILD "Compile each library and test program in batches of files" ON)
set(GAME_UNITY_BATCH_SIZE 12 CACHE STRING "Files in one batch of a batched build")
function(game_batched target)
  if(GAME_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GAME_UNITY_BATCH_SIZE})
  endif()
endfunction()

# game_module(NAME [DEPENDS lib...])
# Builds src/<dir>/*.cpp into the static library game_<name>.
function(game_module name)
  cmake_parse_arguments(M "" "DIR" "DEPENDS;EXCLUDE" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.c)
  foreach(ex ${M_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(game_${name} STATIC ${sources})
    target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} PUBLIC ${M_DEPENDS})
    target_precompile_headers(game_${name} PRIVATE ${GAME_COMMON_HEADERS})
    game_batched(game_${name})
  else()
    # A module that has no code yet: its headers and dependencies only.
    add_library(game_${name} INTERFACE)
    target_include_directories(game_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} INTERFACE ${M_DEPENDS})
  endif()
endfunction()

option(GAME_TEST_BY_SUITE "One ctest test per GoogleTest suite instead of one per case" ON)
set(GAME_ADD_TEST_SUITES ${CMAKE_CURRENT_LIST_DIR}/AddTestSuites.cmake)

# How long a test may run before ctest ends it. CI runs every test on two
# cores within its time, so a test that hangs must end in minutes, not hold
# the run: on its timeout ctest stops the test and every process under it
# and kills them with SIGKILL, which no test can ignore. The bounds are
# several times what the suites take on two busy cores. A test that runs the
# game gives each run of it GAME_PROGRAM_BOUND seconds before it kills the
# game itself and fails with that run named; its ctest timeout adds the
# suite's own time to that bound, so the test's report comes first. The
# sanitizer build runs some three times slower.
set(GAME_TEST_TIME_SCALE 1)
if(GAME_SANITIZE)
  set(GAME_TEST_TIME_SCALE 3)
endif()
math(EXPR GAME_PROGRAM_BOUND "300 * ${GAME_TEST_TIME_SCALE}")
# Suites of the application tests, which mostly run the game: the program's
# bound and 45 s for each start of the game its cases make (each case at
# least one; a suite declares more with GAME_PROGRAM_STARTS_PER_CASE), 15
# minutes at most, else a test per case. Other suites: 60 s and 10 s a case,
# 10 minutes at most. On two cores of a busy machine a case that starts the
# game four times took about 170 s, the slowest other suite 24 s of its 140
# (8 cases).
set(GAME_PROGRAM_SUITE_BASE ${GAME_PROGRAM_BOUND})
math(EXPR GAME_PROGRAM_SUITE_CASE "45 * ${GAME_TEST_TIME_SCALE}")
math(EXPR GAME_PROGRAM_SUITE_MAX "900 * ${GAME_TEST_TIME_SCALE}")
math(EXPR GAME_SUITE_BASE "60 * ${GAME_TEST_TIME_SCALE}")
math(EXPR GAME_SUITE_CASE "10 * ${GAME_TEST_TIME_SCALE}")
math(EXPR GAME_SUITE_MAX "600 * ${GAME_TEST_TIME_SCALE}")
# The tools that tests run, which run the game under the same bound.
math(EXPR GAME_TOOL_TEST_TIMEOUT "${GAME_PROGRAM_BOUND} + 2 * ${GAME_SUITE_BASE}")

# game_tests(MODULE [LIBS lib...] [ALONE suite...])
# Builds tests/<module>/*.cpp into one GoogleTest executable; every test in it
# carries the module's name as its ctest label. ctest runs each case on its
# own, or with GAME_TEST_BY_SUITE a suite as one test; the cases of the ALONE
# suites, which leave the process in a state that the next case would meet,
# always run on their own.
function(game_tests module)
  cmake_parse_arguments(T "" "" "LIBS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe test_${module})
  set(GAME_TEST_ENVIRONMENT_PROPERTY)
  if(GAME_SANITIZE_TEST_ENVIRONMENT)
    set(GAME_TEST_ENVIRONMENT_PROPERTY ENVIRONMENT "${GAME_SANITIZE_TEST_ENVIRONMENT}")
  endif()
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE game_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_options(${exe} PRIVATE ${GAME_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${exe} PRIVATE ${GAME_TEST_HEADERS})
  game_batched(${exe})
  # The application's cases mostly run the program itself: they weigh the
  # most, and take the longest.
  set(weight 1)
  set(base ${GAME_SUITE_BASE})
  set(perCase ${GAME_SUITE_CASE})
  set(most ${GAME_SUITE_MAX})
  if(module STREQUAL "app")
    set(weight 20)
    set(base ${GAME_PROGRAM_SUITE_BASE})
    set(perCase ${GAME_PROGRAM_SUITE_CASE})
    set(most ${GAME_PROGRAM_SUITE_MAX})
  endif()
  if(NOT GAME_TEST_BY_SUITE)
    math(EXPR timeout "${base} + ${perCase}")
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${module} TIMEOUT ${timeout} ${GAME_TEST_ENVIRONMENT_PROPERTY})
    return()
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(GAME_SUITES_PROGRAM [==[$<TARGET_FILE:${exe}>]==])
set(GAME_SUITES_LABEL [==[${module}]==])
set(GAME_SUITES_FOLDER [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(GAME_SUITES_WEIGHT ${weight})
set(GAME_SUITES_TIMEOUT_BASE ${base})
set(GAME_SUITES_TIMEOUT_CASE ${perCase})
set(GAME_SUITES_TIMEOUT_MAX ${most})
set(GAME_SUITES_SETTINGS [==[${include_file}]==])
set(GAME_SUITES_ENVIRONMENT [==[${GAME_SANITIZE_TEST_ENVIRONMENT}]==])
set(GAME_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake]==])
set(GAME_SUITES_ALONE [==[${T_ALONE}]==])
include([==[${GAME_ADD_TEST_SUITES}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
