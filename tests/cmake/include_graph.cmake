# cmake [-DPROJECT_DIR=dir] [-DROOT=game_source/source] -P include_graph.cmake
# Prints which folders of the root each folder includes headers of, then the
# two-way pairs among them (docs/architecture.md lists the ones allowed).

cmake_minimum_required(VERSION 3.25)
if(NOT PROJECT_DIR)
  get_filename_component(PROJECT_DIR ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
endif()
if(NOT ROOT)
  set(ROOT game_source/source)
endif()
include(${PROJECT_DIR}/cmake/IncludeGraph.cmake)

engine_folder_includes(${PROJECT_DIR} ${ROOT} edges)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_DIR}/${ROOT} ${PROJECT_DIR}/${ROOT}/*)
list(SORT entries)
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY ${PROJECT_DIR}/${ROOT}/${folder})
    continue()
  endif()
  engine_folder_included(${folder} "${edges}" targets)
  list(JOIN targets " " text)
  message(NOTICE "${folder}: ${text}")
endforeach()
engine_two_way_pairs("${edges}" pairs)
message(NOTICE "two-way pairs:")
foreach(pair IN LISTS pairs)
  message(NOTICE "  ${pair}")
endforeach()
