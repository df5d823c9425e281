# The layers of the project's libraries, lowest first, as docs/architecture.md
# draws them: a library may use its own layer and those its layer uses. The
# configuration stops on a link that climbs (cmake/DependencyCheck.cmake),
# and on a file of the game's lower layers that includes a header of a layer
# above its own. Included once every library is defined.

engine_layer(platform FOLDERS engine/platform)
engine_layer(base
  FOLDERS engine/source/core engine/source/math engine/source/log engine/source/xml engine/source/settings
    engine/source/Archiver engine/source/resource engine/source/input engine/source/profile engine/source/text
    engine/source/script engine/sources/win32 engine/library/debug
  USES platform)
engine_layer(sound FOLDERS engine/source/dsound USES base)
engine_layer(renderer FOLDERS engine/source/directx USES base)
engine_layer(scene_data FOLDERS engine/source/resource/scene engine/source/motion USES base)
# The renderer's resource types register the particle files and the
# particle nodes use them, so they stand with the particles.
engine_layer(particles FOLDERS engine/source/particles engine/source/directx/resource_types USES renderer)
engine_layer(scene FOLDERS engine/source/scene USES renderer scene_data)
engine_layer(objects
  FOLDERS engine/source/gui engine/source/scene_objects engine/source/render_objects engine/source/cursor
  USES scene particles sound)
engine_layer(object_types FOLDERS engine/source/object_types USES objects)
engine_layer(front_end FOLDERS engine/source/windows USES object_types)
# Inside the game, lowest first: the helpers every screen may use, the
# records and the windows that only show them, the selected building's menu
# with its cost popups, the buildings with the grid and the walkers they
# share, the panel's pages, then the rest of the gameplay and its screens,
# which still use each other in a circle (docs/architecture.md); the scene
# types the data names come above them.
engine_layer(game_helpers
  FOLDERS game_source/source/object_steps
  TARGETS game_script_answer
  FILES game_source/source/script_api/script_answer.h game_source/source/script_api/script_answer.cpp
  USES front_end)
engine_layer(game_records
  FOLDERS game_source/source/profile game_source/source/config game_source/source/icon_switcher
    game_source/source/level_info game_source/source/results
  USES game_helpers)
engine_layer(game_building_menu FOLDERS game_source/source/building_menu USES game_records)
engine_layer(game_buildings
  FOLDERS game_source/source/building game_source/source/map_grid game_source/source/walkers
  USES game_building_menu)
engine_layer(game_pages FOLDERS game_source/source/pages USES game_buildings)
engine_layer(game_play FOLDERS game_source/source USES game_pages)
engine_layer(game_object_types FOLDERS game_source/source/object_types USES game_play)
engine_layer(game FOLDERS game_source USES game_object_types)
engine_layer(tools FOLDERS tools USES game)

# The files of the game's layers below the gameplay include no header of a
# layer above their own: a building no header of the panel, a record none of
# the gameplay.
engine_check_layer_includes(PREFIX game_source/source/
  LAYERS game_helpers game_records game_building_menu game_buildings game_pages)
