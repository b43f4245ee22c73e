// Whether the game has every data file it reads (meshes, textures, sounds)
// beside it: without one it rightly ends with status 1 after saying why; with
// all of them such an end is a fault.
#pragma once

#include <string>
#include <vector>

namespace kwinta::monkey {

// The files of the source tree's `dataDir` (*.dax, *.dab, *.daw) missing from
// the folder of the executable `game`.
std::vector<std::string> MissingDataFiles(const std::string& dataDir, const std::string& game);

}  // namespace kwinta::monkey
