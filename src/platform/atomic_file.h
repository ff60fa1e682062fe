#pragma once
// Whole-file replacement that never leaves a half-written file behind: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary is renamed over it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace torv::platform {

// Creates missing parent folders. On failure returns false, leaves the old file as it was,
// removes the temporary and puts the reason in *error (when given).
bool WriteFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);

}  // namespace torv::platform
