// A picture file cut short would decode with its missing pixels as zeros (a
// black sky), after allocating the whole picture its header claims. The
// lengths its headers state are checked against the file first.
//
// BMP: the pixel rows start at the offset the file header gives; each row
// holds width x bits per pixel, padded to 4 bytes, for as many rows as the
// height says. Compressed BMPs state no such length (the decoder refuses
// them anyway).
// PNG: a sequence of chunks, each stating its length; the pixel data is in
// the IDAT chunks, and IEND closes the file. A chunk running past the end of
// the file, or a file ending before IEND, is cut short.
#include "platform/rm/picture_length.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace rm {

namespace {

uint32_t LittleEndian(const std::vector<unsigned char>& b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

uint32_t BigEndian32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

std::string Shortfall(uint64_t held, uint64_t stated) {
  return "it holds " + std::to_string(held) + " bytes of pixel data where its header states " +
         std::to_string(stated);
}

std::string BmpCutShort(const std::vector<unsigned char>& b) {
  if (b.size() < 14 + 16) return {};
  const uint64_t offset = LittleEndian(b, 10, 4);
  const uint32_t infoSize = LittleEndian(b, 14, 4);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (infoSize == 12) {  // the oldest header: 16-bit sizes, never compressed
    width = int16_t(LittleEndian(b, 18, 2));
    height = int16_t(LittleEndian(b, 20, 2));
    bits = LittleEndian(b, 24, 2);
  } else {
    if (b.size() < 14 + 20) return {};
    width = int32_t(LittleEndian(b, 18, 4));
    height = int32_t(LittleEndian(b, 22, 4));
    bits = LittleEndian(b, 28, 2);
    compression = LittleEndian(b, 30, 4);
  }
  // Plain rows: none, bit fields, alpha bit fields.
  if (compression != 0 && compression != 3 && compression != 6) return {};
  if (width <= 0 || height == 0 || bits == 0) return {};
  const uint64_t row = (uint64_t(width) * bits + 31) / 32 * 4;
  const uint64_t stated = row * uint64_t(std::llabs(height));
  const uint64_t held = b.size() > offset ? b.size() - offset : 0;
  return held < stated ? Shortfall(held, stated) : std::string();
}

std::string PngCutShort(const std::vector<unsigned char>& b) {
  uint64_t held = 0, stated = 0;  // pixel data: in the file, as the chunks state
  size_t at = 8;
  while (at + 8 <= b.size()) {
    const uint64_t length = BigEndian32(b, at);
    const bool pixels = std::memcmp(&b[at + 4], "IDAT", 4) == 0;
    const bool last = std::memcmp(&b[at + 4], "IEND", 4) == 0;
    const uint64_t data = at + 8, end = data + length + 4;  // then a CRC
    if (pixels) {
      stated += length;
      held += std::min<uint64_t>(length, b.size() - data);
    }
    if (end > b.size()) {
      return pixels ? Shortfall(held, stated)
                    : "it ends at byte " + std::to_string(b.size()) +
                          ", in the middle of a chunk of " + std::to_string(length) + " bytes";
    }
    if (last) return {};
    at = end;
  }
  return "it ends at byte " + std::to_string(b.size()) + ", before the chunk that closes a PNG";
}

}  // namespace

std::string WhyCutShort(const std::vector<unsigned char>& bytes) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return PngCutShort(bytes);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return BmpCutShort(bytes);
  return {};
}

}  // namespace rm
