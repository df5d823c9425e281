# cmake -DSCRIPT=scripts/check-format -DWORK_DIR=dir -P format_check_test.cmake
# Runs the format check over made-up files: a well-formatted file passes, a
# file with a wrong indentation fails the check, which names it and only it.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/tree/sub)
file(WRITE ${WORK_DIR}/tree/good.cpp "int Twice(int value)\n{\n    return value * 2;\n}\n")
file(WRITE ${WORK_DIR}/tree/sub/indented.h "#pragma once\n\ninline int Half(int value)\n{\n  return value / 2;\n}\n")
# Not C or C++: never checked.
file(WRITE ${WORK_DIR}/tree/notes.txt "  not\n code\n")

function(expect outcome)
  execute_process(COMMAND ${SCRIPT} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(outcome STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "check-format ${ARGN}: expected to pass, failed (${result}):\n${out}")
  endif()
  if(outcome STREQUAL "fail")
    if(NOT result EQUAL 1)
      message(FATAL_ERROR "check-format ${ARGN}: expected to fail with 1, ended with ${result}:\n${out}")
    endif()
    if(NOT out MATCHES "1 file\\(s\\) differ" OR NOT out MATCHES "tree/sub/indented.h" OR out MATCHES "good.cpp")
      message(FATAL_ERROR "check-format ${ARGN}: the failure does not name indented.h alone:\n${out}")
    endif()
  endif()
endfunction()

expect(pass ${WORK_DIR}/tree/good.cpp)
expect(fail ${WORK_DIR}/tree/sub/indented.h)
expect(fail ${WORK_DIR}/tree)

# Mended as clang-format writes it, the tree passes.
file(WRITE ${WORK_DIR}/tree/sub/indented.h "#pragma once\n\ninline int Half(int value)\n{\n    return value / 2;\n}\n")
expect(pass ${WORK_DIR}/tree)

# Another clang-format release lays code out its own way: the check names the
# release it needs instead of reporting files.
file(WRITE ${WORK_DIR}/other-release "#!/bin/sh\necho 'Debian clang-format version 16.0.6-15'\n")
file(CHMOD ${WORK_DIR}/other-release PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${WORK_DIR}/other-release ${SCRIPT} ${WORK_DIR}/tree
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 2 OR NOT out MATCHES "needs clang-format 14")
  message(FATAL_ERROR "check-format under clang-format 16: expected to refuse with 2, ended with ${result}:\n${out}")
endif()
