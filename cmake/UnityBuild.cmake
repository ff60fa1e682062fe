# Unity batches: the test programs and the core's libraries compile a few files per
# translation unit, so GoogleTest, gmock, the JSON library and the shared headers are parsed
# once per batch instead of once per file. CI builds the libraries four times on two cores
# (default, AddressSanitizer, ThreadSanitizer, fuzz), and the tests three.
#
# Files of one batch share a translation unit, so two of them defining the same name in an
# anonymous namespace (or as a static function) fail with "redefinition of ..." or
# "ambiguating new declaration", the compiler naming both files. The fix is one line below:
# add the later file with the reason, and it compiles on its own. -DTORV_UNITY=OFF turns
# batching off for the whole tree, -DTORV_UNITY_LIBRARIES=OFF for the libraries alone.
option(TORV_UNITY "Compile test programs (and the libraries, below) in unity batches" ON)
set(TORV_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch")
option(TORV_UNITY_LIBRARIES "Compile the core's libraries in unity batches too" ON)

# Files that compile on their own, relative to the source folder, each with its reason.
set(TORV_UNITY_SKIP
  src/runtime/runtime.cpp                       # gCurrent, as in run_state.cpp
  tests/unit/runtime/rx/subject_test.cpp         # its own Record<T>() beside rx/record.h's
  tests/unit/net/transport/heartbeat_clock_test.cpp  # kStart, as in bridge_socket_test.cpp
  tests/unit/api/api_caller_test.cpp             # Prefs(), as in api_actions_test.cpp
  tests/integration/api_account_test.cpp         # ReadFile(), as in account_service_flows_test.cpp
  src/services/social/friend_message_view_model.cpp  # WhileAlive(), as in coupon_view_models.cpp
  src/services/social/friend_view_models.cpp     # WhileAlive(), as in coupon_view_models.cpp
  src/services/shop/shop_message_view_models.cpp # WhileAlive(), as in coupon_view_models.cpp
  src/services/account/user_repository.cpp       # Api(), as in player_repository.cpp
  src/ui/screens/splash_scene.cpp                # IsBlank(), as in forget_password_view.cpp
  src/services/checkin/check_in_service.cpp      # Slot(), as in account_service.cpp
)

function(torv_unity target)
  if(NOT TORV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TORV_UNITY_BATCH_SIZE}
    UNITY_BUILD_CODE_BEFORE_INCLUDE
    "// A clash with an earlier file of this batch? List the next file in TORV_UNITY_SKIP (cmake/UnityBuild.cmake).")
  # GCC takes every file of a batch for a header (the batch is the main file) and warns about
  # a header's class holding a type from an included file's anonymous namespace (a coroutine
  # frame made for a test's fake, say); in one translation unit there is nothing to share.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(srcs ${target} SOURCES)
  foreach(skip IN LISTS TORV_UNITY_SKIP)
    set(path ${PROJECT_SOURCE_DIR}/${skip})
    if(path IN_LIST srcs)
      set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
