/*
 * Picks failure notices out of the reply stream and reads each into an error record.
 */
#include "api/failure_notice.h"

#include "base/conster.h"

namespace torv::api {

std::optional<net::ErrorResponse> ReadFailureNotice(const TBNetCore::SubjectForPavoSocket& item) {
  if (item.action != Conster::SocketAction::Notify || !item.data.is_object()) return std::nullopt;
  // A "data" that is null or plain text counts as absent, so the outer object is read instead.
  auto inner = item.data.find("data");
  const auto& record = inner != item.data.end() && inner->is_object() ? *inner : item.data;
  return net::ErrorResponse::FromJson(record);
}

}  // namespace torv::api
