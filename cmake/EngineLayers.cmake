# The layers of the project's libraries, lowest first, as docs/architecture.md
# draws them: a library may use its own layer and those its layer uses. The
# configuration stops on a link that climbs (cmake/DependencyCheck.cmake),
# on a file of the engine or the game that includes a header of a layer
# above its own, on a game folder no layer names, and on game folders that
# include each other in a circle where docs/architecture.md lists no such
# pair. Included once every library is defined. A new folder of
# game_source/source/ is named in the layer it stands in below.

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
# Inside the game, lowest first: the helpers every screen may use (the small
# steps, the script answer, what the screens ask of the game), the records
# and the windows that only show them, the selected building's menu with its
# cost popups, the buildings with the grid and the walkers they share, the
# panel's pages, the screens, the scene types the data names, what runs the
# flow between the screens (the game object and its loader, which build each
# other), and the program.
engine_layer(game_helpers
  FOLDERS game_source/source/object_steps game_source/source/script_answer game_source/source/game_flow
  USES front_end)
engine_layer(game_records
  FOLDERS game_source/source/profile game_source/source/config game_source/source/icon_switcher
    game_source/source/level_info game_source/source/results game_source/source/player_control
  USES game_helpers)
engine_layer(game_building_menu FOLDERS game_source/source/building_menu USES game_records)
engine_layer(game_buildings
  FOLDERS game_source/source/building game_source/source/map_grid game_source/source/walkers
  USES game_building_menu)
engine_layer(game_pages FOLDERS game_source/source/pages USES game_buildings)
engine_layer(game_screens
  FOLDERS game_source/source/level game_source/source/game_panel game_source/source/quest game_source/source/dialog
    game_source/source/mini_games game_source/source/global_panel game_source/source/world_map
    game_source/source/research_lab game_source/source/script_api game_source/source/main_menu_window
  USES game_pages)
engine_layer(game_object_types FOLDERS game_source/source/object_types USES game_screens)
engine_layer(game_flow_runner FOLDERS game_source/source/game game_source/source/loader USES game_object_types)
engine_layer(game_application FOLDERS game_source USES game_flow_runner)
engine_layer(tools FOLDERS tools USES game_application)

# Every file of the game includes no header of a layer above its own: a
# building no header of the panel, a screen none of the game object.
engine_check_layer_includes(PREFIX game_source/
  LAYERS game_helpers game_records game_building_menu game_buildings game_pages game_screens game_object_types
    game_flow_runner game_application)
# The engine's files likewise: the base no header of the front end.
engine_check_layer_includes(PREFIX engine/ NAME engine_layer_include_check
  LAYERS platform base sound renderer scene_data particles scene objects object_types front_end)
# Every folder of the game stands in a layer above, and inside a layer too
# folders include each other in no circle but the pairs the architecture
# lists, whose table of the game's folders is the graph's.
engine_check_folder_graph(ROOT game_source/source LISTED_IN docs/architecture.md)
