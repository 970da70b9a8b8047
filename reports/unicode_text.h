#pragma once
// Texts travel as UTF-8 in the program; the workbook stores UTF-16 code units.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorl::reports {

// UTF-8 to UTF-16. A malformed sequence (stray byte, overlong form, surrogate,
// cut-off character) becomes U+FFFD, so a damaged text from the database still
// reaches the sheet.
std::u16string Utf8ToUtf16(std::string_view text);

// Number of UTF-16 code units Utf8ToUtf16 would give, without building it.
std::size_t Utf16Length(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view text);

// True when every code unit fits in one byte, so the text can be stored in the
// compressed (one byte a character) form.
bool FitsInEightBits(std::u16string_view text);

}  // namespace vorl::reports
