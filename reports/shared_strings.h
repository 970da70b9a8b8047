#pragma once
// The shared string table (SST): every text cell refers to one entry. Long
// tables continue in CONTINUE records; a string may be split across two
// records between characters, and the continuation repeats its option byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "biff_records.h"

namespace vorl::reports::biff {

class SharedStrings {
public:
  // Index of the text, added on first use. Counts every reference.
  std::uint32_t Add(const std::string& utf8);
  std::size_t UniqueCount() const { return strings_.size(); }
  std::uint32_t ReferenceCount() const { return references_; }

  // SST, its CONTINUE records and EXTSST. The buffer's size on entry is taken
  // as the stream position of the SST record (EXTSST points into it).
  void Write(RecordBuffer& out) const;

private:
  std::vector<std::u16string> strings_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::uint32_t references_ = 0;
};

}  // namespace vorl::reports::biff
