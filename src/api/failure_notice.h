#pragma once
// A failure notice read off the session's reply stream, the one way the app reads them: the
// stream item carries the whole reply, and the error record is its "data" (or the item itself
// when it has none). Members the server leaves out or sends as null read as empty.

#include <optional>

#include "net/session/error_response.h"
#include "net/transport/reply_stream.h"

namespace torv::api {

// The notice's error record; nothing when the item is not a failure notice.
std::optional<net::ErrorResponse> ReadFailureNotice(const TBNetCore::SubjectForPavoSocket& item);

}  // namespace torv::api
