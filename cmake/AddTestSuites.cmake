# Run by ctest before the tests: adds one test per GoogleTest suite of a test
# program. A program started once for a whole suite spares the start-up of
# each case (the GL driver alone takes the better part of a second), and its
# cases still pass or fail on their own in the suite's output.
#
# Set by the including file: GAME_SUITES_PROGRAM, GAME_SUITES_LABEL,
# GAME_SUITES_FOLDER (the working folder), GAME_SUITES_WEIGHT (the cost of a
# case, so that ctest starts the heavy programs first),
# GAME_SUITES_TIMEOUT_BASE, GAME_SUITES_TIMEOUT_CASE and
# GAME_SUITES_TIMEOUT_MAX (a test's timeout: the base and so much for each
# program a case starts, at least one a case, at most the max, in seconds;
# a suite that would need more runs as one test per case),
# GAME_SUITES_ENVIRONMENT, GAME_SUITES_LIST (the
# file that keeps the tests between runs of the same program, made anew when
# the program, these settings or this file change), GAME_SUITES_SETTINGS
# (the file that sets these) and GAME_SUITES_ALONE (suites whose cases each
# need a program of their own: one test per case).

if(NOT EXISTS "${GAME_SUITES_PROGRAM}")
  add_test("${GAME_SUITES_LABEL}_NOT_BUILT" "${GAME_SUITES_PROGRAM}")
  set_tests_properties("${GAME_SUITES_LABEL}_NOT_BUILT" PROPERTIES LABELS "${GAME_SUITES_LABEL}"
    TIMEOUT ${GAME_SUITES_TIMEOUT_BASE})
  return()
endif()

if(NOT EXISTS "${GAME_SUITES_LIST}" OR "${GAME_SUITES_PROGRAM}" IS_NEWER_THAN "${GAME_SUITES_LIST}"
   OR "${GAME_SUITES_SETTINGS}" IS_NEWER_THAN "${GAME_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${GAME_SUITES_LIST}")
  execute_process(COMMAND "${GAME_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${GAME_SUITES_FOLDER}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GAME_SUITES_PROGRAM} --gtest_list_tests failed: ${result}\n${listing}")
  endif()
  # The programs a case of a suite starts at most, where the suite declares
  # more than one.
  execute_process(COMMAND "${GAME_SUITES_PROGRAM}" --list-program-starts
    WORKING_DIRECTORY "${GAME_SUITES_FOLDER}"
    OUTPUT_VARIABLE declared RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GAME_SUITES_PROGRAM} --list-program-starts failed: ${result}\n${declared}")
  endif()
  string(REPLACE "\n" ";" declared "${declared}")
  foreach(line IN LISTS declared)
    if(line MATCHES "^([^ ]+) ([0-9]+)$")
      set(starts_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
      list(APPEND names_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(added)
  # The programs each case of the suite may start: at least one.
  macro(game_suite_starts suite)
    string(REGEX REPLACE "^.*/" "" base_suite "${suite}")
    set(starts 1)
    if(DEFINED starts_${base_suite} AND starts_${base_suite} GREATER 1)
      set(starts ${starts_${base_suite}})
    endif()
  endmacro()
  # The timeout of a test of that many cases of the suite.
  macro(game_suite_timeout suite cases)
    game_suite_starts("${suite}")
    math(EXPR timeout "${GAME_SUITES_TIMEOUT_BASE} + ${cases} * ${starts} * ${GAME_SUITES_TIMEOUT_CASE}")
  endmacro()
  # A test of the name running the cases of the filter.
  macro(game_add_suite_test name suite filter cases)
    math(EXPR cost "${cases} * ${GAME_SUITES_WEIGHT}")
    game_suite_timeout("${suite}" ${cases})
    if(timeout GREATER GAME_SUITES_TIMEOUT_MAX)
      set(timeout ${GAME_SUITES_TIMEOUT_MAX})
    endif()
    string(APPEND added "add_test([==[${name}]==] [==[${GAME_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${GAME_SUITES_LABEL}]==]"
      " WORKING_DIRECTORY [==[${GAME_SUITES_FOLDER}]==] TIMEOUT ${timeout} COST ${cost})\n")
    if(GAME_SUITES_ENVIRONMENT)
      string(APPEND added "set_tests_properties([==[${name}]==] PROPERTIES"
        " ENVIRONMENT [==[${GAME_SUITES_ENVIRONMENT}]==])\n")
    endif()
  endmacro()
  foreach(suite IN LISTS suites)
    list(FIND GAME_SUITES_ALONE "${suite}" alone)
    game_suite_timeout("${suite}" ${cases_${suite}})
    if(alone GREATER -1 OR timeout GREATER GAME_SUITES_TIMEOUT_MAX)
      foreach(name IN LISTS names_${suite})
        game_add_suite_test("${suite}.${name}" "${suite}" "${suite}.${name}" 1)
      endforeach()
    else()
      game_add_suite_test("${suite}" "${suite}" "${suite}.*" ${cases_${suite}})
    endif()
  endforeach()
  file(WRITE "${GAME_SUITES_LIST}" "${added}")
endif()
include("${GAME_SUITES_LIST}")
