# Copies the game's data folders into the runtime folder. The placeholder
# files that keep empty folders in version control stay behind: the game
# would take them for resources.
#   cmake -DSOURCE_DIR=<repository> -DRUNTIME_DIR=<runtime folder> -P copy_data.cmake
foreach(folder data localization splash)
  file(MAKE_DIRECTORY ${RUNTIME_DIR}/${folder})
  file(COPY ${SOURCE_DIR}/${folder}/ DESTINATION ${RUNTIME_DIR}/${folder}
    PATTERN ".gitkeep" EXCLUDE)
  # Left by an earlier copy.
  file(REMOVE ${RUNTIME_DIR}/${folder}/.gitkeep)
endforeach()
# The stand-in screens' scenes, once one file, are one file each: an old copy
# would register the same scenes again, over the new files' ones.
file(REMOVE ${RUNTIME_DIR}/data/scenes/stubs.resource)
