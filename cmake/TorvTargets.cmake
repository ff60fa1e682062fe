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
  if(TORV_UNITY_LIBRARIES)
    torv_unity(${name})
  endif()
  # The libraries share one precompiled header, made with the first of them (torv_base):
  # their flags are the same.
  if(TARGET torv_base AND NOT name STREQUAL "torv_base")
    torv_pch(${name} REUSE torv_base)
  else()
    torv_pch(${name})
  endif()
endfunction()

# Test code (the test programs and their helpers) compiles at TORV_TEST_OPTIMIZE: the tests
# run for seconds, their build takes minutes. The libraries keep the build type's level, so
# the tests exercise the code as it ships. Debug builds keep theirs.
set(TORV_TEST_OPTIMIZE "-O1" CACHE STRING "Optimisation flag for test code (empty: the build type's)")
function(torv_test_code target)
  torv_warnings(${target})
  if(TORV_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${TORV_TEST_OPTIMIZE}>)
  endif()
  target_compile_definitions(${target} PRIVATE
    TORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TORV_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# The precompiled header of the test code, made once by a target of its own and used by every
# test program and the test helpers (torv_pch(... TEST)); they all have the flags above.
function(torv_test_pch_owner)
  if(NOT TORV_PCH OR TARGET torv_test_pch)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/stubs/torv_test_pch.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// holds the test code's precompiled header\n")
  add_library(torv_test_pch OBJECT ${stub})
  target_link_libraries(torv_test_pch PRIVATE nlohmann_json::nlohmann_json Threads::Threads GTest::gtest GTest::gmock)
  torv_test_code(torv_test_pch)
  torv_pch(torv_test_pch TEST OWN)
endfunction()

# A GoogleTest executable made of every .cpp below the given test folders; each test case
# becomes its own ctest entry. With TORV_THREADED_SUITES_ONLY (the ThreadSanitizer build) only
# the programs named in TORV_THREADED_SUITES (tests/CMakeLists.txt) are made.
option(TORV_THREADED_SUITES_ONLY "Build only the test programs whose code starts threads" OFF)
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
  if(TORV_THREADED_SUITES_ONLY AND NOT name IN_LIST TORV_THREADED_SUITES)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  torv_test_code(${name})
  torv_pch(${name} TEST)
  torv_unity(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS ${name})
endfunction()

# Precompiled headers: the JSON library and GoogleTest dominate compile time, and CI builds
# the tree three times on two cores. A target with headers of its own (EXTRA) makes its own;
# the others reuse one made with the same flags (REUSE_FROM needs identical flags, or Clang
# rejects the header).
option(TORV_PCH "Use precompiled headers" ON)
function(torv_pch target)
  if(NOT TORV_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TEST;OWN" "REUSE" "EXTRA" ${ARGN})
  if(P_TEST AND NOT P_OWN AND NOT P_EXTRA)
    torv_test_pch_owner()
    set(P_REUSE torv_test_pch)
  endif()
  if(P_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE})
    return()
  endif()
  set(headers <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>
              <unordered_map> <optional> <mutex> <atomic> <thread> <chrono> ${P_EXTRA})
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
