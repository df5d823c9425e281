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

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/packed_runtime.cmake)
copy_runtime(${RUNTIME} ${SCRATCH} WITH_SPLASH)
set(aside ${SCRATCH}/aside)
file(MAKE_DIRECTORY ${aside})

# Runs the data check over the game folder; its "OK <n> checks" line goes
# into `out`.
function(check_data_set what out)
  execute_process(COMMAND ${DATACHECK} ${game} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packed data check: the ${what} fail the check:\n${output}")
  endif()
  string(REGEX MATCH "OK [0-9]+ checks" checks "${output}")
  set(${out} "${checks}" PARENT_SCOPE)
endfunction()

# The same check from the folders first: the packs must not lose a check.
check_data_set(folders folderChecks)

pack_runtime("packed data check" ${SCRATCH} ${game} ${home} ${OPTION})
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

check_data_set(packs packedChecks)
if(NOT packedChecks STREQUAL folderChecks)
  message(FATAL_ERROR "packed data check: the folders gave \"${folderChecks}\", the packs \"${packedChecks}\"")
endif()
message(STATUS "packed data check (${OPTION}): ${packedChecks}, as from the folders")
file(REMOVE_RECURSE ${SCRATCH})
