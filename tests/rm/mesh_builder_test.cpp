#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/rm/rm.h"
#include "rm/rm_test_support.h"

namespace {

using rm::MeshBuilder;
using rm_test::Near;

std::vector<std::array<int, 3>> Triangles(const MeshBuilder& mesh) {
  std::vector<std::array<int, 3>> out;
  for (const MeshBuilder::Face& f : mesh.faces) out.push_back(f.v);
  return out;
}

class MeshLoad : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    return rm_test::WriteFile(dir / name, text);
  }

  std::filesystem::path dir = rm_test::ScratchDir();
  MeshBuilder mesh;
};

TEST_F(MeshLoad, PolygonsAreFannedFromTheirFirstCorner) {
  mesh.LoadFromFile(Write("pentagon.dax",
                          "# a pentagon and a quad\n"
                          "holds v 5 vt 0 f 2\n"
                          "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\n"
                          "f 1 2 3 4 5\n"
                          "f 5 4 2 1\n"));
  ASSERT_EQ(mesh.positions.size(), 5u);
  EXPECT_TRUE(Near(mesh.positions[2], {2, 1, 0}));
  EXPECT_EQ(Triangles(mesh), (std::vector<std::array<int, 3>>{
                                 {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {4, 3, 1}, {4, 1, 0}}));
  EXPECT_EQ(mesh.uvs, (std::vector<std::array<float, 2>>(5, {0.0f, 0.0f})));
  EXPECT_EQ(mesh.revision, 1u);
}

TEST_F(MeshLoad, NegativeIndicesCountBackFromTheLastVertexRead) {
  mesh.LoadFromFile(Write("relative.dax",
                          "holds f 3 v 5 vt 0\n"  // in any order
                          "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                          "f -3 -2 -1\n"
                          "v 0 0 1\nv 1 0 1\n"
                          "f -1 -2 -4\n"
                          "f 4 -1 1\n"));
  EXPECT_EQ(Triangles(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}, {4, 3, 1}, {3, 4, 0}}));
}

TEST_F(MeshLoad, TextureCoordinatesFollowTheirCorners) {
  mesh.LoadFromFile(Write("quad.dax",
                          "holds v 4 vt 5 f 3\r\n"
                          "v -1 0 -1\r\nv -1 0 1\r\nv 1 0 1\r\nv 1 0 -1\r\n"
                          "vt 0 0\r\nvt 0 1\r\nvt 1 1\r\nvt 1 0\r\nvt 0.5 0.25\r\n"
                          "vn 0 1 0\r\n"
                          "o quad\r\ng top\r\nusemtl grass\r\ns off\r\n\r\n"
                          "f 1/1/1 2/2/1 3/3/1\r\n"
                          "f 1/-5 3/-3 4/-2\r\n"
                          // Vertex 3 again, now with another coordinate: it is split.
                          "f 3/5 2//1 1\r\n"));
  ASSERT_EQ(mesh.positions.size(), 5u);
  EXPECT_TRUE(Near(mesh.positions[4], {1, 0, 1}));
  EXPECT_EQ(mesh.uvs,
            (std::vector<std::array<float, 2>>{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5f, 0.25f}}));
  EXPECT_EQ(Triangles(mesh), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}, {4, 1, 0}}));
}

TEST_F(MeshLoad, LoadingReplacesThePreviousMeshAndAcceptsBackslashes) {
  mesh.LoadFromFile(
      Write("first.dax", "holds v 4 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3 4\n"));
  std::filesystem::create_directories(dir / "sub");
  const std::string second =
      Write("sub/second.dax", "holds v 3 vt 0 f 1\nv 5 5 5\nv 6 5 5\nv 5 6 5\nf 1 2 3\n");
  std::string windows = second;
  for (char& c : windows)
    if (c == '/') c = '\\';
  const size_t cut = windows.rfind('\\');
  windows.insert(cut, "\\");  // a doubled separator

  mesh.LoadFromFile(windows);
  ASSERT_EQ(mesh.positions.size(), 3u);
  EXPECT_TRUE(Near(mesh.positions[0], {5, 5, 5}));
  EXPECT_EQ(mesh.faces.size(), 1u);
  EXPECT_EQ(mesh.uvs.size(), 3u);
  EXPECT_EQ(mesh.revision, 2u);
}

// The contents of a file cut to its first `bytes` bytes.
std::string Cut(const std::string& text, size_t bytes) {
  return text.substr(0, bytes);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(MeshLoad, BadFilesAreErrorsThatNameTheFileAndLeaveTheMeshAlone) {
  const std::string good = "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  mesh.LoadFromFile(Write("good.dax", good));
  // A square of two triangles, with coordinates.
  const std::string square =
      "# a square\n"
      "holds v 4 vt 2 f 2\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vt 0 0\nvt 1 1\n"
      "f 1/1 2/1 3/2\n"
      "f 1/1 3/2 4/2\n";
  const std::string table = Contents(std::string(KWINTA_BIN_DIR) + "/table.dax");
  ASSERT_FALSE(table.empty()) << "no table.dax beside the tests";
  struct Case {
    const char* what;
    std::optional<std::string> text;  // none: no file at all
    const char* reason;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, "not found"},
      {"empty file", "", "doesn't say what it holds"},
      {"only comments", "# nothing here\n\n", "doesn't say what it holds"},
      {"data without saying what it holds", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
       "line 1: data before the line saying what the file holds"},
      {"saying it after the data", "v 0 0 0\nholds v 1 vt 0 f 0\n", "line 1: data before"},
      {"saying it twice", "holds v 0 vt 0 f 0\nholds v 0 vt 0 f 0\n", "line 2: a second line"},
      {"saying it without the faces", "holds v 3 vt 0\nv 0 0 0\n", "line 1: expected"},
      {"saying a kind twice", "holds v 3 v 3 f 1\n", "line 1: expected"},
      {"a negative count", "holds v -3 vt 0 f 1\n", "line 1: expected"},
      {"vertices without faces", "holds v 3 vt 0 f 0\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", "no faces"},
      {"more faces than it says",
       "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 3 2 1\n",
       "holds 2 faces, more than the 1 it states"},
      {"index past the end", "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
       "out of range"},
      {"index zero", "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n",
       "bad vertex index"},
      {"negative index before the start",
       "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", "out of range"},
      {"bad number", "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 x 0\nv 0 1 0\nf 1 2 3\n", "bad number"},
      {"short vertex", "holds v 3 vt 0 f 1\nv 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "needs x, y"},
      {"two-corner face", "holds v 2 vt 0 f 1\nv 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
      {"texture index past the end",
       "holds v 3 vt 1 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n", "out of range"},
      // Files cut short: loaded as they stand they would be part of a mesh.
      {"a mesh cut after a line", Cut(square, square.find("f 1/1 3/2")),
       "is cut short: it holds 1 of its 2 faces"},
      {"a mesh cut after its vertices", Cut(square, square.find("vt 0 0")),
       "is cut short: it holds 0 of its 2 texture coordinates, 0 of its 2 faces"},
      {"a mesh cut in the middle of its last line", Cut(square, square.size() - 3),
       "is cut short: it holds 1 of its 2 faces (it ends in the middle of line 10)"},
      {"a mesh cut in the middle of a vertex", Cut(square, square.find("v 1 1 0") + 5),
       "is cut short: it holds 2 of its 4 vertices, 0 of its 2 texture coordinates, 0 of its 2 "
       "faces (it ends in the middle of line 5)"},
      {"the game's table cut to half its length", Cut(table, table.size() / 2),
       " faces (it ends in the middle of line "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "bad" + std::to_string(n++) + ".dax";
    const std::string path = c.text ? Write(name, *c.text) : (dir / name).string();
    EXPECT_TRUE(rm_test::RefusedNaming([&] { mesh.LoadFromFile(path); }, path, c.reason));
  }
  EXPECT_THROW(mesh.LoadFromFile(dir.string()), platform::Error) << "a folder";
  EXPECT_EQ(mesh.positions.size(), 3u);
  EXPECT_EQ(mesh.faces.size(), 1u);
  EXPECT_EQ(mesh.revision, 1u);
}

// A file whose last line has no end but is a comment still holds all it says.
TEST_F(MeshLoad, ALastLineWithoutItsEndIsNotRead) {
  mesh.LoadFromFile(Write("open_end.dax",
                          "holds v 3 vt 0 f 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                          "f 1 2 3\n# the end"));
  EXPECT_EQ(mesh.faces.size(), 1u);
}

TEST(MeshBuilder, ScaleAndTranslateChangeTheVerticesInOrder) {
  MeshBuilder mesh;
  mesh.positions = {{1, 2, 3}, {-4, 0, 10}};
  mesh.ScaleMesh(0.5f, 2, -1);
  mesh.Translate(0, 0.05f, -79.2f);
  EXPECT_TRUE(Near(mesh.positions[0], {0.5f, 4.05f, -82.2f}));
  EXPECT_TRUE(Near(mesh.positions[1], {-2, 0.05f, -89.2f}));
  EXPECT_EQ(mesh.revision, 2u);
}

TEST(MeshBuilder, AppearanceIsSetForTheWholeMesh) {
  rm::Direct3DRM3 d3drm;
  MeshBuilder mesh;
  mesh.SetColorRGB(1, 1, 0);
  auto material = d3drm.CreateMaterial(5);
  material->SetEmissive(1, 1, 0);
  mesh.SetMaterial(material);
  auto texture = std::make_shared<rm::Texture>();
  mesh.SetTexture(texture);
  EXPECT_EQ(mesh.color.r, 1);
  EXPECT_EQ(mesh.color.g, 1);
  EXPECT_EQ(mesh.color.b, 0);
  EXPECT_EQ(mesh.material, material);
  EXPECT_EQ(mesh.material->power, 5);
  EXPECT_EQ(mesh.texture, texture);
  mesh.SetTexture(nullptr);
  EXPECT_EQ(mesh.texture, nullptr);
}

TEST(NativePath, UsesForwardSlashesOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"data\\table.dax", "data/table.dax"},
      {"C:\\game\\\\fb.dax", "C:/game/fb.dax"},
      {"/opt/kwinta//bin\\/grass.dab", "/opt/kwinta/bin/grass.dab"},
      {"plain.dax", "plain.dax"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(rm::NativePath(in), out) << in;
}

}  // namespace
