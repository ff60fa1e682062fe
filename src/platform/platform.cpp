#include "platform/platform.h"

#include <atomic>
#include <stdexcept>

#include "runtime/process_state.h"

namespace torv::platform {
namespace {
std::atomic<IPreferences*> gPreferences{nullptr};
std::atomic<IFileSystem*> gFiles{nullptr};
std::atomic<IDeviceInfo*> gDevice{nullptr};
std::atomic<ISecureStore*> gSecureStore{nullptr};
std::atomic<IHttpClient*> gHttp{nullptr};
// What a run installed goes with the run (a test's services die with the test).
const bool kResetRegistered = (torv::runtime::ProcessState::OnReset([] {
                                 gPreferences = nullptr;
                                 gFiles = nullptr;
                                 gDevice = nullptr;
                                 gSecureStore = nullptr;
                                 gHttp = nullptr;
                               }),
                               true);

template <class T>
T& Require(std::atomic<T*>& slot, const char* what) {
  T* p = slot.load();
  if (!p) throw std::logic_error(std::string("platform service not installed: ") + what);
  return *p;
}
}  // namespace

IPreferences& Platform::Preferences() { return Require(gPreferences, "preferences"); }
IFileSystem& Platform::Files() { return Require(gFiles, "files"); }
IDeviceInfo& Platform::Device() { return Require(gDevice, "device"); }

void Platform::Install(IPreferences* preferences, IFileSystem* files, IDeviceInfo* device) {
  if (preferences) gPreferences = preferences;
  if (files) gFiles = files;
  if (device) gDevice = device;
}

bool Platform::IsInstalled() { return gPreferences && gFiles && gDevice; }

ISecureStore* Platform::SecureStore() { return gSecureStore.load(); }
void Platform::InstallSecureStore(ISecureStore* store) { gSecureStore = store; }

IHttpClient& Platform::Http() { return Require(gHttp, "http"); }
bool Platform::HasHttp() { return gHttp.load() != nullptr; }
void Platform::InstallHttp(IHttpClient* client) { gHttp = client; }

}  // namespace torv::platform
