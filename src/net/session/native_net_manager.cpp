#include "net/session/native_net_manager.h"

NativeNetManager::~NativeNetManager() = default;

void NativeNetManager::Dispose() {}
