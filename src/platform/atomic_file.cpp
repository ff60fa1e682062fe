/*
 * Replaces a file by filling a temporary in the same folder and renaming it over the target. The
 * order matters: write, flush, close, rename, then sync the folder. Until the rename the target is
 * untouched, and a failure after the temporary exists removes it.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace torv::platform {
namespace {

bool Fail(std::string* error, const std::string& what) {
  // This reads errno, so callers report first and only then close or unlink, which could overwrite
  // it.
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// Makes the rename itself durable: without syncing the folder a power cut may lose it.
void SyncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t size, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path dir = target.parent_path();
  std::error_code ec;
  // A bare file name has no parent: nothing is created, and SyncFolder opens the current folder
  // instead.
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) {
      if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
      return false;
    }
  }

  // A unique temporary per write, so two writers of the same file never share one.
  static std::atomic<unsigned> counter{0};
  const fs::path temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // O_EXCL fails on an existing name instead of reusing that file. The mode 0600 passes to the
  // target with the rename.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "cannot create " + temp.string());

  std::size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, "cannot write " + temp.string());
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    // A write may be partial: if 4,096 of 10,000 bytes went out, the next call sends 5,904 from
    // that offset.
    written += static_cast<std::size_t>(n);
  }
  // Without a flush before the rename, a power cut could leave the new name on incomplete data.
  if (::fsync(fd) != 0) {
    Fail(error, "cannot flush " + temp.string());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Fail(error, "cannot close " + temp.string());
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Fail(error, "cannot replace " + target.string());
    ::unlink(temp.c_str());
    return false;
  }
  // The new content is already in place, so a failed folder sync does not change the result.
  SyncFolder(dir);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  return WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

}  // namespace torv::platform
