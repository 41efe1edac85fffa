# Project-wide compile settings and the helpers that declare a module library
# and its tests. Sources are gathered by glob so that adding a file to a module
# needs no edit of a shared list.

add_compile_options(-Wall -Wextra
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
if(GAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(GAME_NO_POOL=1)
endif()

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
  else()
    # A module that has no code yet: its headers and dependencies only.
    add_library(game_${name} INTERFACE)
    target_include_directories(game_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} INTERFACE ${M_DEPENDS})
  endif()
endfunction()

# game_tests(MODULE [LIBS lib...])
# Builds tests/<module>/*.cpp into one GoogleTest executable; every test in it
# carries the module's name as its ctest label.
function(game_tests module)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe test_${module})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE game_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${module} TIMEOUT 600)
endfunction()
