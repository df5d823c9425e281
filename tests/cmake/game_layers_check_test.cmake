# cmake -DCHECK_DIR=dir -DWORK_DIR=dir -DGENERATOR=name -P game_layers_check_test.cmake
# Configures made-up game projects with the project's own layer table
# (cmake/EngineLayers.cmake) and fails on the first case whose outcome is
# not the expected one.

include(${CMAKE_CURRENT_LIST_DIR}/expect_configure.cmake)

# The project's own layer table inside the game: a record library under a
# screen, the building menu under the buildings, the buildings under the
# panel, the screens under the scene types, the game object and the
# program, with an engine file of the base and a header of the front end.
# `profile_links` and `building_links` go into those folders' list files,
# PANEL_LINKS into the panel's; INCLUDES is a list of "folder|line" added to
# that folder's source (the level's, the quests' and the game object's:
# their header), ENGINE_INCLUDE a line added to the engine file; PAIRS the
# two-way pairs the made-up architecture lists. Its table of the game's
# folders is what the sources include, but for the "folder|included" pair
# TABLE_LEAVES_OUT.
function(write_game_project dir profile_links building_links)
  cmake_parse_arguments(ARG "" "PANEL_LINKS;ENGINE_INCLUDE;TABLE_LEAVES_OUT" "INCLUDES;PAIRS" ${ARGN})
  file(REMOVE_RECURSE ${dir})
  set(folders profile building_menu building game_panel object_types object_steps level quest script_answer game)
  foreach(folder IN LISTS folders)
    file(MAKE_DIRECTORY ${dir}/game_source/source/${folder})
    set(extra_${folder} "")
  endforeach()
  # What each folder's files include, as the table lists it.
  set(includes_profile object_steps)
  set(includes_building_menu object_steps profile)
  set(includes_building building_menu object_steps profile script_answer)
  set(includes_game_panel building building_menu object_steps)
  foreach(entry IN LISTS ARG_INCLUDES)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 line)
    string(APPEND extra_${folder} "${line}\n")
    if(line MATCHES "game_source/source/([^/]+)/")
      list(APPEND includes_${folder} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${dir}/engine/source/math ${dir}/engine/source/windows/menu)
  file(WRITE ${dir}/engine/source/math/vector3.cpp "#include \"engine/source/math/vector3.h\"\n${ARG_ENGINE_INCLUDE}\n")
  file(WRITE ${dir}/engine/source/math/vector3.h "#pragma once\n")
  file(WRITE ${dir}/engine/source/windows/menu/menu.h "#pragma once\n#include \"engine/source/math/vector3.h\"\n")
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(check LANGUAGES CXX)\n"
    "include(${CHECK_DIR}/DependencyCheck.cmake)\n"
    "add_subdirectory(game_source/source/profile)\n"
    "add_subdirectory(game_source/source/script_answer)\n"
    "add_subdirectory(game_source/source/building_menu)\n"
    "add_subdirectory(game_source/source/building)\n"
    "add_subdirectory(game_source/source/game_panel)\n"
    "add_subdirectory(game_source/source/object_types)\n"
    "include(${CHECK_DIR}/EngineLayers.cmake)\n"
    "engine_check_layers()\n")
  file(WRITE ${dir}/game_source/source/object_steps/object_steps.h "#pragma once\n")
  file(WRITE ${dir}/game_source/source/script_answer/script_answer.h "#pragma once\n")
  file(WRITE ${dir}/game_source/source/script_answer/script_answer.cpp
    "#include \"game_source/source/script_answer/script_answer.h\"\nint AnswerValue() { return 1; }\n")
  file(WRITE ${dir}/game_source/source/script_answer/CMakeLists.txt
    "add_library(game_script_answer STATIC script_answer.cpp)\n"
    "target_include_directories(game_script_answer PRIVATE \${PROJECT_SOURCE_DIR})\n")
  # Headers only: two more screens, the game object and the program's.
  file(WRITE ${dir}/game_source/source/level/level.h "#pragma once\n${extra_level}")
  file(WRITE ${dir}/game_source/source/quest/quest.h "#pragma once\n${extra_quest}")
  file(WRITE ${dir}/game_source/source/game/game.h "#pragma once\n${extra_game}")
  file(WRITE ${dir}/game_source/program.h "#pragma once\n")
  set(listed "")
  foreach(pair IN LISTS ARG_PAIRS)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 first)
    list(GET pair 1 second)
    string(APPEND listed "- `${first}` <-> `${second}`\n")
  endforeach()
  set(table "| folder | includes |\n| --- | --- |\n")
  foreach(folder IN LISTS folders)
    set(row ${includes_${folder}})
    if(ARG_TABLE_LEAVES_OUT MATCHES "^${folder}\\|(.*)$")
      list(REMOVE_ITEM row ${CMAKE_MATCH_1})
    endif()
    list(REMOVE_DUPLICATES row)
    list(SORT row)
    list(JOIN row "`, `" row)
    if(row)
      string(APPEND table "| `${folder}` | `${row}` |\n")
    else()
      string(APPEND table "| `${folder}` | no other game folder |\n")
    endif()
  endforeach()
  file(WRITE ${dir}/docs/architecture.md "## Inside the game\n\n${table}\n### Two-way pairs\n\n${listed}")
  # Each folder's source includes its own header, the object steps, the
  # headers below it that the real tree's files include, and its extras.
  set(below_profile "")
  set(below_building_menu "profile/profile.h")
  set(below_building "building_menu/building_menu.h" "profile/profile.h" "script_answer/script_answer.h")
  set(below_game_panel "building/building.h" "building_menu/building_menu.h")
  foreach(folder profile building_menu building game_panel)
    file(WRITE ${dir}/game_source/source/${folder}/${folder}.h "#pragma once\n")
    set(text "#include \"game_source/source/${folder}/${folder}.h\"\n")
    string(APPEND text "#include \"game_source/source/object_steps/object_steps.h\"\n")
    foreach(header IN LISTS below_${folder})
      string(APPEND text "#include \"game_source/source/${header}\"\n")
    endforeach()
    string(APPEND text "${extra_${folder}}int ${folder}_value() { return 1; }\n")
    file(WRITE ${dir}/game_source/source/${folder}/${folder}.cpp "${text}")
  endforeach()
  # Each folder's library from its source, linking what it uses, then the
  # case's extra links.
  set(library_profile game_profile)
  set(library_building_menu game_building_menu)
  set(library_building game_building)
  set(library_game_panel game_game_panel)
  set(uses_building_menu game_profile)
  set(uses_building game_building_menu game_profile game_script_answer)
  set(uses_game_panel game_building game_building_menu)
  set(more_profile "${profile_links}")
  set(more_building "${building_links}")
  set(more_game_panel "${ARG_PANEL_LINKS}")
  foreach(folder profile building_menu building game_panel)
    set(library ${library_${folder}})
    set(text "add_library(${library} STATIC ${folder}.cpp)\n")
    string(APPEND text "target_include_directories(${library} PRIVATE \${PROJECT_SOURCE_DIR})\n")
    if(uses_${folder})
      list(JOIN uses_${folder} " " uses)
      string(APPEND text "target_link_libraries(${library} PRIVATE ${uses})\n")
    endif()
    file(WRITE ${dir}/game_source/source/${folder}/CMakeLists.txt "${text}${more_${folder}}\n")
  endforeach()
  file(WRITE ${dir}/game_source/source/object_types/CMakeLists.txt
    "add_library(game_object_types INTERFACE)\n"
    "target_link_libraries(game_object_types INTERFACE game_game_panel game_building game_profile)\n")
endfunction()

write_game_project(${WORK_DIR}/game_clean "" "")
expect(${WORK_DIR}/game_clean pass "")

write_game_project(${WORK_DIR}/game_record_climbs "target_link_libraries(game_profile PRIVATE game_building)" "")
expect(${WORK_DIR}/game_record_climbs fail "game_profile (game_records) links game_building (game_buildings)")

write_game_project(${WORK_DIR}/game_building_climbs "" "target_link_libraries(game_building PRIVATE game_game_panel)")
expect(${WORK_DIR}/game_building_climbs fail "game_building (game_buildings) links game_game_panel (game_screens)")

write_game_project(${WORK_DIR}/game_screen_climbs "" "" PANEL_LINKS "target_link_libraries(game_game_panel PRIVATE game_object_types)")
expect(${WORK_DIR}/game_screen_climbs fail "game_game_panel (game_screens) links game_object_types (game_object_types)")

# A lower layer's file that includes a header of a layer above its own stops
# the configuration: folder, the line added to its source, the layer the
# header belongs to.
set(climbing_includes
  "building|#include \"game_source/source/game_panel/game_panel.h\"|game_buildings includes game_screens"
  "building_menu|#include <game_source/source/building/building.h>|game_building_menu includes game_buildings"
  "profile|#include \"game_source/source/building/building.h\"|game_records includes game_buildings"
  "game_panel|#include \"game_source/source/game/game.h\"|game_screens includes game_flow_runner"
  "game_panel|#include \"game_source/program.h\"|game_screens includes game_application")
set(index 0)
foreach(case IN LISTS climbing_includes)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 folder)
  list(GET case 1 line)
  list(GET case 2 layers)
  math(EXPR index "${index} + 1")
  write_game_project(${WORK_DIR}/game_includes_${index} "" "" INCLUDES "${folder}|${line}")
  expect(${WORK_DIR}/game_includes_${index} fail_configure "${folder}.cpp: ${line} (${layers})")
endforeach()

# A building file that comes to include a panel header after the project is
# configured stops the build.
write_game_project(${WORK_DIR}/game_include_later "" "")
expect(${WORK_DIR}/game_include_later pass "")
file(APPEND ${WORK_DIR}/game_include_later/game_source/source/building/building.cpp
  "#include \"game_source/source/game_panel/game_panel.h\"\n")
expect(${WORK_DIR}/game_include_later fail_rebuild
  "building.cpp: #include \"game_source/source/game_panel/game_panel.h\" (game_buildings includes game_screens)")

# Two folders of one layer that include each other stop the configuration
# unless the architecture lists the pair; the game object and the program
# may include a screen.
set(pair_includes "game_panel|#include \"game_source/source/level/level.h\""
  "level|#include \"game_source/source/game_panel/game_panel.h\"")
write_game_project(${WORK_DIR}/game_new_pair "" "" INCLUDES ${pair_includes})
expect(${WORK_DIR}/game_new_pair fail_configure "game_panel <-> level")
write_game_project(${WORK_DIR}/game_listed_pair "" "" INCLUDES ${pair_includes} PAIRS "level|game_panel")
expect(${WORK_DIR}/game_listed_pair pass "")
write_game_project(${WORK_DIR}/game_flow_uses_screens "" ""
  INCLUDES "game|#include \"game_source/source/game_panel/game_panel.h\"")
expect(${WORK_DIR}/game_flow_uses_screens pass "")

# A circle of three folders of one layer, where no two include each other,
# stops the configuration as a pair does, and so does one through a listed
# pair: each arrow is named with the file that makes it.
set(circle_includes "game_panel|#include \"game_source/source/level/level.h\""
  "level|#include \"game_source/source/quest/quest.h\""
  "quest|#include \"game_source/source/game_panel/game_panel.h\"")
write_game_project(${WORK_DIR}/game_circle "" "" INCLUDES ${circle_includes})
expect(${WORK_DIR}/game_circle fail_configure
  "a circle of game_panel, level, quest: game_panel -> level -> quest -> game_panel
    game_source/source/game_panel/game_panel.cpp: #include \"game_source/source/level/level.h\"")
write_game_project(${WORK_DIR}/game_circle_through_pair "" ""
  INCLUDES ${circle_includes} "level|#include \"game_source/source/game_panel/game_panel.h\"" PAIRS "level|game_panel")
expect(${WORK_DIR}/game_circle_through_pair fail_configure
  "a circle of game_panel, level, quest: quest -> game_panel -> level -> quest")

# A pair edited in after the project is configured stops the build of the
# panel's library: the build step checks the graph again.
write_game_project(${WORK_DIR}/game_pair_later "" "" INCLUDES "level|#include \"game_source/source/game_panel/game_panel.h\"")
expect(${WORK_DIR}/game_pair_later pass "")
file(APPEND ${WORK_DIR}/game_pair_later/game_source/source/game_panel/game_panel.cpp
  "#include \"game_source/source/level/level.h\"\n")
expect(${WORK_DIR}/game_pair_later fail_rebuild "game_panel <-> level: game_panel -> level -> game_panel"
  TARGET game_game_panel)

# A folder no layer names would fall into the program's layer and could
# include the game object's header: it is refused, by name.
write_game_project(${WORK_DIR}/game_unnamed_folder "" "")
file(WRITE ${WORK_DIR}/game_unnamed_folder/game_source/source/new_screen/new_screen.cpp
  "#include \"game_source/source/game/game.h\"\n")
expect(${WORK_DIR}/game_unnamed_folder fail_configure
  "Folders of game_source/source that no layer names, so no layer check holds them: name each in the layer it
  stands in (cmake/EngineLayers.cmake) and in the tables of docs/architecture.md: game_source/source/new_screen")

# The architecture's table of the game's folders is held to the graph: a
# row that leaves out an include stops the configuration.
write_game_project(${WORK_DIR}/game_table_short "" "" TABLE_LEAVES_OUT "building|script_answer")
expect(${WORK_DIR}/game_table_short fail_configure
  "building: the table says \"building_menu, object_steps, profile\", the code includes
  \"building_menu, object_steps, profile, script_answer\"")

# The engine's files are held to the engine's layers: the base includes no
# header of the front end.
write_game_project(${WORK_DIR}/engine_include_climbs "" ""
  ENGINE_INCLUDE "#include \"engine/source/windows/menu/menu.h\"")
expect(${WORK_DIR}/engine_include_climbs fail_configure
  "vector3.cpp: #include \"engine/source/windows/menu/menu.h\" (base includes front_end)")
