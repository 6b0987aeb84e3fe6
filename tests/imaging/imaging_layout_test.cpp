// Holds imaging/ to its layout: its folders include one another one way only, from the
// panel down to the picture (README, "Layout of the repository"), and no file lies loose
// at imaging/'s top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kImaging = fs::path(VARNELT_SOURCE_DIR) / "imaging";

// imaging/'s folders by layer, the top one first: a folder includes only its own and the
// folders of the layers below it.
const std::vector<std::vector<std::string>> kLayers = {
    {"panel"}, {"decode", "snapshot"}, {"formats", "gif"}, {"picture"}};

// Each folder and the folders it may include.
std::map<std::string, std::set<std::string>> MayInclude() {
  std::map<std::string, std::set<std::string>> may;
  for (std::size_t layer = 0; layer < kLayers.size(); ++layer) {
    for (const std::string& folder : kLayers[layer]) {
      may[folder];
      for (std::size_t below = layer + 1; below < kLayers.size(); ++below) {
        may[folder].insert(kLayers[below].begin(), kLayers[below].end());
      }
    }
  }
  return may;
}
const std::map<std::string, std::set<std::string>> kMayInclude = MayInclude();

// The folder an include line names under imaging/, or nothing for other lines.
std::string IncludedFolder(const std::string& line) {
  const std::string prefix = "#include \"imaging/";
  if (line.rfind(prefix, 0) != 0) return {};
  const std::size_t slash = line.find('/', prefix.size());
  return slash == std::string::npos ? "(top)" : line.substr(prefix.size(), slash - prefix.size());
}

TEST(ImagingLayout, FoldersIncludeOnlyTheFoldersBelowThem) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kImaging)) {
    if (!entry.is_regular_file() || entry.path().parent_path() == kImaging) continue;
    const std::string folder = entry.path().parent_path().lexically_relative(kImaging).generic_string();
    const auto allowed = kMayInclude.find(folder);
    ASSERT_NE(allowed, kMayInclude.end()) << "imaging/" << folder << " has no place in the include direction";
    ++files;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::string included = IncludedFolder(line);
      if (included.empty() || included == folder) continue;
      EXPECT_TRUE(allowed->second.count(included) != 0)
          << "imaging/" << folder << "/" << entry.path().filename().string() << ":" << number << " includes imaging/"
          << included << "/, which does not lie below it";
    }
  }
  EXPECT_GT(files, 0) << "no files under " << kImaging;
}

TEST(ImagingLayout, NothingLiesLooseAtTheTop) {
  ASSERT_TRUE(fs::is_directory(kImaging)) << kImaging;
  for (const auto& entry : fs::directory_iterator(kImaging)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      EXPECT_TRUE(kMayInclude.count(name) != 0) << "imaging/" << name << " has no place in the include direction";
    } else {
      EXPECT_EQ(name, "CMakeLists.txt") << "a file at imaging/'s top";
    }
  }
}

}  // namespace
