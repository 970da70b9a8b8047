#pragma once
// Building BIFF8 records: a two-byte type, a two-byte length and at most
// 8 224 bytes of data, all little-endian.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vorl::reports::biff {

inline constexpr std::size_t MaxRecordData = 8224;

// Record types used by the writer.
enum Record : std::uint16_t {
  Bof = 0x0809,
  Eof = 0x000A,
  CodePage = 0x0042,
  Window1 = 0x003D,
  DateMode = 0x0022,
  Font = 0x0031,
  Format = 0x041E,
  Xf = 0x00E0,
  Style = 0x0293,
  BoundSheet = 0x0085,
  Sst = 0x00FC,
  ExtSst = 0x00FF,
  Continue = 0x003C,
  DefaultRowHeight = 0x0225,
  DefColWidth = 0x0055,
  ColInfo = 0x007D,
  Dimensions = 0x0200,
  Row = 0x0208,
  Number = 0x0203,
  LabelSst = 0x00FD,
  Blank = 0x0201,
  MulBlank = 0x00BE,
  Window2 = 0x023E,
  MergedCells = 0x00E5,
};

class RecordBuffer {
public:
  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

  // Starts a record; its length is filled in by End.
  void Begin(std::uint16_t type) {
    start_ = bytes_.size();
    U16(type);
    U16(0);
  }
  void End();
  // Bytes written since Begin, the header not counted.
  std::size_t RecordDataSize() const { return bytes_.size() - start_ - 4; }

  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<std::uint32_t>(bits));
    U32(static_cast<std::uint32_t>(bits >> 32));
  }
  // Characters of a Unicode string: one byte each when compressed, else UTF-16LE.
  void Chars(std::u16string_view text, bool compressed) {
    for (char16_t c : text) {
      if (compressed)
        U8(static_cast<std::uint8_t>(c));
      else
        U16(c);
    }
  }
  // A string with a one-byte length (sheet and font names).
  void ShortString(std::u16string_view text);
  // A string with a two-byte length (number formats).
  void LongString(std::u16string_view text);
  void PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  // A whole record from a finished body.
  void Simple(std::uint16_t type, std::initializer_list<std::uint16_t> words) {
    Begin(type);
    for (auto w : words) U16(w);
    End();
  }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t start_ = 0;
};

}  // namespace vorl::reports::biff
