/*
 * Finishes BIFF8 records by patching in their length and writes Unicode strings as a length, a
 * flag byte and the characters.
 */
#include "biff_records.h"

#include <stdexcept>

#include "unicode_text.h"

namespace vorl::reports::biff {

void RecordBuffer::End() {
  const std::size_t size = RecordDataSize();
  // Callers split long data themselves; a longer record would be unreadable.
  if (size > MaxRecordData) throw std::logic_error("BIFF record longer than 8224 bytes");
  // The data size goes little-endian into the two bytes after Begin's type word.
  bytes_[start_ + 2] = static_cast<std::uint8_t>(size);
  bytes_[start_ + 3] = static_cast<std::uint8_t>(size >> 8);
}

void RecordBuffer::ShortString(std::u16string_view text) {
  const bool compressed = FitsInEightBits(text);
  U8(static_cast<std::uint8_t>(text.size()));
  // Flag 0 means one byte per character and 1 means UTF-16LE, matching what Chars writes.
  U8(compressed ? 0 : 1);
  Chars(text, compressed);
}

void RecordBuffer::LongString(std::u16string_view text) {
  const bool compressed = FitsInEightBits(text);
  U16(static_cast<std::uint16_t>(text.size()));
  U8(compressed ? 0 : 1);
  Chars(text, compressed);
}

}  // namespace vorl::reports::biff
