#pragma once
// Sample workbooks that the independent readers (xlrd, LibreOffice) check,
// each with a manifest of what its cells hold.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook.h"

namespace vorl::reports::samples {

struct Sample {
  std::string name;  // file name without ".xls"
  std::function<std::unique_ptr<Workbook>()> build;
};

// tiny, several_sheets, long_strings, looks, limits.
const std::vector<Sample>& AllSamples();

// What the model holds, as JSON: sheet names, every stored cell with its
// value and format, merges, column widths and row heights.
std::string ManifestJson(const Workbook& book);

// The bytes of the large test stream: position i holds this value.
inline unsigned char BigStreamByte(std::size_t i) { return static_cast<unsigned char>((i * 7 + i / 251) & 0xFF); }
inline constexpr std::size_t BigStreamSize = 8 * 1024 * 1024 + 123;

// Writes every sample and its manifest into folder, plus big_stream.cfb.
void WriteSamples(const std::string& folder);

}  // namespace vorl::reports::samples
