#pragma once
// The envelope of every socket reply and push, {"ret", "data"}, read by field name; "ret" is
// the server's result flag (1 = success) and "data" the action's payload record.

#include <string>

#include "base/json_fields.h"

namespace torv::records {

template <class T>
struct TorvProResponse {
  int ret = 0;
  T data{};

  TORV_FIELDS(TorvProResponse, TORV_F(ret), TORV_F(data))
};

// Reads a whole reply into its record; never throws (see base/json_fields.h).
template <class R, class J>
R ReadReply(const J& json) {
  return fields::Read<R>(json);
}

// Payloads that carry only a result or only a text.
struct RetData {
  int ret = 0;
  TORV_FIELDS(RetData, TORV_F(ret))
};
struct MsgData {
  std::string msg;
  TORV_FIELDS(MsgData, TORV_F(msg))
};
struct RetMsgData {
  int ret = 0;
  std::string msg;
  TORV_FIELDS(RetMsgData, TORV_F(ret), TORV_F(msg))
};

}  // namespace torv::records
