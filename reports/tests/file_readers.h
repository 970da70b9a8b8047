/*
 * Parse the files the writer produces so that tests can check them. ReadCompoundStream pulls one
 * named stream out of a compound document, ReadBiffRecords splits that stream into typed records,
 * and ReadSst rebuilds the shared strings from an SST record and the CONTINUE records after it. Le
 * is the single byte reader under all three and throws std::out_of_range on any read past its
 * buffer, so a truncated file fails instead of yielding garbage. Each reader throws
 * std::runtime_error on a structure it does not accept.
 */
#pragma once
// Small readers for the tests: a compound document's named stream and the
// BIFF records of a workbook stream, written from the format descriptions
// independently of the writer.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorl::reports::testing {

// Reads `bytes` bytes at `at` as little-endian, folding from the highest byte down: the bytes
// 0x34, 0x12 give 0x1234. Callers pass 2 or 4.
inline std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  if (at + bytes > b.size()) throw std::out_of_range("read past the end");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// The contents of the stream named `name` (ASCII) in the root storage.
inline std::vector<std::uint8_t> ReadCompoundStream(const std::vector<std::uint8_t>& file, const std::string& name) {
  const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // Only files made of whole 512-byte sectors are accepted; no other sector size is handled.
  if (file.size() < 512 || std::memcmp(file.data(), signature, 8) != 0) throw std::runtime_error("not a compound file");
  if (file.size() % 512 != 0) throw std::runtime_error("file size is not whole sectors");
  // The 512-byte header comes before sector 0, so sector s starts at 512 + 512 × s: sector 0 at
  // byte 512, sector 3 at byte 2048.
  auto sector = [&](std::uint32_t s) { return 512 + std::size_t{s} * 512; };
  // FAT sector list: 109 in the header, the rest in the DIFAT chain.
  const std::uint32_t fatCount = Le(file, 44, 4);
  std::vector<std::uint32_t> fatSectors;
  for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(Le(file, 76 + 4 * i, 4));
  // Each DIFAT sector holds 127 more FAT sector numbers and, in its last four bytes at offset 508,
  // the number of the next DIFAT sector. The loop stops once fatCount numbers are known.
  for (std::uint32_t d = Le(file, 68, 4); fatSectors.size() < fatCount; d = Le(file, sector(d) + 508, 4))
    for (int k = 0; k < 127 && fatSectors.size() < fatCount; ++k) fatSectors.push_back(Le(file, sector(d) + 4 * k, 4));
  std::vector<std::uint32_t> fat;
  for (std::uint32_t s : fatSectors)
    for (int k = 0; k < 128; ++k) fat.push_back(Le(file, sector(s) + 4 * k, 4));
  auto chain = [&](std::uint32_t start) {
    std::vector<std::uint8_t> out;
    // A chain ends at 0xFFFFFFFE. The guard throws once there are more steps than FAT entries, so
    // a looping chain cannot run forever, and fat.at throws on a sector number past the table.
    for (std::uint32_t s = start, guard = 0; s != 0xFFFFFFFE; s = fat.at(s)) {
      if (++guard > fat.size()) throw std::runtime_error("FAT loop");
      out.insert(out.end(), file.begin() + sector(s), file.begin() + sector(s) + 512);
    }
    return out;
  };
  const auto directory = chain(Le(file, 48, 4));
  const std::uint32_t cutoff = Le(file, 56, 4);
  // Directory entries are 128 bytes each. The name length at offset 64 counts bytes including a
  // two-byte terminator, which the loop drops, and only the low byte of each UTF-16 unit is kept,
  // which is enough for ASCII names.
  for (std::size_t e = 0; e + 128 <= directory.size(); e += 128) {
    const std::uint32_t nameBytes = Le(directory, e + 64, 2);
    std::string entryName;
    for (std::uint32_t i = 0; i + 2 < nameBytes; i += 2) entryName.push_back(static_cast<char>(directory[e + i]));
    // Only entries whose type byte at offset 66 is 2, meaning streams, are matched.
    if (directory[e + 66] != 2 || entryName != name) continue;
    const std::uint32_t start = Le(directory, e + 116, 4), size = Le(directory, e + 120, 4);
    std::vector<std::uint8_t> data;
    // Streams smaller than the header's cutoff live in the mini stream. That is the root entry's
    // stream, read at offset 116 of the first directory entry, cut into 64-byte mini sectors
    // linked through the mini FAT; mini sector 3 covers bytes 192 to 255.
    if (size < cutoff) {
      const auto miniStream = chain(Le(directory, 116, 4));  // the root entry's stream
      std::vector<std::uint8_t> miniFatBytes = Le(file, 60, 4) == 0xFFFFFFFE ? std::vector<std::uint8_t>{}
                                                                             : chain(Le(file, 60, 4));
      for (std::uint32_t s = start; s != 0xFFFFFFFE && data.size() < size; s = Le(miniFatBytes, 4 * s, 4))
        data.insert(data.end(), miniStream.begin() + 64 * s, miniStream.begin() + 64 * s + 64);
    } else {
      data = chain(start);
    }
    if (data.size() < size) throw std::runtime_error("stream shorter than its size");
    // Chains are read in whole sectors, so the data is trimmed to the size recorded in the entry.
    data.resize(size);
    return data;
  }
  throw std::runtime_error("no stream " + name);
}

struct BiffRecord {
  std::uint16_t type;
  std::size_t position;  // of the record header in the stream
  std::vector<std::uint8_t> data;
};

// Each record is a two-byte type, a two-byte length and that many data bytes. A length that runs
// past the stream throws rather than yielding a short record.
inline std::vector<BiffRecord> ReadBiffRecords(const std::vector<std::uint8_t>& stream) {
  std::vector<BiffRecord> records;
  for (std::size_t at = 0; at < stream.size();) {
    const auto type = static_cast<std::uint16_t>(Le(stream, at, 2));
    const std::size_t size = Le(stream, at + 2, 2);
    if (at + 4 + size > stream.size()) throw std::runtime_error("record past the end");
    records.push_back({type, at, std::vector<std::uint8_t>(stream.begin() + at + 4, stream.begin() + at + 4 + size)});
    at += 4 + size;
  }
  return records;
}

// The strings of the SST at records[index] and its CONTINUE records, as UTF-16.
inline std::vector<std::u16string> ReadSst(const std::vector<BiffRecord>& records, std::size_t index) {
  std::vector<const std::vector<std::uint8_t>*> parts{&records[index].data};
  // The strings continue through each following record of type 0x003C; the first record of any
  // other type ends the list.
  for (std::size_t i = index + 1; i < records.size() && records[i].type == 0x003C; ++i) parts.push_back(&records[i].data);
  std::size_t part = 0, pos = 8;
  // The count of unique strings sits at byte 4 of the SST, and the strings begin at byte 8.
  const std::uint32_t unique = Le(*parts[0], 4, 4);
  std::vector<std::u16string> out;
  for (std::uint32_t n = 0; n < unique; ++n) {
    if (pos == parts[part]->size()) ++part, pos = 0;  // a string never starts in the previous record's tail
    const auto& head = *parts[part];
    if (pos + 3 > head.size()) throw std::runtime_error("string header split");
    // Each string begins with a two-byte character count and an option byte whose bit 0 selects
    // 16-bit characters. Any other option bit makes the reader throw.
    const std::uint32_t chars = Le(head, pos, 2);
    bool wide = head[pos + 2] & 1;
    if (head[pos + 2] & ~1) throw std::runtime_error("unexpected string options");
    pos += 3;
    std::u16string s;
    while (s.size() < chars) {
      if (pos == parts[part]->size()) {
        ++part, pos = 0;
        // A string can change character width at a record boundary, because the continuation
        // record starts with its own option byte.
        wide = parts.at(part)->at(pos++) & 1;  // the continuation's own option byte
      }
      const auto& data = *parts[part];
      if (wide) {
        // A 16-bit character split across two records throws.
        if (pos + 2 > data.size()) throw std::runtime_error("character split");
        s.push_back(static_cast<char16_t>(Le(data, pos, 2))), pos += 2;
      } else {
        s.push_back(data[pos++]);
      }
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace vorl::reports::testing
