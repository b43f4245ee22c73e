#include "monkey/data_files.h"

#include <filesystem>
#include <system_error>

namespace kwinta::monkey {

std::vector<std::string> MissingDataFiles(const std::string& dataDir, const std::string& game) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(game).parent_path();
  std::vector<std::string> missing;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(dataDir, error)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".dax" && ext != ".dab" && ext != ".daw") continue;
    if (!fs::exists(beside / e.path().filename())) missing.push_back(e.path().filename().string());
  }
  if (error) missing.push_back("(no data folder " + dataDir + ")");
  return missing;
}

}  // namespace kwinta::monkey
