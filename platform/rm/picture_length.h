// Whether a PNG or BMP file holds all the picture data its headers state.
#pragma once

#include <string>
#include <vector>

namespace rm {

// Why the picture in `bytes` is cut short ("it holds 5 bytes of pixel data
// where its header states 16"), or empty when it holds all its headers
// state, or when it is no PNG or BMP whose headers can be read (the decoder
// then says what is wrong).
std::string WhyCutShort(const std::vector<unsigned char>& bytes);

}  // namespace rm
