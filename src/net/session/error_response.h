#pragma once
// The error record the server sends as the data of a "notify" instruction.

#include <string>

#include <nlohmann/json.hpp>

#include "net/session/tb_server_entity.h"

namespace torv::net {

struct ErrorResponse {
  std::string code;    // what failed; session conditions or the rejected request
  std::string msg;     // text for the user, shown unchanged
  std::string action;  // the action concerned

  static ErrorResponse FromJson(const nlohmann::ordered_json& data) {
    return ErrorResponse{JsonMemberText(data, "code"), JsonMemberText(data, "msg"), JsonMemberText(data, "action")};
  }
};

}  // namespace torv::net
