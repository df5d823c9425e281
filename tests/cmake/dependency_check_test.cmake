# cmake -DCHECK_DIR=dir -DWORK_DIR=dir -DGENERATOR=name -P dependency_check_test.cmake
# Configures made-up projects with the dependency checks and fails on the
# first case whose outcome is not the expected one.

function(write_project dir engine_link engine_include)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/engine/low ${dir}/game_source/high ${dir}/engine/low/sub)
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(check LANGUAGES NONE)\n"
    "include(${CHECK_DIR}/DependencyCheck.cmake)\n"
    "add_subdirectory(engine/low)\n"
    "add_subdirectory(game_source/high)\n"
    "engine_check_links(LOWER \${PROJECT_SOURCE_DIR}/engine UPPER \${PROJECT_SOURCE_DIR}/game_source)\n"
    "engine_check_includes(LOWER \${PROJECT_SOURCE_DIR}/engine UPPER_PREFIX game_source/)\n")
  file(WRITE ${dir}/engine/low/CMakeLists.txt
    "add_library(engine_low INTERFACE)\n"
    "add_library(engine_other INTERFACE)\n"
    "target_link_libraries(engine_low INTERFACE engine_other ${engine_link})\n")
  file(WRITE ${dir}/game_source/high/CMakeLists.txt
    "add_library(game_high INTERFACE)\n"
    "target_link_libraries(game_high INTERFACE engine_low)\n")
  file(WRITE ${dir}/engine/low/sub/low.h "#pragma once\n#include \"engine/low/other.h\"\n${engine_include}\n")
  file(WRITE ${dir}/game_source/high/high.h "#pragma once\n#include \"engine/low/sub/low.h\"\n")
endfunction()

# Configures (and, when it configures, builds) the project; expects success
# or a failure whose output names the fault.
function(expect dir outcome needle)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${GENERATOR}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build
      RESULT_VARIABLE result OUTPUT_VARIABLE build_out ERROR_VARIABLE build_out)
    string(APPEND out "${build_out}")
  endif()
  if(outcome STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${dir}: expected to pass, failed:\n${out}")
  endif()
  if(outcome STREQUAL "fail")
    if(result EQUAL 0)
      message(FATAL_ERROR "${dir}: expected to fail, passed:\n${out}")
    endif()
    string(FIND "${out}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${dir}: the failure does not name \"${needle}\":\n${out}")
    endif()
  endif()
endfunction()

write_project(${WORK_DIR}/clean "" "")
expect(${WORK_DIR}/clean pass "")

write_project(${WORK_DIR}/link "game_high" "")
expect(${WORK_DIR}/link fail "engine_low links game_high")

write_project(${WORK_DIR}/include "" "#  include <game_source/high/high.h>")
expect(${WORK_DIR}/include fail "low.h: #  include <game_source/high/high.h>")
