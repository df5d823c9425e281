// Absolute paths into this build's trees, found at run time from the running
// program's own place: the build folder is the nearest folder above it that
// holds CMakeCache.txt, and the source folder is the one that cache names.
// The build turns a test's definition such as RUNTIME_DATA_DIR="<build>/game/data"
// into RUNTIME_DATA_DIR=EngineBuildTreePath("game/data"), so that no compile
// command holds an absolute path and a clone in another folder gets the same
// compiler cache entries (cmake/EngineTargets.cmake).
#pragma once

// The returned text lives as long as the program.
const char* EngineBuildTreePath(const char* relative);
const char* EngineSourceTreePath(const char* relative);
