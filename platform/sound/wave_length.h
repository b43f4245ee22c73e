// Whether a WAV file holds all the sound its header states.
#pragma once

#include <string>

namespace platform {

// Why the WAV file at `path` is cut short ("it holds 33075 bytes of sound
// where its header states 66150"), or empty when it holds all its header
// states, or when it can't be read or is no WAV file at all (the loader then
// says what is wrong).
std::string WhyWaveCutShort(const std::string& path);

}  // namespace platform
