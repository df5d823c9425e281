# cmake -DCHECK_DIR=dir -DWORK_DIR=dir -DGENERATOR=name -P header_check_test.cmake
# Builds a made-up library of two sources that its unity unit compiles
# together, with and without the header check: a source or a header that
# leans on an include made before it in the unit builds without the check
# and fails with it, named; a library that includes what it uses passes.

# `second` is the library's second source, `header` its header's body.
function(write_project dir second header)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/engine/low)
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(check LANGUAGES CXX)\n"
    "include(${CHECK_DIR}/EngineTargets.cmake)\n"
    "include(${CHECK_DIR}/HeaderCheck.cmake)\n"
    "engine_check_headers(ROOTS engine)\n"
    "add_subdirectory(engine/low)\n")
  file(WRITE ${dir}/engine/low/CMakeLists.txt
    "engine_library(engine_low SOURCES \${CMAKE_CURRENT_SOURCE_DIR}/first.cpp \${CMAKE_CURRENT_SOURCE_DIR}/second.cpp)\n")
  file(WRITE ${dir}/engine/low/first.cpp
    "#include <string>\n#include \"engine/low/low.h\"\n\nstd::string FirstName()\n{\n    return \"first\";\n}\n")
  file(WRITE ${dir}/engine/low/second.cpp "${second}")
  file(WRITE ${dir}/engine/low/low.h "#pragma once\n${header}")
endfunction()

# Configures with the check on or off and builds; expects success or a
# failure whose output names the file.
function(expect dir check outcome needle)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build-${check} -G ${GENERATOR}
      -DENGINE_HEADER_CHECK=${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build-${check}
      RESULT_VARIABLE result OUTPUT_VARIABLE build_out ERROR_VARIABLE build_out)
    string(APPEND out "${build_out}")
  endif()
  if(outcome STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${dir} (check ${check}): expected to pass, failed:\n${out}")
  endif()
  if(outcome STREQUAL "fail")
    if(result EQUAL 0)
      message(FATAL_ERROR "${dir} (check ${check}): expected to fail, passed:\n${out}")
    endif()
    string(FIND "${out}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${dir} (check ${check}): the failure does not name ${needle}:\n${out}")
    endif()
  endif()
endfunction()

set(good_second "#include <string>\n\nstd::string SecondName()\n{\n    return \"second\";\n}\n")
set(good_header "#include <string>\n\nstd::string FirstName();\n")

write_project(${WORK_DIR}/clean "${good_second}" "${good_header}")
expect(${WORK_DIR}/clean ON pass "")

# The second source uses std::string without including <string>.
write_project(${WORK_DIR}/source "std::string SecondName()\n{\n    return \"second\";\n}\n" "${good_header}")
expect(${WORK_DIR}/source OFF pass "")
expect(${WORK_DIR}/source ON fail "second.cpp")

# The header declares a std::string function without including <string>.
write_project(${WORK_DIR}/header "${good_second}" "std::string FirstName();\n")
expect(${WORK_DIR}/header OFF pass "")
expect(${WORK_DIR}/header ON fail "low.h")

# A header beside the source that includes it is checked in that source's
# unit, not in one of its own: still first, with nothing before it, and
# included twice. Here the source includes <string> before it.
set(paired_second "#include <string>\n#include \"engine/low/second.h\"\n\nstd::string SecondName()\n{\n    return \"second\";\n}\n")
write_project(${WORK_DIR}/paired "${paired_second}" "${good_header}")
file(WRITE ${WORK_DIR}/paired/engine/low/second.h "#pragma once\n\nstd::string SecondName();\n")
expect(${WORK_DIR}/paired OFF pass "")
expect(${WORK_DIR}/paired ON fail "second.h")
if(EXISTS ${WORK_DIR}/paired/build-ON/header_check/engine/low/second.h.cpp
   OR NOT EXISTS ${WORK_DIR}/paired/build-ON/header_check/engine/low/second.cpp)
  message(FATAL_ERROR "paired: second.h has a unit of its own, or second.cpp none that includes it first")
endif()

# The same header with its include but without a guard.
write_project(${WORK_DIR}/unguarded "${paired_second}" "${good_header}")
file(WRITE ${WORK_DIR}/unguarded/engine/low/second.h
  "#include <string>\n\nstruct Second\n{\n    std::string name;\n};\nstd::string SecondName();\n")
expect(${WORK_DIR}/unguarded OFF pass "")
expect(${WORK_DIR}/unguarded ON fail "second.h")
