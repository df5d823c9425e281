# cmake -DRULES=file [-DSTAMP=file] -P CheckLayerIncludes.cmake
# Fails, naming each file and line, when a file of a checked layer includes
# a header that belongs to a layer its own may not use; touches STAMP
# otherwise. The rules file (written by engine_check_layer_includes in
# DependencyCheck.cmake) sets root, prefix, paths ("path=layer", folders
# ending in "/"), checked and, for each checked layer, files_<layer> and
# uses_<layer>. Included by DependencyCheck.cmake, which runs the same check
# when the project is configured.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The layer of the path (relative to the project folder) in out: the entry
# of paths that names it, else the one with the longest folder it lies in;
# empty for none.
function(_engine_path_layer path paths out)
  set(found "")
  set(found_length 0)
  foreach(entry IN LISTS paths)
    string(FIND "${entry}" "=" at REVERSE)
    string(SUBSTRING "${entry}" 0 ${at} place)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${entry}" ${after} -1 layer)
    string(LENGTH "${place}" length)
    if(place MATCHES "/$")
      string(FIND "${path}" "${place}" start)
      set(match FALSE)
      if(start EQUAL 0)
        set(match TRUE)
      endif()
    else()
      set(match FALSE)
      if(path STREQUAL place)
        set(match TRUE)
        # A file named outright wins over any folder.
        set(length 100000)
      endif()
    endif()
    if(match AND length GREATER found_length)
      set(found ${layer})
      set(found_length ${length})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_engine_check_layer_includes rules_file)
  include(${rules_file})
  set(faults "")
  foreach(layer IN LISTS checked)
    foreach(file IN LISTS files_${layer})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${prefix}")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(REGEX REPLACE "^#[ \t]*include[ \t]*[<\"]([^>\"]*).*$" "\\1" header "${line}")
        _engine_path_layer("${header}" "${paths}" owner)
        if(owner STREQUAL layer OR owner IN_LIST uses_${layer})
          continue()
        endif()
        if(NOT owner)
          set(owner "no layer")
        endif()
        list(APPEND faults "${file}: ${line} (${layer} includes ${owner})")
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR
      "Files include a header of a layer theirs may not use (docs/architecture.md, cmake/EngineLayers.cmake):\n"
      "  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND RULES)
  _engine_check_layer_includes(${RULES})
  if(STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
