/*
 * Keeps the installed service pointers in one per-run record and hands them out. Install calls
 * fill atomic slots that the getters load. An empty slot throws for preferences, files, device and
 * HTTP, comes back as null for the secure store, and gives the record's own NoCamera for the
 * camera.
 */
#include "platform/platform.h"

#include <atomic>
#include <stdexcept>

#include "runtime/run_state.h"

namespace torv::platform {
namespace {
// What a run installed goes with the run (a test's services die with the test).
struct Installed {
  std::atomic<IPreferences*> preferences{nullptr};
  std::atomic<IFileSystem*> files{nullptr};
  std::atomic<IDeviceInfo*> device{nullptr};
  std::atomic<ISecureStore*> secureStore{nullptr};
  std::atomic<IHttpClient*> http{nullptr};
  std::atomic<ICameraSource*> camera{nullptr};
  NoCamera noCamera;
};
Installed& Run() { return torv::runtime::PerRun<Installed>(); }

template <class T>
T& Require(std::atomic<T*>& slot, const char* what) {
  // A single load, so the pointer tested is the one returned even if another thread swaps the slot
  // in between.
  T* p = slot.load();
  if (!p) throw std::logic_error(std::string("platform service not installed: ") + what);
  return *p;
}
}  // namespace

IPreferences& Platform::Preferences() { return Require(Run().preferences, "preferences"); }
IFileSystem& Platform::Files() { return Require(Run().files, "files"); }
IDeviceInfo& Platform::Device() { return Require(Run().device, "device"); }

void Platform::Install(IPreferences* preferences, IFileSystem* files, IDeviceInfo* device) {
  // Install(p, nullptr, nullptr) changes preferences alone; the other install methods store null
  // and so empty their slot.
  if (preferences) Run().preferences = preferences;
  if (files) Run().files = files;
  if (device) Run().device = device;
}

// Needs these three slots only; a missing secure store, HTTP client or camera does not make it
// false.
bool Platform::IsInstalled() { return Run().preferences && Run().files && Run().device; }

ISecureStore* Platform::SecureStore() { return Run().secureStore.load(); }
void Platform::InstallSecureStore(ISecureStore* store) { Run().secureStore = store; }

IHttpClient& Platform::Http() { return Require(Run().http, "http"); }
bool Platform::HasHttp() { return Run().http.load() != nullptr; }
void Platform::InstallHttp(IHttpClient* client) { Run().http = client; }

ICameraSource& Platform::Camera() {
  auto& run = Run();
  if (auto* c = run.camera.load()) return *c;
  return run.noCamera;
}
void Platform::InstallCamera(ICameraSource* camera) { Run().camera = camera; }

}  // namespace torv::platform
