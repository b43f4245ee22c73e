// A WAV file cut short would load as a shorter sound, with no word: a sound
// that ends early, or a loop that jumps. A WAV file is "RIFF", a size,
// "WAVE", then chunks, each an id and a length: the format ("fmt "), then the
// sound ("data"). The data chunk's stated length is checked against the
// bytes that follow it.
#include "platform/sound/wave_length.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

std::string WhyWaveCutShort(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const uint64_t size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  char riff[12];
  if (!in.read(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return {};
  }
  uint64_t at = 12;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    const uint64_t length =
        chunk[4] | uint32_t(chunk[5]) << 8 | uint32_t(chunk[6]) << 16 | uint32_t(chunk[7]) << 24;
    const uint64_t data = at + 8;
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (size - data >= length) return {};
      return "it holds " + std::to_string(size - data) +
             " bytes of sound where its header states " + std::to_string(length);
    }
    at = data + length + (length & 1);  // chunks start at even offsets
    if (at > size) break;
    in.seekg(static_cast<std::streamoff>(at));
  }
  return "it ends at byte " + std::to_string(size) + ", before its sound";
}

}  // namespace platform
