# The layers of the project's libraries, lowest first, as docs/architecture.md
# draws them: a library may use its own layer and those its layer uses. The
# build stops on a link that climbs (cmake/DependencyCheck.cmake), and on a
# game record file that includes a gameplay header. Included once every
# library is defined.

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
# Inside the game: the records and the windows that only show them stand
# below the gameplay and its screens, which still use each other in a circle
# (docs/architecture.md); the scene types the data names come above them.
engine_layer(game_records
  FOLDERS game_source/source/profile game_source/source/config game_source/source/icon_switcher
    game_source/source/level_info game_source/source/results
  USES front_end)
engine_layer(game_play FOLDERS game_source/source USES game_records)
engine_layer(game_object_types FOLDERS game_source/source/object_types USES game_play)
engine_layer(game FOLDERS game_source USES game_object_types)
engine_layer(tools FOLDERS tools USES game)

# The game records' files include no header of the gameplay: only their own
# layer's and the object steps (a header without a library).
set(game_record_folders profile config icon_switcher level_info results)
set(game_record_dirs "")
set(game_record_headers game_source/source/object_steps/)
foreach(folder IN LISTS game_record_folders)
  list(APPEND game_record_dirs ${PROJECT_SOURCE_DIR}/game_source/source/${folder})
  list(APPEND game_record_headers game_source/source/${folder}/)
endforeach()
engine_check_includes(NAME game_records_include_check LOWER ${game_record_dirs}
  UPPER_PREFIX game_source/source/ ALLOW ${game_record_headers})
