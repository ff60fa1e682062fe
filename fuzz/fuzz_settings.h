#pragma once
// Settings for the fuzz targets: fixed, so a crashing input replays the same way, and
// obviously not a real deployment's. The seed corpora are masked with these values.

#include "base/deployment_settings.h"
#include "base/log.h"
#include "net/transport/byte_util.h"

inline void ConfigureFuzzCodec() {
  torv::DeploymentSettings s;
  s.messageSalt = std::string(torv::DeploymentSettings::kMessageSaltLength, 'f');
  s.maskThreshold = 1000;
  s.maskMultiplier = 0x01020304;
  TBNetCore::ByteUtil::Configure(s);
  // Logging is part of the behaviour under test only in the unit tests; here it would
  // only slow the fuzzer down.
  Log::EnableLog = false;
}
