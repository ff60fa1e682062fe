#pragma once
// One HTTP form post as the session's callers describe it, filled by name so a call site
// says which callbacks it passes and leaves the rest at their defaults:
//
//   nm.CallNet({.api = "gateway/routes", .fields = MakeURLData({...}),
//               .callback = onRoutes, .exceptionAction = onFailure});

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/url_data.h"

namespace torv::net {

// A callback taking a JSON tree: the reply's "data", or an exception report {"ex": code}.
using Del_RequestBack = std::function<void(const nlohmann::ordered_json&)>;

// File parts of a form: field name → bytes.
using BinaryTable = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Every member has a default initializer: GCC 12 warns about members a designated
// initializer leaves out unless they have one.
struct NetRequest {
  std::string api{};                           // the route after the API base address
  TBNetCore::FormTable fields{};               // text fields, normally from MakeURLData
  Del_RequestBack callback{};                  // the reply's "data" on success
  bool needLoading = false;                    // raise the work-state hooks
  float time = 0.0f;                           // accepted for callers' sake, not used
  std::optional<BinaryTable> conditionData{};  // file parts; present means multipart
  Del_RequestBack conditionAction{};           // on success, before callback
  Del_RequestBack exceptionAction{};           // the exception report on failure
};

}  // namespace torv::net
