#pragma once
// The mark that tells other programs a database file is open here: this
// program run by another user, or on another machine sharing the folder.
// The program is not multi-user, so a file marked elsewhere opens read-only.
//
// The mark is an open-file-description lock on one byte of the database file
// far from the bytes SQLite locks, so it neither conflicts with SQLite's own
// locks nor leaves a file behind; the system drops it when the descriptor
// closes, also when the program dies.
#include <string>

namespace vorl::db {

class FileInUseMark {
public:
  FileInUseMark() = default;
  // Marks `path`: for writing (no other program may hold any mark) when
  // `write`, else for reading (only readers may hold one). A file the system
  // cannot mark (no lock support) counts as marked for what was asked.
  FileInUseMark(const std::string& path, bool write);
  ~FileInUseMark() { Release(); }
  FileInUseMark(FileInUseMark&& other) noexcept;
  FileInUseMark& operator=(FileInUseMark&& other) noexcept;
  FileInUseMark(const FileInUseMark&) = delete;
  FileInUseMark& operator=(const FileInUseMark&) = delete;

  // Whether the file is open for writing in no other program: the mark for
  // writing was taken.
  bool Writable() const { return writable_; }

  // Drops the mark. Closing a descriptor of a file drops every plain POSIX
  // lock this process holds on it, SQLite's included: release only once
  // SQLite no longer has the file open.
  void Release() noexcept;
  // Keeps the mark (and its descriptor) until the process ends: for a file
  // SQLite still holds open.
  void Keep() noexcept;

private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace vorl::db
