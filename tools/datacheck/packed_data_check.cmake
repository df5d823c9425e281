# The data check over the packed data set, run as a script:
#   cmake -DRUNTIME=<runtime folder> -DSCRATCH=<scratch folder> -DDATACHECK=<datacheck>
#         -DOPTION=<-pack or a longer word> -P packed_data_check.cmake
# Copies the runtime folder (the program and its data) into the scratch
# folder, packs it there with the program itself, checks that the packs were
# written and nothing was saved, then puts the folders aside, gives the packs
# the folders' names and checks the data set again from the packs alone.

foreach(variable RUNTIME SCRATCH DATACHECK OPTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "packed data check: ${variable} is not set")
  endif()
endforeach()

set(game ${SCRATCH}/game)
set(home ${SCRATCH}/home)
set(aside ${SCRATCH}/aside)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${game} ${home} ${aside})

# The program and its folders; logs and packs of earlier runs stay behind.
file(COPY ${RUNTIME}/pl DESTINATION ${game})
file(GLOB folders LIST_DIRECTORIES true ${RUNTIME}/data ${RUNTIME}/localization* ${RUNTIME}/splash)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder})
    file(COPY ${folder} DESTINATION ${game})
  endif()
endforeach()

# The same check from the folders first: the packs must not lose a check.
execute_process(COMMAND ${DATACHECK} ${game} RESULT_VARIABLE folderResult OUTPUT_VARIABLE folderOutput
  ERROR_VARIABLE folderErrors)
if(NOT folderResult EQUAL 0)
  message(FATAL_ERROR "packed data check: the folders fail the check:\n${folderOutput}")
endif()
string(REGEX MATCH "OK [0-9]+ checks" folderChecks "${folderOutput}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ENGINE_INSTANCE_NAME=${SCRATCH} XDG_DATA_HOME=${home} SDL_VIDEODRIVER=offscreen
    SDL_AUDIODRIVER=dummy ${game}/pl ${OPTION}
  WORKING_DIRECTORY ${game}
  RESULT_VARIABLE packResult
  OUTPUT_VARIABLE packOutput
  ERROR_VARIABLE packOutput
  TIMEOUT 240)
if(NOT packResult EQUAL 0)
  message(FATAL_ERROR "packed data check: \"pl ${OPTION}\" ended with ${packResult}:\n${packOutput}")
endif()

foreach(pack my_data my_localization)
  if(NOT EXISTS ${game}/${pack} OR IS_DIRECTORY ${game}/${pack})
    message(FATAL_ERROR "packed data check: \"pl ${OPTION}\" did not write ${pack}")
  endif()
  file(SIZE ${game}/${pack} packSize)
  if(packSize EQUAL 0)
    message(FATAL_ERROR "packed data check: ${pack} is empty")
  endif()
endforeach()
if(EXISTS ${game}/my_splash)
  message(FATAL_ERROR "packed data check: the splash folder was packed")
endif()

# Packing saves nothing: no settings file, in the user folder or beside the program.
file(GLOB_RECURSE saved ${home}/*.xml ${game}/pl.xml)
if(saved)
  message(FATAL_ERROR "packed data check: \"pl ${OPTION}\" saved ${saved}")
endif()

# Only the packs from here on.
file(GLOB localizations LIST_DIRECTORIES true ${game}/localization*)
foreach(folder ${game}/data ${localizations})
  if(IS_DIRECTORY ${folder})
    get_filename_component(name ${folder} NAME)
    file(RENAME ${folder} ${aside}/${name})
  endif()
endforeach()
file(GLOB packs ${game}/my_*)
foreach(pack ${packs})
  get_filename_component(name ${pack} NAME)
  string(REGEX REPLACE "^my_" "" name ${name})
  file(RENAME ${pack} ${game}/${name})
endforeach()

execute_process(COMMAND ${DATACHECK} ${game} RESULT_VARIABLE packedResult OUTPUT_VARIABLE packedOutput
  ERROR_VARIABLE packedErrors)
if(NOT packedResult EQUAL 0)
  message(FATAL_ERROR "packed data check: the packs fail the check:\n${packedOutput}")
endif()
string(REGEX MATCH "OK [0-9]+ checks" packedChecks "${packedOutput}")
if(NOT packedChecks STREQUAL folderChecks)
  message(FATAL_ERROR "packed data check: the folders gave \"${folderChecks}\", the packs \"${packedChecks}\"")
endif()
message(STATUS "packed data check (${OPTION}): ${packedChecks}, as from the folders")
file(REMOVE_RECURSE ${SCRATCH})
