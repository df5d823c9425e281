# expect(dir outcome needle) for the tests of the dependency checks: the
# caller sets GENERATOR.

# Configures (and, when it configures, builds) the project; expects success,
# a failure ("fail") or a failure of the configuration itself
# ("fail_configure") whose output names the fault. "fail_rebuild" builds a
# project configured before, changed since, and expects the build to fail;
# with TARGET, the build of that target alone.
function(expect dir outcome needle)
  cmake_parse_arguments(ARG "" "TARGET" "" ${ARGN})
  set(target "")
  if(ARG_TARGET)
    set(target --target ${ARG_TARGET})
  endif()
  set(result 0)
  set(out "")
  # What CMake found out about the compiler in the first project, copied
  # into each new one's build folder, which then skips finding it again
  # (most of the time a small project takes to configure).
  cmake_path(GET dir PARENT_PATH work)
  set(seed ${work}/compiler_seed)
  set(platform ${dir}/build/CMakeFiles/${CMAKE_VERSION})
  if(EXISTS ${seed} AND NOT EXISTS ${dir}/build/CMakeCache.txt)
    file(COPY ${seed}/ DESTINATION ${platform})
  endif()
  if(NOT outcome STREQUAL "fail_rebuild")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${GENERATOR}
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(NOT EXISTS ${seed} AND EXISTS ${platform}/CMakeCXXCompiler.cmake)
    file(COPY ${platform}/ DESTINATION ${seed})
  endif()
  if(outcome STREQUAL "fail_configure" AND result EQUAL 0)
    message(FATAL_ERROR "${dir}: expected the configuration to fail, it passed:\n${out}")
  endif()
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build ${target}
      RESULT_VARIABLE result OUTPUT_VARIABLE build_out ERROR_VARIABLE build_out)
    string(APPEND out "${build_out}")
  endif()
  if(outcome STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${dir}: expected to pass, failed:\n${out}")
  endif()
  if(outcome MATCHES "^fail")
    if(result EQUAL 0)
      message(FATAL_ERROR "${dir}: expected to fail, passed:\n${out}")
    endif()
    # The message's lines are wrapped: compare with the line breaks gone.
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    string(REGEX REPLACE "[ \n]+" " " flat_needle "${needle}")
    string(FIND "${flat}" "${flat_needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${dir}: the failure does not name \"${needle}\":\n${out}")
    endif()
  endif()
endfunction()
