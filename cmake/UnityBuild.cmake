# Unity batches: the test programs compile a few test files per translation unit, so
# GoogleTest, gmock, the JSON library and the fixtures' headers are parsed once per batch
# instead of once per file. On two cores that is most of the test build.
#
# Files of one batch share a translation unit, so two of them defining the same name in an
# anonymous namespace (or as a static function) fail with "redefinition of ...", the compiler
# naming both files. The fix is one line below: add the later file with the reason, and it
# compiles on its own. -DTORV_UNITY=OFF turns batching off for the whole tree.
option(TORV_UNITY "Compile test programs in unity batches" ON)
set(TORV_UNITY_BATCH_SIZE 8 CACHE STRING "Test files per unity batch")
option(TORV_UNITY_LIBRARIES "Compile the core's libraries in unity batches too" OFF)

# Files that compile on their own, relative to the source folder, each with its reason.
set(TORV_UNITY_SKIP
  tests/unit/runtime/rx/subject_test.cpp         # its own Record<T>() beside rx/record.h's
  tests/unit/net/transport/heartbeat_clock_test.cpp  # kStart, as in bridge_socket_test.cpp
  tests/unit/api/api_caller_test.cpp             # Prefs(), as in api_actions_test.cpp
  tests/integration/api_account_test.cpp         # ReadFile(), as in account_service_flows_test.cpp
)

function(torv_unity target)
  if(NOT TORV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TORV_UNITY_BATCH_SIZE}
    UNITY_BUILD_CODE_BEFORE_INCLUDE
    "// A clash with an earlier file of this batch? List the next file in TORV_UNITY_SKIP (cmake/UnityBuild.cmake).")
  # GCC takes every file of a batch but the batch's own for a header, and warns about a
  # header's class holding a type of a test file's anonymous namespace (a coroutine frame
  # made for a test's fake, say); one translation unit each, there is nothing to share.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(srcs ${target} SOURCES)
  foreach(skip IN LISTS TORV_UNITY_SKIP)
    set(path ${PROJECT_SOURCE_DIR}/${skip})
    if(path IN_LIST srcs)
      set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
