# The unity units (cmake/EngineTargets.cmake) compile a library's sources
# together, so a header or source that forgets an include still builds when
# a file before it in the unit brought it in. With ENGINE_HEADER_CHECK on, the
# target header_check (part of the default build) compiles each header below
# the given folders in a translation unit of its own (included twice, which
# checks its guard too), and each source a unity unit took alone, both with
# the options and warnings of their library. A header whose source beside it
# includes it is checked first in that source's unit instead. Only whether
# they compile matters: the compiler checks them without generating code
# (cmake/syntax_only.sh).
set(ENGINE_SYNTAX_ONLY_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/syntax_only.sh)
option(ENGINE_HEADER_CHECK "Compile every header and source of the engine and the game alone (target header_check)" OFF)

# engine_check_headers(ROOTS dir...): the check over the folders (relative to
# the project folder), called before their list files are read.
function(engine_check_headers)
  if(NOT ENGINE_HEADER_CHECK)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "ROOTS" ${ARGN})
  set(roots "")
  foreach(root IN LISTS ARG_ROOTS)
    cmake_path(ABSOLUTE_PATH root BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE)
    list(APPEND roots ${root})
  endforeach()
  set_property(GLOBAL PROPERTY ENGINE_HEADER_CHECK_ROOTS ${roots})
  add_custom_target(header_check ALL)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _engine_check_remaining_headers)
endfunction()

# engine_header_check_library(name): called by engine_library. A library
# below the roots joins its folder's check, which runs when the folder's list
# file ends: by then every library of the folder is defined with all its
# links, and the external packages it found are visible.
function(engine_header_check_library name)
  if(NOT ENGINE_HEADER_CHECK)
    return()
  endif()
  get_property(roots GLOBAL PROPERTY ENGINE_HEADER_CHECK_ROOTS)
  set(inside FALSE)
  foreach(root IN LISTS roots)
    cmake_path(IS_PREFIX root "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE below)
    if(below)
      set(inside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    return()
  endif()
  get_property(scheduled DIRECTORY PROPERTY ENGINE_HEADER_CHECK_TARGETS SET)
  set_property(DIRECTORY APPEND PROPERTY ENGINE_HEADER_CHECK_TARGETS ${name})
  if(NOT scheduled)
    cmake_language(DEFER CALL _engine_check_folder)
  endif()
endfunction()

# An object library of check units, compiled for header_check alone.
function(_engine_header_check_object name)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS} -O0 -g0)
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER ${ENGINE_SYNTAX_ONLY_LAUNCHER}
    C_COMPILER_LAUNCHER ${ENGINE_SYNTAX_ONLY_LAUNCHER})
  add_dependencies(header_check ${name})
endfunction()

# The check units compile as the target's own sources do: its folders,
# definitions and options, and what its links bring (external packages'
# include folders among them).
function(_engine_header_check_like check target)
  target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    target_link_libraries(${check} PRIVATE ${links})
  endif()
endfunction()

# A unit in the build folder that includes the header by its path from the
# project folder, twice.
function(_engine_header_check_unit header out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
  set(unit ${PROJECT_BINARY_DIR}/header_check/${relative}.cpp)
  # Written only when it changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${relative}\"\n#include \"${relative}\"\n" @ONLY)
  set(${out} ${unit} PARENT_SCOPE)
endfunction()

# A source alone, as the unit that compiles it. A source that includes its
# own header (foo.h beside foo.cpp) is compiled after that header, in a unit
# in the build folder: the header then comes first with nothing before it,
# and the source includes it again, which is all its own unit would check,
# so it gets none. out_header is that header, or empty.
function(_engine_header_check_source source out out_header)
  set(${out_header} "" PARENT_SCOPE)
  set(${out} ${source} PARENT_SCOPE)
  cmake_path(REMOVE_EXTENSION source LAST_ONLY OUTPUT_VARIABLE stem)
  cmake_path(GET stem FILENAME name)
  foreach(extension .h .hpp)
    if(NOT EXISTS ${stem}${extension})
      continue()
    endif()
    file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${stem}${extension})
    file(STRINGS ${source} includes REGEX "^#include \"")
    if(NOT "#include \"${header}\"" IN_LIST includes AND NOT "#include \"${name}${extension}\"" IN_LIST includes)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(unit ${PROJECT_BINARY_DIR}/header_check/${relative})
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n#include \"${relative}\"\n" @ONLY)
    set(${out} ${unit} PARENT_SCOPE)
    set(${out_header} ${stem}${extension} PARENT_SCOPE)
    return()
  endforeach()
endfunction()

function(_engine_check_folder)
  get_property(targets DIRECTORY PROPERTY ENGINE_HEADER_CHECK_TARGETS)
  foreach(target IN LISTS targets)
    get_property(merged GLOBAL PROPERTY ENGINE_UNITY_MERGED_${target})
    if(merged)
      set(units "")
      foreach(source IN LISTS merged)
        _engine_header_check_source(${source} unit header)
        list(APPEND units ${unit})
        if(header)
          set_property(GLOBAL APPEND PROPERTY ENGINE_HEADER_CHECK_DONE ${header})
        endif()
      endforeach()
      _engine_header_check_object(${target}_sources_alone ${units})
      _engine_header_check_like(${target}_sources_alone ${target})
    endif()
  endforeach()
  get_property(done GLOBAL PROPERTY ENGINE_HEADER_CHECK_DONE)

  # The folder's headers are those below it that no deeper list file claims.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  set(units "")
  foreach(header IN LISTS headers)
    cmake_path(GET header PARENT_PATH dir)
    while(NOT EXISTS ${dir}/CMakeLists.txt AND NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
    if(dir STREQUAL CMAKE_CURRENT_SOURCE_DIR AND NOT header IN_LIST done)
      _engine_header_check_unit(${header} unit)
      list(APPEND units ${unit})
      set_property(GLOBAL APPEND PROPERTY ENGINE_HEADER_CHECK_DONE ${header})
    endif()
  endforeach()
  if(units)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "header_check_${relative}" name)
    _engine_header_check_object(${name} ${units})
    foreach(target IN LISTS targets)
      _engine_header_check_like(${name} ${target})
    endforeach()
  endif()
endfunction()

# The headers of folders without a library of their own (the shared object
# steps of the game) compile with the project folder alone.
function(_engine_check_remaining_headers)
  get_property(roots GLOBAL PROPERTY ENGINE_HEADER_CHECK_ROOTS)
  get_property(done GLOBAL PROPERTY ENGINE_HEADER_CHECK_DONE)
  set(units "")
  foreach(root IN LISTS roots)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h ${root}/*.hpp)
    foreach(header IN LISTS headers)
      if(NOT header IN_LIST done)
        _engine_header_check_unit(${header} unit)
        list(APPEND units ${unit})
      endif()
    endforeach()
  endforeach()
  if(units)
    _engine_header_check_object(header_check_remaining ${units})
  endif()
endfunction()
