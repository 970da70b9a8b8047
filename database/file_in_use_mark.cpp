#include "file_in_use_mark.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vorl::db {
namespace {

// SQLite locks the bytes from 0x40000000 to 0x400001FF; this byte lies well
// above them and below 2 GiB, which every network lock protocol can express.
constexpr off_t kMarkByte = 0x40100000;

// 0 when the mark was taken, else the error (EAGAIN: held elsewhere).
int TakeMark(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkByte;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool HeldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

}  // namespace

FileInUseMark::FileInUseMark(const std::string& path, bool write) {
  // Close-on-exec: a program started from here (the updater) must not carry
  // the mark on.
  fd_ = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) {
    // SQLite reports the file that cannot be opened.
    writable_ = write;
    return;
  }
  if (!write) {
    TakeMark(fd_, F_RDLCK);
    return;
  }
  const int error = TakeMark(fd_, F_WRLCK);
  writable_ = !HeldElsewhere(error);
  // Held elsewhere: at least tell later programs that the file is read here.
  if (!writable_) TakeMark(fd_, F_RDLCK);
}

FileInUseMark::FileInUseMark(FileInUseMark&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(std::exchange(other.writable_, false)) {}

FileInUseMark& FileInUseMark::operator=(FileInUseMark&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    writable_ = std::exchange(other.writable_, false);
  }
  return *this;
}

void FileInUseMark::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

void FileInUseMark::Keep() noexcept {
  fd_ = -1;
  writable_ = false;
}

}  // namespace vorl::db
