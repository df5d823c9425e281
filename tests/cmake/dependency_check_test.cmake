# cmake -DCHECK_DIR=dir -DWORK_DIR=dir -DGENERATOR=name -P dependency_check_test.cmake
# Configures made-up projects with the dependency checks and fails on the
# first case whose outcome is not the expected one.

# Three layers: engine/low, engine/mid above it, game_source above both.
# `low_links` goes into engine/low's list file (after its targets),
# `layers` replaces the layer table, `engine_include` into a header of
# engine/low.
function(write_project dir low_links engine_include)
  cmake_parse_arguments(ARG "" "LAYERS" "" ${ARGN})
  if(NOT ARG_LAYERS)
    set(ARG_LAYERS
      "engine_layer(low FOLDERS engine/low)\n"
      "engine_layer(mid FOLDERS engine/mid USES low)\n"
      "engine_layer(game FOLDERS game_source USES mid)\n")
  endif()
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/engine/low ${dir}/engine/mid ${dir}/game_source/high ${dir}/engine/low/sub
    ${dir}/loose)
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(check LANGUAGES NONE)\n"
    "include(${CHECK_DIR}/DependencyCheck.cmake)\n"
    ${ARG_LAYERS}
    "add_subdirectory(engine/low)\n"
    "add_subdirectory(engine/mid)\n"
    "add_subdirectory(game_source/high)\n"
    "add_subdirectory(loose)\n"
    "engine_check_layers()\n"
    "engine_check_includes(LOWER \${PROJECT_SOURCE_DIR}/engine UPPER_PREFIX game_source/)\n")
  file(WRITE ${dir}/engine/low/CMakeLists.txt
    "add_library(engine_low INTERFACE)\n"
    "add_library(engine_other INTERFACE)\n"
    "target_link_libraries(engine_low INTERFACE engine_other)\n"
    "${low_links}\n")
  file(WRITE ${dir}/engine/mid/CMakeLists.txt
    "add_library(engine_mid INTERFACE)\n"
    "target_link_libraries(engine_mid INTERFACE engine_low)\n")
  # The game uses the lowest layer directly too: its uses are transitive.
  file(WRITE ${dir}/game_source/high/CMakeLists.txt
    "add_library(game_high INTERFACE)\n"
    "target_link_libraries(game_high INTERFACE engine_mid engine_other)\n")
  file(WRITE ${dir}/loose/CMakeLists.txt
    "add_library(loose INTERFACE)\n"
    "target_link_libraries(loose INTERFACE game_high)\n")
  file(WRITE ${dir}/engine/low/sub/low.h "#pragma once\n#include \"engine/low/other.h\"\n${engine_include}\n")
  file(WRITE ${dir}/game_source/high/high.h "#pragma once\n#include \"engine/low/sub/low.h\"\n")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/expect_configure.cmake)

write_project(${WORK_DIR}/clean "" "")
expect(${WORK_DIR}/clean pass "")

write_project(${WORK_DIR}/link "target_link_libraries(engine_low INTERFACE game_high)" "")
expect(${WORK_DIR}/link fail "engine_low (low) links game_high (game)")

# A climb inside the engine, as the scene tree linking the objects above it.
write_project(${WORK_DIR}/climb "target_link_libraries(engine_other INTERFACE engine_mid)" "")
expect(${WORK_DIR}/climb fail "engine_other (low) links engine_mid (mid)")

# Added when the top-level list file ends, as a cycle between static
# libraries was.
write_project(${WORK_DIR}/deferred
  "cmake_language(DEFER DIRECTORY \${PROJECT_SOURCE_DIR} CALL target_link_libraries engine_low INTERFACE engine_mid)"
  "")
expect(${WORK_DIR}/deferred fail "engine_low (low) links engine_mid (mid)")

write_project(${WORK_DIR}/loose "target_link_libraries(engine_low INTERFACE loose)" "")
expect(${WORK_DIR}/loose fail "engine_low (low) links loose (in no layer)")

write_project(${WORK_DIR}/order "" "" LAYERS
  "engine_layer(mid FOLDERS engine/mid USES low)\nengine_layer(low FOLDERS engine/low)\n")
expect(${WORK_DIR}/order fail "Layer mid uses low, which is not defined before it")

write_project(${WORK_DIR}/include "" "#  include <game_source/high/high.h>")
expect(${WORK_DIR}/include fail "low.h: #  include <game_source/high/high.h>")
