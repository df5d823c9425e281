# cmake -DROOT=dir -DPREFIX=text [-DSTAMP=file] -P CheckIncludes.cmake
# Fails, naming each file and line, when a source file below ROOT includes a
# header whose path starts with PREFIX; touches STAMP otherwise.

file(GLOB_RECURSE files ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.c ${ROOT}/*.cpp ${ROOT}/*.inl)
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${PREFIX}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND faults "${file}: ${line}")
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Files below ${ROOT} may not include ${PREFIX}:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
