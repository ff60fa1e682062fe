#pragma once
// A runtime on a manual clock with in-memory preferences and a temporary assets folder, for
// the navigation and dialog tests. Each test starts in a fresh world, without any service
// instance.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "root/gm.h"
#include "platform/local_file_system.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/resource_manager.h"
#include "ui/scene_transition_manager.h"

namespace torv::ui::testing {

class UiRuntimeTest : public test::AppWorldTest {
 protected:
  UiRuntimeTest() {
    static int counter = 0;
    mRoot = std::filesystem::temp_directory_path() /
            ("torv-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(mRoot / "data");
    std::filesystem::create_directories(mRoot / "assets");
    mFiles = std::make_unique<platform::LocalFileSystem>((mRoot / "data").string(), (mRoot / "assets").string());
    platform::Platform::Install(&mPreferences, mFiles.get(), nullptr);
  }
  ~UiRuntimeTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }

  // A component on a fresh root object, as the first scene would hold it.
  template <class T>
  T& Create(const std::string& objectName) {
    return rt.CreateObject(objectName).AddComponent<T>();
  }

  void Frame() { rt.Advance(runtime::Runtime::kAdvanceStep); }
  double Now() const { return clock->RealTime(); }

  std::filesystem::path AssetsDir() const { return mRoot / "assets"; }

  test::LogCapture log;  // lives while the world ends, so the runtime's tear-down is captured too
  platform::MemoryPreferences mPreferences;
  std::shared_ptr<runtime::ManualClock> clock = world.clock;
  runtime::Runtime& rt = world.runtime;

 private:
  std::filesystem::path mRoot;
  std::unique_ptr<platform::LocalFileSystem> mFiles;
};

}  // namespace torv::ui::testing
