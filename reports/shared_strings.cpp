#include "shared_strings.h"

#include <algorithm>

#include "unicode_text.h"

namespace vorl::reports::biff {

std::uint32_t SharedStrings::Add(const std::string& utf8) {
  ++references_;
  auto [it, added] = index_.try_emplace(utf8, static_cast<std::uint32_t>(strings_.size()));
  if (added) strings_.push_back(Utf8ToUtf16(utf8));
  return it->second;
}

void SharedStrings::Write(RecordBuffer& out) const {
  struct Bucket {
    std::uint32_t streamPosition;
    std::uint16_t offsetInRecord;
  };
  // Strings per EXTSST bucket: at least 8, and few enough buckets for one record.
  const std::size_t perBucket = std::max<std::size_t>(8, (strings_.size() + 127) / 128);
  std::vector<Bucket> buckets;

  std::size_t recordStart = out.Size();
  out.Begin(Sst);
  out.U32(references_);
  out.U32(static_cast<std::uint32_t>(strings_.size()));
  auto room = [&] { return MaxRecordData - out.RecordDataSize(); };
  auto nextRecord = [&] {
    out.End();
    recordStart = out.Size();
    out.Begin(Continue);
  };

  for (std::size_t i = 0; i < strings_.size(); ++i) {
    const std::u16string& s = strings_[i];
    const bool compressed = FitsInEightBits(s);
    const std::size_t charSize = compressed ? 1 : 2;
    // The three-byte header is never split, and starts a record of its own
    // unless its first characters fit beside it.
    if (room() < 3 + std::min<std::size_t>(s.size(), 2) * charSize) nextRecord();
    if (i % perBucket == 0)
      buckets.push_back({static_cast<std::uint32_t>(out.Size()), static_cast<std::uint16_t>(out.Size() - recordStart)});
    out.U16(static_cast<std::uint16_t>(s.size()));
    out.U8(compressed ? 0 : 1);

    std::size_t done = 0;
    while (true) {
      std::size_t fit = std::min(s.size() - done, room() / charSize);
      // Never part a surrogate pair: readers decode each piece on its own.
      if (fit > 0 && done + fit < s.size() && s[done + fit - 1] >= 0xD800 && s[done + fit - 1] <= 0xDBFF) --fit;
      out.Chars(std::u16string_view(s).substr(done, fit), compressed);
      done += fit;
      if (done == s.size()) break;
      nextRecord();
      out.U8(compressed ? 0 : 1);  // each continuation restates the character size
    }
  }
  out.End();

  out.Begin(ExtSst);
  out.U16(static_cast<std::uint16_t>(perBucket));
  for (const Bucket& b : buckets) {
    out.U32(b.streamPosition);
    out.U16(b.offsetInRecord);
    out.U16(0);
  }
  out.End();
}

}  // namespace vorl::reports::biff
