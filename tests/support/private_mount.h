// Mounts that only this process and its children see, for making a file system fail in ways that
// permission bits cannot make it fail for root (who writes through them): a read-only directory,
// a full disk. Mounting needs root; every helper says whether it worked, so a test can skip.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

// Leaves the system's mount namespace for a private copy of it: what is mounted after this is
// seen by this process and its children only, and goes away with them.
inline bool enter_private_mount_namespace() {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A fresh, empty tmpfs of `size` bytes ("64k") over `dir`.
inline bool mount_tmpfs(const std::filesystem::path& dir, const char* size) {
  const std::string options = std::string("size=") + size;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// The mount at `dir` read-only from now on, for root too. Only that mount point changes (a bind
// remount), never the file system under it.
inline bool remount_read_only(const std::filesystem::path& dir) {
  return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// No file can be made, renamed or removed in `dir` while this lives. For a plain user the
// directory loses its write bit; for root, who ignores that, the directory is bind-mounted
// read-only over itself in a private mount namespace (its files then cannot be written either).
class UnwritableDirectory {
 public:
  explicit UnwritableDirectory(std::filesystem::path dir) : dir_(std::move(dir)) {
    if (::geteuid() != 0) {
      std::error_code ec;
      std::filesystem::permissions(dir_, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove, ec);
      how_ = ec ? How::kNone : How::kPermissions;
    } else if (enter_private_mount_namespace() &&
               ::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      how_ = How::kMount;
      if (!remount_read_only(dir_)) {
        ::umount2(dir_.c_str(), MNT_DETACH);
        how_ = How::kNone;
      }
    }
  }
  ~UnwritableDirectory() {
    if (how_ == How::kMount) ::umount2(dir_.c_str(), MNT_DETACH);
    if (how_ == How::kPermissions) {
      std::error_code ec;
      std::filesystem::permissions(dir_, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  UnwritableDirectory(const UnwritableDirectory&) = delete;
  UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;

  // False where neither way is open (root without the right to mount): the caller skips.
  bool ok() const { return how_ != How::kNone; }
  static constexpr const char* kWhyNot =
      "root writes into any directory, and a read-only mount is not allowed here";

 private:
  enum class How { kNone, kPermissions, kMount };
  std::filesystem::path dir_;
  How how_ = How::kNone;
};

}  // namespace testing_support
