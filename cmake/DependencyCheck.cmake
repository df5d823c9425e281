# The engine never uses the game: no engine library links a game library and
# no engine file includes a game file. Both are checked here, the links when
# the project is configured and the includes at every build.

set(ENGINE_DEPENDENCY_CHECK_DIR ${CMAKE_CURRENT_LIST_DIR})

# The targets defined in dir and in the folders below it.
function(_engine_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _engine_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's targets that compile something: a build check runs before
# them.
function(_engine_compiled_targets out)
  _engine_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(compiled "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      list(APPEND compiled ${target})
    endif()
  endforeach()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# True in out when the target's folder lies below root.
function(_engine_target_below target root out)
  get_target_property(dir ${target} SOURCE_DIR)
  cmake_path(IS_PREFIX root "${dir}" NORMALIZE below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# engine_layer(name FOLDERS dir... [TARGETS target...] [FILES file...]
# [USES layer...]): a layer of libraries, the folders (relative to the
# project folder) its targets are defined in and the layers below it that it
# may use, named after they are defined, so the layers cannot form a circle.
# A layer may use its own libraries and whatever the layers it uses may use.
# TARGETS and FILES (relative to the project folder) belong to the layer
# though they lie in the folder of another: a small library, or a header
# whose code needs nothing of the folder it sits in.
function(engine_layer name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;TARGETS;FILES;USES" ${ARGN})
  get_property(known GLOBAL PROPERTY ENGINE_LAYERS)
  if(name IN_LIST known)
    message(FATAL_ERROR "Layer ${name} is defined twice")
  endif()
  set(uses "")
  foreach(used IN LISTS ARG_USES)
    if(NOT used IN_LIST known)
      message(FATAL_ERROR "Layer ${name} uses ${used}, which is not defined before it")
    endif()
    get_property(below GLOBAL PROPERTY ENGINE_LAYER_USES_${used})
    list(APPEND uses ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES uses)
  set(folders "")
  foreach(folder IN LISTS ARG_FOLDERS)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE)
    list(APPEND folders ${folder})
  endforeach()
  foreach(target IN LISTS ARG_TARGETS)
    get_property(placed GLOBAL PROPERTY ENGINE_TARGET_LAYER_${target})
    if(placed)
      message(FATAL_ERROR "Target ${target} is placed in layers ${placed} and ${name}")
    endif()
    set_property(GLOBAL PROPERTY ENGINE_TARGET_LAYER_${target} ${name})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ENGINE_LAYERS ${name})
  set_property(GLOBAL PROPERTY ENGINE_LAYER_FOLDERS_${name} ${folders})
  set_property(GLOBAL PROPERTY ENGINE_LAYER_FILES_${name} ${ARG_FILES})
  set_property(GLOBAL PROPERTY ENGINE_LAYER_USES_${name} ${uses})
endfunction()

# The layer of the target in out: the one it is placed in by name, else the
# one with the longest folder its source folder lies in; empty for a target
# in none.
function(_engine_layer_of target out)
  get_property(placed GLOBAL PROPERTY ENGINE_TARGET_LAYER_${target})
  if(placed)
    set(${out} ${placed} PARENT_SCOPE)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_property(layers GLOBAL PROPERTY ENGINE_LAYERS)
  set(found "")
  set(found_length 0)
  foreach(layer IN LISTS layers)
    get_property(folders GLOBAL PROPERTY ENGINE_LAYER_FOLDERS_${layer})
    foreach(folder IN LISTS folders)
      cmake_path(IS_PREFIX folder "${dir}" NORMALIZE below)
      string(LENGTH "${folder}" length)
      if(below AND length GREATER found_length)
        set(found ${layer})
        set(found_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The project's own targets the target links directly, public or private.
function(_engine_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(own "")
  foreach(link IN LISTS links)
    # A static library's private links show as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT TARGET ${link})
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(NOT imported)
      list(APPEND own ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES own)
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# engine_check_layers(): stops the configuration when a target of a layer
# links a target of a layer it may not use, or one in no layer. Any chain
# that climbs holds such a direct link, so the direct links are all there is
# to see. Targets in no layer (tests, benchmarks) are not checked. Runs when
# the top-level list file ends, after links added later by deferred calls.
function(engine_check_layers)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _engine_check_layers_now)
endfunction()

function(_engine_check_layers_now)
  _engine_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(faults "")
  foreach(target IN LISTS targets)
    _engine_layer_of(${target} layer)
    if(NOT layer)
      continue()
    endif()
    get_property(uses GLOBAL PROPERTY ENGINE_LAYER_USES_${layer})
    _engine_direct_links(${target} links)
    foreach(link IN LISTS links)
      _engine_layer_of(${link} link_layer)
      if(NOT link_layer)
        list(APPEND faults "${target} (${layer}) links ${link} (in no layer)")
      elseif(NOT link_layer STREQUAL layer AND NOT link_layer IN_LIST uses)
        list(APPEND faults "${target} (${layer}) links ${link} (${link_layer})")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Libraries link a layer they may not use (docs/architecture.md):\n  ${text}")
  endif()
endfunction()

# engine_check_includes(LOWER dir... UPPER_PREFIX text [ALLOW text...]
# [NAME target]): a build step (the target include_check unless named), run
# before the lower folders' libraries compile, that fails when one of their
# files includes a header whose path starts with the prefix and with none of
# the allowed ones.
function(engine_check_includes)
  cmake_parse_arguments(ARG "" "UPPER_PREFIX;NAME" "LOWER;ALLOW" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME include_check)
  endif()
  set(files "")
  foreach(lower IN LISTS ARG_LOWER)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${lower}/*.h ${lower}/*.hpp ${lower}/*.c ${lower}/*.cpp
      ${lower}/*.inl)
    list(APPEND files ${found})
  endforeach()
  # Lists travel to the script joined by "|".
  list(JOIN ARG_LOWER "|" roots)
  list(JOIN ARG_ALLOW "|" allowed)
  set(stamp ${PROJECT_BINARY_DIR}/${ARG_NAME}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${roots} -DPREFIX=${ARG_UPPER_PREFIX} -DALLOW=${allowed} -DSTAMP=${stamp}
      -P ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckIncludes.cmake
    DEPENDS ${files} ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckIncludes.cmake
    COMMENT "Checking that no file below ${ARG_LOWER} includes ${ARG_UPPER_PREFIX}"
    VERBATIM)
  add_custom_target(${ARG_NAME} ALL DEPENDS ${stamp})
  _engine_compiled_targets(targets)
  foreach(target IN LISTS targets)
    foreach(lower IN LISTS ARG_LOWER)
      _engine_target_below(${target} ${lower} below)
      if(below)
        add_dependencies(${target} ${ARG_NAME})
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# The folders of the layer, from the project folder.
function(_engine_layer_relative_folders layer out)
  get_property(folders GLOBAL PROPERTY ENGINE_LAYER_FOLDERS_${layer})
  set(relative "")
  foreach(folder IN LISTS folders)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND relative ${folder})
  endforeach()
  set(${out} ${relative} PARENT_SCOPE)
endfunction()

# engine_check_layer_includes(PREFIX text LAYERS layer... [NAME target]):
# the files of each named layer include no header under the prefix (a path
# from the project folder) that belongs to a layer theirs may not use. A
# header belongs to the layer that names it in FILES, else to the one with
# the longest folder it lies in. Checked when the project is configured, so
# configuring stops, and again by a build step (the target
# layer_include_check unless named) before the layers' libraries compile,
# for a file changed since.
function(engine_check_layer_includes)
  cmake_parse_arguments(ARG "" "PREFIX;NAME" "LAYERS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME layer_include_check)
  endif()
  # Every layer's folders and files, relative, each "path=layer": what the
  # check reads to find a header's layer.
  get_property(layers GLOBAL PROPERTY ENGINE_LAYERS)
  set(paths "")
  foreach(layer IN LISTS layers)
    _engine_layer_relative_folders(${layer} folders)
    foreach(folder IN LISTS folders)
      list(APPEND paths "${folder}/=${layer}")
    endforeach()
    get_property(files GLOBAL PROPERTY ENGINE_LAYER_FILES_${layer})
    foreach(file IN LISTS files)
      list(APPEND paths "${file}=${layer}")
    endforeach()
  endforeach()
  include(${ENGINE_DEPENDENCY_CHECK_DIR}/CheckLayerIncludes.cmake)
  set(rules "set(root \"${PROJECT_SOURCE_DIR}\")\nset(prefix \"${ARG_PREFIX}\")\n")
  string(APPEND rules "set(paths \"${paths}\")\nset(checked \"${ARG_LAYERS}\")\n")
  set(all_files "")
  foreach(layer IN LISTS ARG_LAYERS)
    if(NOT layer IN_LIST layers)
      message(FATAL_ERROR "engine_check_layer_includes: no layer ${layer}")
    endif()
    get_property(folders GLOBAL PROPERTY ENGINE_LAYER_FOLDERS_${layer})
    get_property(named GLOBAL PROPERTY ENGINE_LAYER_FILES_${layer})
    set(candidates "")
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.hpp ${folder}/*.c ${folder}/*.cpp
        ${folder}/*.inl)
      list(APPEND candidates ${found})
    endforeach()
    foreach(file IN LISTS named)
      list(APPEND candidates ${PROJECT_SOURCE_DIR}/${file})
    endforeach()
    # A file in a folder of the layer may belong to another, deeper one.
    set(files "")
    foreach(file IN LISTS candidates)
      cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      _engine_path_layer("${relative}" "${paths}" owner)
      if(owner STREQUAL layer AND EXISTS ${file})
        list(APPEND files ${file})
      endif()
    endforeach()
    list(SORT files)
    list(REMOVE_DUPLICATES files)
    list(APPEND all_files ${files})
    get_property(uses GLOBAL PROPERTY ENGINE_LAYER_USES_${layer})
    string(APPEND rules "set(files_${layer} \"${files}\")\nset(uses_${layer} \"${uses}\")\n")
  endforeach()
  set(rules_file ${PROJECT_BINARY_DIR}/${ARG_NAME}.rules.cmake)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "${rules}" @ONLY)
  _engine_check_layer_includes(${rules_file})

  set(stamp ${PROJECT_BINARY_DIR}/${ARG_NAME}.stamp)
  list(JOIN ARG_LAYERS ", " checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES=${rules_file} -DSTAMP=${stamp}
      -P ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckLayerIncludes.cmake
    DEPENDS ${all_files} ${rules_file} ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckLayerIncludes.cmake
    COMMENT "Checking that the files of ${checked} include no header of a layer above theirs"
    VERBATIM)
  add_custom_target(${ARG_NAME} ALL DEPENDS ${stamp})
  _engine_compiled_targets(targets)
  foreach(target IN LISTS targets)
    _engine_layer_of(${target} layer)
    if(layer IN_LIST ARG_LAYERS)
      add_dependencies(${target} ${ARG_NAME})
    endif()
  endforeach()
endfunction()

include(${ENGINE_DEPENDENCY_CHECK_DIR}/IncludeGraph.cmake)

# engine_check_folder_graph(ROOT dir LISTED_IN file [NAME target]): the
# folders of root (a path from the project folder) are each named by a
# layer, form no circle of includes but the two-way pairs the file (from the
# project folder) lists as "- `a` <-> `b`", and include what its table
# under "Inside the game" says (engine_folder_graph_check in
# IncludeGraph.cmake). A pair or a circle may stand inside one layer, where
# the layer include check does not look; it stays only where it is meant.
# Checked when the project is configured, and again by a build step (the
# target folder_graph_check unless named) before the libraries below root
# compile, for a file changed since.
function(engine_check_folder_graph)
  cmake_parse_arguments(ARG "" "ROOT;LISTED_IN;NAME" "" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME folder_graph_check)
  endif()
  get_property(layers GLOBAL PROPERTY ENGINE_LAYERS)
  set(named "")
  foreach(layer IN LISTS layers)
    _engine_layer_relative_folders(${layer} folders)
    list(APPEND named ${folders})
  endforeach()
  engine_folder_graph_check(${PROJECT_SOURCE_DIR} ${ARG_ROOT} ${ARG_LISTED_IN} "${named}")

  set(base ${PROJECT_SOURCE_DIR}/${ARG_ROOT})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${base}/*.h ${base}/*.hpp ${base}/*.c ${base}/*.cpp ${base}/*.inl)
  # A new folder makes the next build configure again, which checks it.
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${base}/*)
  list(JOIN named "|" named)
  set(stamp ${PROJECT_BINARY_DIR}/${ARG_NAME}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DPROJECT_DIR=${PROJECT_SOURCE_DIR} -DROOT=${ARG_ROOT} -DLISTED_IN=${ARG_LISTED_IN}
      -DNAMED=${named} -DSTAMP=${stamp} -P ${ENGINE_DEPENDENCY_CHECK_DIR}/IncludeGraph.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/${ARG_LISTED_IN} ${ENGINE_DEPENDENCY_CHECK_DIR}/IncludeGraph.cmake
    COMMENT "Checking the folders of ${ARG_ROOT}: each in a layer, no circle but the listed pairs, as ${ARG_LISTED_IN} draws them"
    VERBATIM)
  add_custom_target(${ARG_NAME} ALL DEPENDS ${stamp})
  _engine_compiled_targets(targets)
  foreach(target IN LISTS targets)
    _engine_target_below(${target} ${base} below)
    if(below)
      add_dependencies(${target} ${ARG_NAME})
    endif()
  endforeach()
endfunction()
