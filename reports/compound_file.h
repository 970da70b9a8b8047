#pragma once
// An OLE2 compound document (version 3, 512-byte sectors) holding one stream
// under its root storage, as Excel 97-2003 files are laid out.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorl::reports {

// Streams shorter than this live in the mini stream, in 64-byte mini sectors.
inline constexpr std::size_t MiniStreamCutoff = 4096;

// The whole file image. The name is at most 31 characters.
std::vector<std::uint8_t> BuildCompoundFile(std::u16string_view streamName, const std::vector<std::uint8_t>& stream);

}  // namespace vorl::reports
