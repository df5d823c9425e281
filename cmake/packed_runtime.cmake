# What the scripts that run the game from its packs share. Included by a
# script run with -P.

# Copies the runtime folder's program and folders (the splash folder too
# with WITH_SPLASH) into <scratch>/game, with an empty user folder in
# <scratch>/home; logs and packs of earlier runs stay behind. Sets `game` and
# `home` in the caller's scope.
function(copy_runtime runtime scratch)
  set(game ${scratch}/game)
  set(home ${scratch}/home)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${game} ${home})
  set(patterns ${runtime}/data ${runtime}/localization*)
  list(FIND ARGN WITH_SPLASH splash)
  if(splash GREATER -1)
    list(APPEND patterns ${runtime}/splash)
  endif()
  file(COPY ${runtime}/pl DESTINATION ${game})
  file(GLOB folders LIST_DIRECTORIES true ${patterns})
  foreach(folder ${folders})
    if(IS_DIRECTORY ${folder})
      file(COPY ${folder} DESTINATION ${game})
    endif()
  endforeach()
  set(game ${game} PARENT_SCOPE)
  set(home ${home} PARENT_SCOPE)
endfunction()

# Packs the copy with the program itself ("pl <option>", as a player's copy
# is packed) and checks that my_data and my_localization were written and
# are not empty; a failure ends the script, its message led by `label`.
function(pack_runtime label scratch game home option)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ENGINE_INSTANCE_NAME=${scratch} XDG_DATA_HOME=${home} SDL_VIDEODRIVER=offscreen
      SDL_AUDIODRIVER=dummy ${game}/pl ${option}
    WORKING_DIRECTORY ${game}
    RESULT_VARIABLE packResult
    OUTPUT_VARIABLE packOutput
    ERROR_VARIABLE packOutput
    TIMEOUT 240)
  if(NOT packResult EQUAL 0)
    message(FATAL_ERROR "${label}: \"pl ${option}\" ended with ${packResult}:\n${packOutput}")
  endif()
  foreach(pack my_data my_localization)
    if(NOT EXISTS ${game}/${pack} OR IS_DIRECTORY ${game}/${pack})
      message(FATAL_ERROR "${label}: \"pl ${option}\" did not write ${pack}")
    endif()
    file(SIZE ${game}/${pack} packSize)
    if(packSize EQUAL 0)
      message(FATAL_ERROR "${label}: ${pack} is empty")
    endif()
  endforeach()
endfunction()
