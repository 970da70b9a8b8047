/*
 * Builds, in memory, a complete compound-document image that holds one named stream under a root
 * storage. BuildCompoundFile first plans the sector regions in a fixed order: the stream or mini
 * stream container, the mini FAT, one directory sector, the FAT, then the DIFAT. It then writes
 * the header, the data, the directory and the allocation tables into an Image, which is a
 * zero-filled byte buffer with little-endian writers. The FAT count is found by iterating to a
 * fixed point, because the FAT must also give entries to its own sectors and to the DIFAT sectors.
 */
#include "compound_file.h"

#include <algorithm>
#include <stdexcept>

namespace vorl::reports {
namespace {

constexpr std::size_t SectorSize = 512;
constexpr std::size_t MiniSectorSize = 64;
// A 512-byte sector holds 128 four-byte sector numbers, whether they are FAT, mini FAT or DIFAT
// entries.
constexpr std::size_t EntriesPerSector = SectorSize / 4;
// The header itself lists the first 109 FAT sectors; any further FAT sectors must be listed in
// DIFAT sectors.
constexpr std::size_t HeaderDifatEntries = 109;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;

// Rounds up, so CeilDiv(100, 64) is 2, and CeilDiv(0, b) is 0, which lets an empty stream need no
// sectors at all.
std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// Writes go through vector indexing with no bounds check, so every offset must stay inside the
// size given at construction; bytes that are never written stay 0.
class Image {
public:
  explicit Image(std::size_t size) : bytes_(size, 0) {}
  void U8(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
  void U16(std::size_t at, std::uint16_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::size_t at, std::uint32_t v) {
    U16(at, static_cast<std::uint16_t>(v));
    U16(at + 2, static_cast<std::uint16_t>(v >> 16));
  }
  void Copy(std::size_t at, const std::uint8_t* data, std::size_t n) { std::copy(data, data + n, bytes_.begin() + at); }
  // Moves the buffer out, so it is the last call made on an Image.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
  std::vector<std::uint8_t> bytes_;
};

// The 512-byte header comes before sector 0, so sector 0 starts at byte 512 and sector 3 at byte
// 2048.
std::size_t SectorOffset(std::size_t sector) { return SectorSize * (sector + 1); }

// A chain of consecutive sectors [first, first + count) in a FAT.
void Chain(std::vector<std::uint32_t>& table, std::size_t first, std::size_t count) {
  // Links the sectors in sequence: first 5 and count 3 give table[5]=6, table[6]=7 and
  // table[7]=EndOfChain; a count of 0 writes nothing.
  for (std::size_t i = 0; i < count; ++i)
    table[first + i] = i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : EndOfChain;
}

// Fills one 128-byte directory entry with no siblings. The length field counts bytes including a
// terminating null, so "Root Entry" (10 units) gives 22; the null is the zero the image already
// holds.
void DirectoryEntry(Image& image, std::size_t at, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size) {
  for (std::size_t i = 0; i < name.size(); ++i) image.U16(at + 2 * i, name[i]);
  image.U16(at + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
  image.U8(at + 66, type);
  image.U8(at + 67, 1);  // black: a tree of one node is a valid red-black tree
  image.U32(at + 68, NoStream);
  image.U32(at + 72, NoStream);
  image.U32(at + 76, child);
  image.U32(at + 116, start);
  image.U32(at + 120, size);
}

}  // namespace

std::vector<std::uint8_t> BuildCompoundFile(std::u16string_view streamName, const std::vector<std::uint8_t>& stream) {
  // 31 UTF-16 units plus the null exactly fill the 64-byte name field that DirectoryEntry writes.
  if (streamName.empty() || streamName.size() > 31) throw std::invalid_argument("compound file stream name");
  // Keeps the stream size, and the sector numbers derived from it, within the 32-bit fields of the
  // header and entries, with room left for the tables.
  if (stream.size() > 0xFFFFFFFFu - SectorSize * 16) throw std::length_error("compound file stream too large");

  // Sector plan: [big stream | mini stream] [mini FAT] [directory] [FAT] [DIFAT].
  const bool mini = stream.size() < MiniStreamCutoff;
  // Example: a 100-byte stream is mini, giving 2 mini sectors (128 bytes) and 1 container sector.
  // A 5000-byte stream gives 10 plain sectors. An empty stream gives 0 of both.
  const std::size_t miniSectors = mini ? CeilDiv(stream.size(), MiniSectorSize) : 0;
  const std::size_t streamSectors = mini ? CeilDiv(miniSectors * MiniSectorSize, SectorSize) : CeilDiv(stream.size(), SectorSize);
  // Below the cutoff there are at most 64 mini sectors, which is 256 bytes of entries, so this is
  // 0 or 1 sector.
  const std::size_t miniFatSectors = CeilDiv(miniSectors * 4, SectorSize);
  const std::size_t directorySectors = 1;
  const std::size_t dataSectors = streamSectors + miniFatSectors + directorySectors;
  // The FAT covers itself and the DIFAT sectors that list it.
  std::size_t fatSectors = 1, difatSectors = 0;
  // Example: with 3 data sectors, needFat = CeilDiv(3 + 1 + 0, 128) = 1 and needDifat = 0, which
  // match the starting guess, so the loop ends on its first pass.
  while (true) {
    const std::size_t needFat = CeilDiv(dataSectors + fatSectors + difatSectors, EntriesPerSector);
    // Each DIFAT sector lists 127 FAT sectors, because its last slot links to the next DIFAT
    // sector.
    const std::size_t needDifat =
        needFat > HeaderDifatEntries ? CeilDiv(needFat - HeaderDifatEntries, EntriesPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  // The regions follow one another in the planned order; each first* value is the sum of the sizes
  // before it.
  const std::size_t firstMiniFat = streamSectors;
  const std::size_t firstDirectory = firstMiniFat + miniFatSectors;
  const std::size_t firstFat = firstDirectory + directorySectors;
  const std::size_t firstDifat = firstFat + fatSectors;
  const std::size_t totalSectors = firstDifat + difatSectors;

  // The extra sector is the header.
  Image image(SectorSize * (totalSectors + 1));

  // Header.
  const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  image.Copy(0, signature, 8);
  image.U16(24, 0x003E);  // minor version
  image.U16(26, 0x0003);  // major version: 512-byte sectors
  image.U16(28, 0xFFFE);  // little-endian
  image.U16(30, 9);       // sector size 2^9
  image.U16(32, 6);       // mini sector size 2^6
  // The header records the FAT size, the first directory sector and the mini stream cutoff.
  image.U32(44, static_cast<std::uint32_t>(fatSectors));
  image.U32(48, static_cast<std::uint32_t>(firstDirectory));
  image.U32(56, static_cast<std::uint32_t>(MiniStreamCutoff));
  // A chain start with nothing to start is written as EndOfChain, here and for the DIFAT below.
  image.U32(60, miniFatSectors ? static_cast<std::uint32_t>(firstMiniFat) : EndOfChain);
  image.U32(64, static_cast<std::uint32_t>(miniFatSectors));
  image.U32(68, difatSectors ? static_cast<std::uint32_t>(firstDifat) : EndOfChain);
  image.U32(72, static_cast<std::uint32_t>(difatSectors));
  // The header's DIFAT slots name the first FAT sectors in order; unused slots are FreeSect.
  for (std::size_t i = 0; i < HeaderDifatEntries; ++i)
    image.U32(76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : FreeSect);

  // Stream data: straight into sectors, or packed in mini sectors that the
  // root entry's stream holds.
  if (!stream.empty()) image.Copy(SectorOffset(0), stream.data(), stream.size());

  // Mini FAT: one chain over the stream's mini sectors.
  if (mini && miniSectors > 0) {
    // The mini FAT is sized to whole sectors so that the entries past the chain are written as
    // FreeSect.
    std::vector<std::uint32_t> miniFat(miniFatSectors * EntriesPerSector, FreeSect);
    Chain(miniFat, 0, miniSectors);
    // Entry i sits at byte 4*i of the mini FAT region, which spans consecutive sectors.
    for (std::size_t i = 0; i < miniFat.size(); ++i) image.U32(SectorOffset(firstMiniFat) + 4 * i, miniFat[i]);
  }

  // Directory: the root storage and its one stream; the rest of the sector
  // holds unused entries.
  const std::size_t dir = SectorOffset(firstDirectory);
  // Both layouts start at index 0: a plain stream at sector 0, and a mini stream at mini sector 0
  // of the container.
  const std::uint32_t streamStart = stream.empty() ? EndOfChain : 0;
  // Type 5 is the root and its child 1 is the stream entry below. The root's chain is the mini
  // stream container, with a size of whole mini sectors, for example 128 for a 100-byte stream.
  DirectoryEntry(image, dir, u"Root Entry", 5, 1, mini && miniSectors ? 0 : EndOfChain,
                 static_cast<std::uint32_t>(miniSectors * MiniSectorSize));
  // Type 2 is the stream, with its exact byte size and no child.
  DirectoryEntry(image, dir + 128, streamName, 2, NoStream, streamStart, static_cast<std::uint32_t>(stream.size()));
  // Entries 2 and 3 keep type 0 from the zero fill, and only their links are set to NoStream.
  for (std::size_t e = 2; e < SectorSize / 128; ++e) {
    image.U32(dir + 128 * e + 68, NoStream);
    image.U32(dir + 128 * e + 72, NoStream);
    image.U32(dir + 128 * e + 76, NoStream);
  }

  // FAT.
  std::vector<std::uint32_t> fat(fatSectors * EntriesPerSector, FreeSect);
  // The stream, or the mini stream container, occupies sectors from 0.
  Chain(fat, 0, streamSectors);
  Chain(fat, firstMiniFat, miniFatSectors);
  Chain(fat, firstDirectory, directorySectors);
  // FAT and DIFAT sectors are marked with their special values rather than being chained.
  for (std::size_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = FatSect;
  for (std::size_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = DifSect;
  // The whole table is written, trailing FreeSect entries included.
  for (std::size_t i = 0; i < fat.size(); ++i) image.U32(SectorOffset(firstFat) + 4 * i, fat[i]);

  // DIFAT sectors: the FAT sectors past the header's 109, 127 to a sector,
  // each sector ending with the next one's number.
  for (std::size_t d = 0; d < difatSectors; ++d) {
    const std::size_t at = SectorOffset(firstDifat + d);
    for (std::size_t k = 0; k < EntriesPerSector - 1; ++k) {
      // For example, d=0 and k=0 give fatIndex 109, the 110th FAT sector, which is the first one
      // the header cannot hold.
      const std::size_t fatIndex = HeaderDifatEntries + d * (EntriesPerSector - 1) + k;
      image.U32(at + 4 * k, fatIndex < fatSectors ? static_cast<std::uint32_t>(firstFat + fatIndex) : FreeSect);
    }
    // The last slot links to the next DIFAT sector, or ends the chain.
    image.U32(at + 4 * (EntriesPerSector - 1),
              d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : EndOfChain);
  }
  return image.Take();
}

}  // namespace vorl::reports
