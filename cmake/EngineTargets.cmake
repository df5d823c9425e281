# Shared helpers for the project's own targets: warnings, tests, fuzzers.

set(ENGINE_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wformat=2
  -Wimplicit-fallthrough)
if(ENGINE_WERROR)
  list(APPEND ENGINE_WARNINGS -Werror)
endif()

# engine_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A component whose sources are still to come stays a valid target.
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# Environment every test runs in: headless video and audio, a private user
# folder, the C locale, single-instance names of this build tree's own.
set(ENGINE_TEST_ENV
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home"
  "LC_ALL=C"
  "ENGINE_INSTANCE_NAME=${PROJECT_BINARY_DIR}")

# ThreadSanitizer's options in the tests' environment. The suppressions cover
# only Mesa's software rasteriser, whose own threads it cannot follow.
set(ENGINE_TSAN_OPTIONS
  "suppressions=${PROJECT_SOURCE_DIR}/tests/platform/gfx/tsan.supp:second_deadlock_stack=1")

# Tests labelled "tsan" (those with a second thread) are gathered in the
# target tsan_tests, so the ThreadSanitizer build compiles only what they need.
add_custom_target(tsan_tests)

# engine_test(name SOURCES ... DEPS ... [LABELS ...])
function(engine_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests splits a list-valued property into separate words,
  # so the environment and labels are set by a file CTest reads after the
  # discovered tests.
  set(test_env ${ENGINE_TEST_ENV})
  if(ENGINE_SANITIZE MATCHES "thread")
    list(APPEND test_env "TSAN_OPTIONS=${ENGINE_TSAN_OPTIONS}")
  endif()
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props_file}
    "foreach(test_name IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test_name}\" PROPERTIES ENVIRONMENT \"${test_env}\" LABELS \"${ARG_LABELS}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# engine_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target; test.sh runs
# every one of them briefly.
function(engine_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
endfunction()

# engine_benchmark(name SOURCES ... DEPS ...)
function(engine_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every folder below `root` that holds a CMakeLists.txt. Each component
# keeps its own list, and a new component needs no edit elsewhere. Component
# lists never add folders of their own.
function(engine_add_components root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${root}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir "${list_file}" DIRECTORY)
    if(NOT dir STREQUAL root)
      add_subdirectory("${dir}")
    endif()
  endforeach()
endfunction()
