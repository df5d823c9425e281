# Run after a test program links (cmake -P): lists the program's gtest cases
# and writes one CTest entry per suite, run as --gtest_filter=<suite>.*. One
# process per suite instead of one per case: starting a test program (and its
# GL context) costs more than most cases. A failing case is named in the
# suite's output ("[  FAILED  ] Suite.Case").
#
# -D PROGRAM=<test program> -D NAME=<target name> -D OUTPUT=<file to write>
# -D WORKING_DIRECTORY=<folder> -D TIMEOUT=<seconds for the listing>
#
# The written file reads engine_test_environment_<NAME>,
# engine_test_labels_<NAME> and engine_test_cost_<NAME>, which the
# program's include file sets (engine_test in EngineTargets.cmake). A suite
# name another program has registered already in this CTest run becomes
# "<NAME>/<suite>", so every entry has a name of its own.

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${listing}\n${listing_errors}")
endif()

# Suite lines are flush left and end with a dot (a typed suite adds
# "  # TypeParam = ..."); case lines are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(content "# Written by cmake/gtest_suites.cmake after ${NAME} linked.\n")
foreach(suite IN LISTS suites)
  string(APPEND content
    "get_property(engine_suite_owner GLOBAL PROPERTY [==[engine_suite:${suite}]==])\n"
    "if(engine_suite_owner)\n"
    "  set(engine_suite_name [==[${NAME}/${suite}]==])\n"
    "else()\n"
    "  set(engine_suite_name [==[${suite}]==])\n"
    "  set_property(GLOBAL PROPERTY [==[engine_suite:${suite}]==] [==[${NAME}]==])\n"
    "endif()\n"
    "add_test(\"\${engine_suite_name}\" [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties(\"\${engine_suite_name}\" PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
    "  ENVIRONMENT \"\${engine_test_environment_${NAME}}\"\n"
    "  LABELS \"\${engine_test_labels_${NAME}}\"\n"
    "  COST \"\${engine_test_cost_${NAME}}\")\n")
endforeach()
if(NOT suites)
  string(APPEND content "add_test([==[${NAME}_HAS_NO_TESTS]==] [==[${NAME}_HAS_NO_TESTS]==])\n")
endif()

# Written only when it changes: CTest rereads it, nothing else depends on it.
set(old_content "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old_content)
endif()
if(NOT old_content STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
