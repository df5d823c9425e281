# The include graph of the folders below a root: which folder's files
# include headers of which other folder, from the `#include "<root>/<folder>/..."`
# lines. Read by the folder-pair check (DependencyCheck.cmake) and printed by
# tests/cmake/include_graph.cmake.

# engine_folder_includes(project_dir root out): in out, "from>to" for every
# folder of root (a path from the project folder) whose files include a
# header of another folder of root, sorted, each once.
function(engine_folder_includes project_dir root out)
  set(base ${project_dir}/${root})
  set(patterns ${base}/*.h ${base}/*.hpp ${base}/*.c ${base}/*.cpp ${base}/*.inl)
  # A new file changes the graph: configuring again sees it.
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files ${patterns})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  endif()
  set(edges "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${base} ${file})
    if(NOT relative MATCHES "^([^/]+)/")
      continue()
    endif()
    set(from ${CMAKE_MATCH_1})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${root}/[^/\">]+/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${root}/([^/\">]+)/" ignored "${line}")
      if(NOT CMAKE_MATCH_1 STREQUAL from)
        list(APPEND edges "${from}>${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES edges)
  list(SORT edges)
  set(${out} ${edges} PARENT_SCOPE)
endfunction()

# engine_two_way_pairs(edges out): in out, "a <-> b" (a before b) for every
# two folders that include each other.
function(engine_two_way_pairs edges out)
  set(pairs "")
  foreach(edge IN LISTS edges)
    string(REPLACE ">" ";" ends "${edge}")
    list(GET ends 0 from)
    list(GET ends 1 to)
    if(from STRLESS to AND "${to}>${from}" IN_LIST edges)
      list(APPEND pairs "${from} <-> ${to}")
    endif()
  endforeach()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()

# engine_listed_pairs(file out): in out, "a <-> b" for every line of the
# file of the form "- `a` <-> `b`", a before b.
function(engine_listed_pairs file out)
  file(STRINGS ${file} lines REGEX "^- `[^`]+` <-> `[^`]+`")
  set(pairs "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^- `([^`]+)` <-> `([^`]+)`" ignored "${line}")
    if(CMAKE_MATCH_1 STRLESS CMAKE_MATCH_2)
      list(APPEND pairs "${CMAKE_MATCH_1} <-> ${CMAKE_MATCH_2}")
    else()
      list(APPEND pairs "${CMAKE_MATCH_2} <-> ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()
