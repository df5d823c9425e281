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

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/packed_runtime.cmake)
copy_runtime(${RUNTIME} ${SCRATCH})
pack_runtime("packed playthrough" ${SCRATCH} ${game} ${home} -pack)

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
