# Shared helpers for the project's own targets: warnings, tests, fuzzers.

set(ENGINE_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wformat=2
  -Wimplicit-fallthrough)
if(ENGINE_WERROR)
  list(APPEND ENGINE_WARNINGS -Werror)
endif()

# GNU ar loads every plugin in bfd-plugins for each call, clang's LLVMgold
# (and with it all of LLVM) among them, and llvm-ar loads LLVM too: about a
# quarter of a second per call, and each tree makes about a hundred archives,
# each with ar and then ranlib. GNU ar with GCC's small LTO plugin named on
# the command line loads only that one, and writes the index itself. The
# objects are plain ELF in every tree here (no LTO).
find_program(ENGINE_GNU_AR NAMES ar)
find_file(ENGINE_AR_PLUGIN liblto_plugin.so PATHS /usr/lib/bfd-plugins NO_DEFAULT_PATH)
if(ENGINE_GNU_AR AND ENGINE_AR_PLUGIN)
  execute_process(COMMAND ${ENGINE_GNU_AR} --version OUTPUT_VARIABLE ar_version ERROR_QUIET)
  if(ar_version MATCHES "^GNU ar")
    foreach(lang C CXX)
      set(CMAKE_${lang}_ARCHIVE_CREATE "${ENGINE_GNU_AR} --plugin ${ENGINE_AR_PLUGIN} qcs <TARGET> <LINK_FLAGS> <OBJECTS>")
      set(CMAKE_${lang}_ARCHIVE_APPEND "${ENGINE_GNU_AR} --plugin ${ENGINE_AR_PLUGIN} qs <TARGET> <LINK_FLAGS> <OBJECTS>")
      set(CMAKE_${lang}_ARCHIVE_FINISH "")
    endforeach()
  endif()
endif()

# Unity units: a target's sources are compiled a few at a time, each group
# from one file in the build folder that includes them. Test sources spend
# most of their time parsing the same framework and engine headers, and a
# group parses them once: about half of what compiling them took. CMake's own
# unity files include the sources by absolute path, which would tie the
# compiler cache to this clone; these include them relative to the build
# folder, so a clone elsewhere with the same build folder gets the same files.
# A source marked SKIP_UNITY_BUILD_INCLUSION, or one with compile options or
# definitions of its own, keeps its own unit.
option(ENGINE_UNITY "Compile the sources of a target in groups (unity units)" ON)
set(ENGINE_UNITY_GROUP 8 CACHE STRING "Most sources in one unity unit")

# engine_unity_sources(out_var name source...): the sources to compile in
# their place.
function(engine_unity_sources out name)
  set(sources ${ARGN})
  set(kept)
  set(merged)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    string(FIND "${path}" "${PROJECT_BINARY_DIR}/" in_binary)
    if(NOT path MATCHES "\\.cpp$" OR skip OR options OR definitions OR in_binary EQUAL 0)
      list(APPEND kept ${source})
    else()
      list(APPEND merged ${path})
    endif()
  endforeach()
  list(LENGTH merged count)
  if(NOT ENGINE_UNITY OR count LESS 2)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  # For the check that compiles them alone too (cmake/HeaderCheck.cmake).
  set_property(GLOBAL PROPERTY ENGINE_UNITY_MERGED_${name} ${merged})
  # Groups of even size, in the order given.
  math(EXPR groups "(${count} + ${ENGINE_UNITY_GROUP} - 1) / ${ENGINE_UNITY_GROUP}")
  set(index 0)
  set(group 0)
  set(content "")
  foreach(path IN LISTS merged)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_BINARY_DIR} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR group_end "(${group} + 1) * ${count} / ${groups}")
    if(index EQUAL group_end)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${group}.cpp)
      # Written only when it changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
      list(APPEND kept ${unit})
      set(content "")
      math(EXPR group "${group} + 1")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# engine_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A component whose sources are still to come stays a valid target.
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  engine_unity_sources(ARG_SOURCES ${name} ${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  engine_header_check_library(${name})
endfunction()

# Environment every test runs in: headless video and audio, a private user
# folder, the C locale, single-instance names of this build tree's own.
set(ENGINE_TEST_ENV
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home"
  "LC_ALL=C"
  "ENGINE_INSTANCE_NAME=${PROJECT_BINARY_DIR}")

# ThreadSanitizer's options in the tests' environment. The suppressions cover
# only Mesa's software rasteriser, whose own threads it cannot follow. What
# the driver's own calls read and write (memcpy of whole pictures, which
# took about half of the screen gallery's time) is not checked either: it is
# not instrumented, and what it is handed the engine reads and writes too.
set(ENGINE_TSAN_OPTIONS
  "suppressions=${PROJECT_SOURCE_DIR}/tests/platform/gfx/tsan.supp:second_deadlock_stack=1:ignore_noninstrumented_modules=1")

# The test programs' own sources at -O0: g++ compiles them a tenth faster
# than at -O1, clang with the address sanitizer two fifths, and what
# the tests run is mostly the libraries', which keep their level. In the
# thread sanitizer's tree at -O1, a quarter faster than at -O2: at -O0 every
# access the optimiser would keep in a register is checked. The precompiled
# test framework gets the same, as clang refuses one made with other
# optimisation macros.
set(ENGINE_TEST_SOURCE_OPTIONS -O0)
if(ENGINE_SANITIZE MATCHES "thread")
  set(ENGINE_TEST_SOURCE_OPTIONS -O1)
endif()

# Tests labelled "tsan" (those with a second thread) are gathered in the
# target tsan_tests, so the ThreadSanitizer build compiles only what they need.
add_custom_target(tsan_tests)

# The tree path functions (cmake/tree_paths.h) for a test or benchmark
# program, declared in each of its sources.
function(engine_use_tree_paths name)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/tree_paths.h)
  target_link_libraries(${name} PRIVATE engine_tree_paths)
endfunction()

# engine_framework_pch(name HEADER <path below an include folder> LINK <target>)
# Precompiles a test framework's installed header once per clang tree; the
# test programs then read it instead of parsing it (a quarter of compiling a
# test source there). The header is compiled from where it is installed, with
# nothing of this tree in it: clang writes the absolute paths of the files it
# read into the result, so a wrapper header in the build folder would tie it
# to this clone, and the compiler cache could not share it with a clone in
# another folder. g++ loads its precompiled header (over 100 MB) no faster
# than it parses the header, so g++ trees go without.
function(engine_framework_pch name)
  cmake_parse_arguments(ARG "" "HEADER;LINK" "" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  get_target_property(dirs ${ARG_LINK} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    set(dirs)
  endif()
  string(MAKE_C_IDENTIFIER ${ARG_HEADER} header_id)
  find_file(ENGINE_FRAMEWORK_HEADER_${header_id} ${ARG_HEADER} PATHS ${dirs})
  set(header ${ENGINE_FRAMEWORK_HEADER_${header_id}})
  if(NOT header)
    message(STATUS "${ARG_HEADER} not found: the tests compile without a precompiled header")
    return()
  endif()
  add_library(${name} OBJECT ${header})
  set_source_files_properties(${header} PROPERTIES LANGUAGE CXX)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  # No time stamp in the file, so the cache can hand it on; the users'
  # warnings, which change what the compiler predefines.
  target_compile_options(${name} PRIVATE -x c++-header -Xclang -fno-pch-timestamp ${ENGINE_WARNINGS}
    ${ENGINE_TEST_SOURCE_OPTIONS})
  if(ENGINE_CCACHE_PCH_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${ENGINE_CCACHE_PCH_LAUNCHER}")
  endif()
  # Where CMake puts the object of a source outside the tree.
  set(object ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir${header}.o)
  set_property(GLOBAL PROPERTY ${name}_OBJECT ${object})
endfunction()

function(_engine_wait_for_pch target object)
  get_target_property(sources ${target} SOURCES)
  set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${object})
endfunction()

# engine_use_framework_pch(target pch_name): the program's sources read the
# precompiled header first (before any other -include), and wait for it.
function(engine_use_framework_pch target pch)
  if(NOT TARGET ${pch})
    return()
  endif()
  get_property(object GLOBAL PROPERTY ${pch}_OBJECT)
  target_compile_options(${target} BEFORE PRIVATE "SHELL:-include-pch ${object}")
  # Once the folder's list file has ended, so the sources it adds to the
  # program later wait for the header too.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _engine_wait_for_pch [[${target}]] [[${object}]])")
  if(ENGINE_CCACHE_PCH_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${ENGINE_CCACHE_PCH_LAUNCHER}")
  endif()
endfunction()

# engine_test(name SOURCES ... DEPS ... [LABELS ...] [COST n] [OPTIMIZED])
# COST orders CTest's first run in a new tree, which has no times measured
# yet: the programs given one start first, so a long suite does not start
# last and run alone on the machine. OPTIMIZED compiles the program's own
# sources at -O1, without the precompiled framework, for a program whose
# own code does much of what it runs (the playthrough took two fifths more
# CPU time with the address sanitizer at -O0).
function(engine_test name)
  cmake_parse_arguments(ARG "OPTIMIZED" "COST" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  engine_unity_sources(ARG_SOURCES ${name} ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  engine_use_tree_paths(${name})
  if(ARG_OPTIMIZED)
    target_compile_options(${name} PRIVATE -O1)
  else()
    target_compile_options(${name} PRIVATE ${ENGINE_TEST_SOURCE_OPTIONS})
    engine_use_framework_pch(${name} engine_gtest_pch)
  endif()
  # One CTest entry per gtest suite (cmake/gtest_suites.cmake), listed after
  # each link; a change to the lister links the programs again.
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D NAME=${name} -D OUTPUT=${suites_file}
      -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=60
      -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    VERBATIM)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake)
  set(test_env ${ENGINE_TEST_ENV})
  if(ENGINE_SANITIZE MATCHES "thread")
    # Mesa's software rasteriser draws on the test's own thread: with its
    # worker threads, whose hand-offs ThreadSanitizer follows, the screen
    # gallery took about 5% more CPU time.
    list(APPEND test_env "TSAN_OPTIONS=${ENGINE_TSAN_OPTIONS}" "LP_NUM_THREADS=0")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "set(engine_test_environment_${name} [==[${test_env}]==])\n"
    "set(engine_test_labels_${name} [==[${ARG_LABELS}]==])\n"
    "set(engine_test_cost_${name} ${ARG_COST})\n"
    "if(EXISTS [==[${suites_file}]==])\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# engine_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target; test.sh runs
# every one of them briefly.
function(engine_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY ENGINE_FUZZERS ${name})
endfunction()

# engine_instrument_fuzzed_libraries(): libFuzzer's coverage instrumentation
# for every library of the project that a fuzzer links, directly or not.
# Coverage makes a source about half again as slow to compile and slows what
# runs it, so the test programs and the libraries no fuzzer reaches go
# without it.
function(engine_instrument_fuzzed_libraries)
  get_property(pending GLOBAL PROPERTY ENGINE_FUZZERS)
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(deps ${target} ${property})
      if(NOT deps)
        continue()
      endif()
      foreach(dep IN LISTS deps)
        if(dep MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
          set(dep ${CMAKE_MATCH_1})
        endif()
        if(NOT TARGET ${dep} OR dep IN_LIST seen)
          continue()
        endif()
        get_target_property(imported ${dep} IMPORTED)
        if(imported)
          continue()
        endif()
        list(APPEND seen ${dep})
        list(APPEND pending ${dep})
      endforeach()
    endforeach()
  endwhile()
  foreach(library IN LISTS seen)
    get_target_property(type ${library} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

# engine_benchmark(name SOURCES ... DEPS ...)
function(engine_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  engine_unity_sources(ARG_SOURCES ${name} ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ENGINE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  engine_use_tree_paths(${name})
endfunction()

# Adds every folder below `root` that holds a CMakeLists.txt. Each component
# keeps its own list, and a new component needs no edit elsewhere. Component
# lists never add folders of their own.
function(engine_add_components root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${root}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir "${list_file}" DIRECTORY)
    if(NOT dir STREQUAL root)
      add_subdirectory("${dir}")
    endif()
  endforeach()
endfunction()

# Definitions naming a file in the build or source folder, set by the test and
# benchmark folders (RUNTIME_DATA_DIR="${PROJECT_BINARY_DIR}/game/data",
# PL_PROGRAM="$<TARGET_FILE:pl>"), become calls that find the same path at run
# time (cmake/tree_paths.h). A compile command then holds no absolute path,
# so a clone in another folder gets the compiler cache entries of this one.
# Definitions joined to another string literal in the source must be named
# here and stay as they are (their compile commands then miss the cache in
# another folder); there are none now.
set(ENGINE_LITERAL_PATH_DEFINITIONS)

function(engine_relocate_definitions target property)
  get_target_property(definitions ${target} ${property})
  if(NOT definitions)
    return()
  endif()
  set(relocated)
  set(changed FALSE)
  foreach(definition IN LISTS definitions)
    if(definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"?([^\"]*)\"?$"
        AND NOT CMAKE_MATCH_1 IN_LIST ENGINE_LITERAL_PATH_DEFINITIONS)
      set(macro "${CMAKE_MATCH_1}")
      set(value "${CMAKE_MATCH_2}")
      string(LENGTH "${PROJECT_BINARY_DIR}/" binary_length)
      string(LENGTH "${PROJECT_SOURCE_DIR}/" source_length)
      string(FIND "${value}" "${PROJECT_BINARY_DIR}/" in_binary)
      string(FIND "${value}" "${PROJECT_SOURCE_DIR}/" in_source)
      if(value MATCHES "^\\$<TARGET_FILE:[^>]+>$")
        set(definition "${macro}=EngineBuildTreePath(\"$<PATH:RELATIVE_PATH,${value},${PROJECT_BINARY_DIR}>\")")
        set(changed TRUE)
      elseif(in_binary EQUAL 0)
        string(SUBSTRING "${value}" ${binary_length} -1 relative)
        set(definition "${macro}=EngineBuildTreePath(\"${relative}\")")
        set(changed TRUE)
      elseif(in_source EQUAL 0)
        string(SUBSTRING "${value}" ${source_length} -1 relative)
        set(definition "${macro}=EngineSourceTreePath(\"${relative}\")")
        set(changed TRUE)
      endif()
    endif()
    list(APPEND relocated "${definition}")
  endforeach()
  if(NOT changed)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY ${property} "${relocated}")
  get_target_property(type ${target} TYPE)
  if(property STREQUAL "COMPILE_DEFINITIONS" AND NOT type STREQUAL "EXECUTABLE")
    # Test and benchmark programs have them declared already (engine_use_tree_paths).
    set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS -include ${PROJECT_SOURCE_DIR}/cmake/tree_paths.h)
  endif()
  if(NOT type STREQUAL "EXECUTABLE")
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES $<LINK_ONLY:engine_tree_paths>)
  endif()
endfunction()

# engine_relocate_tree_paths(folder): the definitions of every target in and
# below the folder whose sources lie under tests/ or bench/.
function(engine_relocate_tree_paths folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(target_folder ${target} SOURCE_DIR)
    string(FIND "${target_folder}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    string(FIND "${target_folder}/" "${PROJECT_SOURCE_DIR}/bench/" in_bench)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" AND (in_tests EQUAL 0 OR in_bench EQUAL 0))
      engine_relocate_definitions(${target} COMPILE_DEFINITIONS)
      engine_relocate_definitions(${target} INTERFACE_COMPILE_DEFINITIONS)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    engine_relocate_tree_paths(${subfolder})
  endforeach()
endfunction()
