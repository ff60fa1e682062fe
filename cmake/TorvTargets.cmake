# Warnings apply to our own targets only, so system headers stay quiet.
function(torv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 warns that std::string copies may overflow or overlap where they cannot
    # (its known false positives on inlined char_traits); they stay warnings there.
    target_compile_options(${target} PRIVATE
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-error=stringop-overflow -Wno-error=array-bounds -Wno-error=restrict>)
  endif()
endfunction()

# A static library made of every .cpp below the given folders, less those below the folders
# named after EXCLUDE (a sub-folder that is a library of its own). New files are picked up
# at the next build (CONFIGURE_DEPENDS), so adding a class never means editing CMake.
function(torv_library name)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS L_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}_empty.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  torv_warnings(${name})
  torv_pch(${name})
endfunction()

# A GoogleTest executable made of every .cpp below the given test folders; each test case
# becomes its own ctest entry.
function(torv_test name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TORV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  torv_warnings(${name})
  torv_pch(${name} TEST)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS ${name})
endfunction()

# Precompiled headers: the JSON library and GoogleTest dominate compile time, and CI builds
# the tree three times on two cores.
option(TORV_PCH "Use precompiled headers" ON)
function(torv_pch target)
  if(NOT TORV_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TEST" "" "EXTRA" ${ARGN})
  set(headers <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>
              <unordered_map> <optional> <mutex> <atomic> <thread> <chrono> ${P_EXTRA})
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
