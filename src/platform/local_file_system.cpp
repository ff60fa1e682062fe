/*
 * Serves two kinds of path with the same reader. Names of shipped assets first go through
 * ResolveShipped(), which confines them to the assets folder, while the plain operations take the
 * path as given. File system errors come back as nothing or false instead of exceptions, and
 * writes go through WriteFileAtomically().
 */
#include "platform/local_file_system.h"

#include <filesystem>
#include <fstream>
#include <algorithm>

#include "base/log.h"
#include "platform/atomic_file.h"

namespace torv::platform {
namespace fs = std::filesystem;

namespace {

// Gives nothing for a missing file, a folder or a read error, but an empty vector for an empty
// file.
std::optional<std::vector<std::uint8_t>> ReadWhole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // The size first and one read of it: going through the file a character at a time cost the
  // entrance's pictures about 15 ms at start.
  const std::streamoff size = in.tellg();
  in.seekg(0);
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // If the file shrank after its size was taken, the short read would otherwise leave zero bytes
  // at the end.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A file that changed size since it was opened is read to its end all the same.
  char chunk[4096];
  while (in && in.read(chunk, sizeof chunk).gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  // Reaching the end sets the eof and fail bits, which is expected here; only the bad bit means a
  // real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

LocalFileSystem::LocalFileSystem(std::string persistentDir, std::string assetsDir)
    : mPersistentDir(std::move(persistentDir)), mAssetsDir(std::move(assetsDir)) {}

std::string LocalFileSystem::PersistentDataPath() const {
  std::error_code ec;
  fs::create_directories(mPersistentDir, ec);
  return mPersistentDir;
}

std::optional<std::string> LocalFileSystem::ResolveShipped(const std::string& relativeName) const {
  const fs::path name(relativeName);
  // A root name or root directory is checked apart from is_absolute(), because on Windows "C:x"
  // and "\x" are not absolute, yet joining them would replace part or all of the root.
  bool safe = !relativeName.empty() && !name.is_absolute() && !name.has_root_name() && !name.has_root_directory();
  for (const auto& part : name) {
    if (part == "..") safe = false;
  }
  if (safe) {
    // Links inside the assets folder may not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(mAssetsDir, ec);
    // weakly_canonical() accepts a path that does not exist, so a missing asset passes here and
    // ReadWhole() then returns nothing.
    const fs::path full = ec ? fs::path() : fs::weakly_canonical(root / name, ec);
    if (ec) {
      safe = false;
    } else {
      // The comparison goes part by part. With root /app/assets, the path /app/assets-old/x
      // differs at the last root part and is refused, though a plain text prefix test would accept
      // it.
      auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
      safe = rootEnd == root.end();
      if (safe) return full.string();
    }
  }
  Log::e("refused asset name outside the assets folder: " + relativeName);
  return std::nullopt;
}

std::optional<std::string> LocalFileSystem::ReadShippedText(const std::string& relativeName) const {
  auto bytes = ReadShippedBytes(relativeName);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> LocalFileSystem::ReadShippedBytes(const std::string& relativeName) const {
  auto path = ResolveShipped(relativeName);
  if (!path) return std::nullopt;
  return ReadWhole(*path);
}

bool LocalFileSystem::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::optional<std::vector<std::uint8_t>> LocalFileSystem::ReadBytes(const std::string& path) const {
  return ReadWhole(path);
}

bool LocalFileSystem::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &error)) {
    Log::e("file not written: " + error);
    return false;
  }
  return true;
}

bool LocalFileSystem::Remove(const std::string& path) {
  std::error_code ec;
  // Also false when there was nothing to remove, since fs::remove() reports that without an error.
  return fs::remove(path, ec) && !ec;
}

}  // namespace torv::platform
