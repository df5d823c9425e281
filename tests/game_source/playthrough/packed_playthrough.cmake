# The playthrough over the packed data set, run as a script:
#   cmake -DRUNTIME=<runtime folder> -DSCRATCH=<scratch folder> -DPROGRAM=<test program>
#         -P packed_playthrough.cmake
# Copies the runtime folder (the program and its data) into the scratch
# folder, packs it there with the program itself ("pl -pack", as a player's
# copy is packed), then runs the playthrough with the packs in place of the
# folders.

foreach(variable RUNTIME SCRATCH PROGRAM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "packed playthrough: ${variable} is not set")
  endif()
endforeach()

set(game ${SCRATCH}/game)
set(home ${SCRATCH}/home)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${game} ${home})
file(COPY ${RUNTIME}/pl DESTINATION ${game})
file(GLOB folders LIST_DIRECTORIES true ${RUNTIME}/data ${RUNTIME}/localization*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder})
    file(COPY ${folder} DESTINATION ${game})
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ENGINE_INSTANCE_NAME=${SCRATCH} XDG_DATA_HOME=${home} SDL_VIDEODRIVER=offscreen
    SDL_AUDIODRIVER=dummy ${game}/pl -pack
  WORKING_DIRECTORY ${game}
  RESULT_VARIABLE packResult
  OUTPUT_VARIABLE packOutput
  ERROR_VARIABLE packOutput
  TIMEOUT 240)
if(NOT packResult EQUAL 0)
  message(FATAL_ERROR "packed playthrough: \"pl -pack\" ended with ${packResult}:\n${packOutput}")
endif()
foreach(pack my_data my_localization)
  if(NOT EXISTS ${game}/${pack} OR IS_DIRECTORY ${game}/${pack})
    message(FATAL_ERROR "packed playthrough: \"pl -pack\" did not write ${pack}")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PLAYTHROUGH_PACKS=${game} ${PROGRAM}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 240)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packed playthrough failed (${result}):\n${output}")
endif()
string(REGEX MATCH "PASSED  \\] [0-9]+ tests?" passed "${output}")
message(STATUS "packed playthrough: ${passed}")
file(REMOVE_RECURSE ${SCRATCH})
