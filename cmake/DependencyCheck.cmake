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

# True in out when the target's folder lies below root.
function(_engine_target_below target root out)
  get_target_property(dir ${target} SOURCE_DIR)
  cmake_path(IS_PREFIX root "${dir}" NORMALIZE below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# engine_check_links(LOWER dir UPPER dir): stops the configuration when a
# target below LOWER links one below UPPER. Every chain from one to the other
# starts with such a direct link, so the direct links are all there is to see.
function(engine_check_links)
  cmake_parse_arguments(ARG "" "LOWER;UPPER" "" ${ARGN})
  _engine_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(faults "")
  foreach(target IN LISTS targets)
    _engine_target_below(${target} ${ARG_LOWER} lower)
    if(NOT lower)
      continue()
    endif()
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
    foreach(link IN LISTS links)
      # A static library's private links show as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      _engine_target_below(${link} ${ARG_UPPER} upper)
      if(upper)
        list(APPEND faults "${target} links ${link}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Libraries below ${ARG_LOWER} may not use those below ${ARG_UPPER}:\n  ${text}")
  endif()
endfunction()

# engine_check_includes(LOWER dir UPPER_PREFIX text): a build step, run before
# the lower folder's libraries compile, that fails when one of its files
# includes a header whose path starts with the prefix.
function(engine_check_includes)
  cmake_parse_arguments(ARG "" "LOWER;UPPER_PREFIX" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_LOWER}/*.h ${ARG_LOWER}/*.hpp ${ARG_LOWER}/*.c
    ${ARG_LOWER}/*.cpp ${ARG_LOWER}/*.inl)
  set(stamp ${PROJECT_BINARY_DIR}/include_check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${ARG_LOWER} -DPREFIX=${ARG_UPPER_PREFIX} -DSTAMP=${stamp}
      -P ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckIncludes.cmake
    DEPENDS ${files} ${ENGINE_DEPENDENCY_CHECK_DIR}/CheckIncludes.cmake
    COMMENT "Checking that no file below ${ARG_LOWER} includes ${ARG_UPPER_PREFIX}"
    VERBATIM)
  add_custom_target(include_check ALL DEPENDS ${stamp})
  _engine_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    _engine_target_below(${target} ${ARG_LOWER} lower)
    get_target_property(type ${target} TYPE)
    if(lower AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      add_dependencies(${target} include_check)
    endif()
  endforeach()
endfunction()
