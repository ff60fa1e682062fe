# Fails when a source file includes a header of a layer above its own, so the libraries keep
# depending one way. Run as a test: cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
#
# A folder's layer is its entry in the table below (the longest matching prefix). A file may
# include headers of its own layer and of any layer listed before it. A folder under src/
# with no entry fails too: a new folder takes its place in the order on purpose.
#
# The devserver is a program of its own beside the app: it may use the bottom layers of the
# core (the codec and settings), nothing that knows about sessions or screens.

cmake_minimum_required(VERSION 3.25)

set(layers
  "src/base"           base
  "src/runtime"        runtime
  "src/platform"       platform
  "src/records"        records
  "src/model"          model
  "src/l10n"           l10n
  "src/net/transport"  transport
  "src/net/session"    session
  "src/root"           root
  "src/api"            api
  "src/device"         device
  "src/services"       services
  "src/ui"             ui
  "src/scenes"         scenes
  "app"                shell)
set(order base runtime platform records model l10n transport session root api device services ui scenes shell)
set(devserver_may_use base runtime platform transport)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "pass -DSOURCE_DIR=<repository root>")
endif()

# The layer of a path relative to the repository root, or "" when no entry matches.
function(layer_of path out)
  set(best "")
  set(best_len 0)
  list(LENGTH layers n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET layers ${i} prefix)
    list(GET layers ${j} name)
    string(LENGTH "${prefix}" len)
    string(FIND "${path}/" "${prefix}/" pos)
    if(pos EQUAL 0 AND len GREATER best_len)
      set(best ${name})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
     ${SOURCE_DIR}/devserver/*.h ${SOURCE_DIR}/devserver/*.cpp)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" root "${file}")
  if(root STREQUAL "devserver")
    set(mine devserver)
  else()
    layer_of("${file}" mine)
    if(mine STREQUAL "")
      get_filename_component(folder "${file}" DIRECTORY)
      list(APPEND problems "${folder}: no layer (add it to cmake/CheckLayers.cmake)")
      continue()
    endif()
    list(FIND order ${mine} my_rank)
  endif()

  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    # Headers of the core resolve against src/; anything else is the program's own.
    if(NOT EXISTS ${SOURCE_DIR}/src/${header})
      continue()
    endif()
    get_filename_component(own_dir "${SOURCE_DIR}/${file}" DIRECTORY)
    if(NOT root STREQUAL "src" AND EXISTS ${own_dir}/../${header} AND NOT EXISTS ${SOURCE_DIR}/src/${header})
      continue()
    endif()
    layer_of("src/${header}" theirs)
    if(theirs STREQUAL "")
      continue()  # reported for the file that lives there
    endif()
    if(mine STREQUAL "devserver")
      if(NOT theirs IN_LIST devserver_may_use)
        list(APPEND problems "${file} includes ${header} (${theirs}): the devserver may use only ${devserver_may_use}")
      endif()
    else()
      list(FIND order ${theirs} their_rank)
      if(their_rank GREATER my_rank)
        list(APPEND problems "${file} (${mine}) includes ${header} (${theirs}), a layer above it")
      endif()
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES problems)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "layer back-edges:\n  ${text}")
endif()
list(JOIN order " -> " chain)
message(STATUS "layers hold: ${chain}")
