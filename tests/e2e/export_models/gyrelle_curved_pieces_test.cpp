// The exports of a curved-element solid through gyrelle, read back: the
// face-group layers each hold a whole piece (not one sliver face of it), and
// the model comes at the scale of every other solid, its farthest corner on
// the unit sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/export/models/model_scratch.h"
#include "tests/export/psd_reader.h"

#ifdef GYRELLE_EXE
namespace {

using namespace models_test;

std::string Gyrelle(const Scratch& dir, const std::string& args) {
  return "cd '" + dir.path() + "' && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir.path() + "' " + GYRELLE_EXE +
         " -q --plugin '" + GYRELLE_PLUGIN + "' " + args + " '" + GYRELLE_SOURCE_DIR +
         "/resources/default_panorama.png' '" + dir.Path("out.png") + "'";
}

TEST(GyrelleCurvedPieces, EveryLayerOfTheVivoCubeHoldsAWholePiece) {
  Scratch dir;
  std::string log;
  const std::string doc = dir.Path("faces.psd");
  ASSERT_EQ(RunCommand(Gyrelle(dir, "--set Foky=Fr91 --canvas 64x32 --save faces='" + doc + "',size=160"), &log), 0)
      << log;
  PsdFile f;
  ASSERT_EQ(ReadPsd(ReadWholeFile(doc), &f), "");
  ASSERT_EQ(f.layers.size(), 18u) << "six faces and twelve edges";
  // Bytes per alpha sample: 1 at depth 8, 2 at depth 16; the count below looks only at the first
  // byte of each sample.
  const int bytes = f.depth / 8;
  for (const PsdLayer& layer : f.layers) {
    SCOPED_TRACE(layer.name);
    const std::vector<uint8_t>* alpha = LayerTransparency(layer);
    ASSERT_NE(alpha, nullptr);
    int64_t opaque = 0;
    for (size_t i = 0; i + size_t(bytes) <= alpha->size(); i += size_t(bytes)) opaque += (*alpha)[i] != 0;
    // A piece must cover at least 5% of the page: on a 160 by 80 page, that is 640 opaque samples.
    EXPECT_GE(double(opaque), 0.05 * double(f.width) * double(f.height));
  }
}

TEST(GyrelleCurvedPieces, ModelsHaveTheirFarthestCornerOnTheUnitSphere) {
  for (const char* code : {"Fr63", "Fr91", "Fr92"}) {
    SCOPED_TRACE(code);
    Scratch dir;
    std::string log;
    const std::string model = dir.Path("m.obj");
    ASSERT_EQ(RunCommand(Gyrelle(dir, std::string("--set Foky=") + code + " --canvas 64x32 --save obj='" + model +
                                          "',size=64"),
                         &log),
              0)
        << log;
    std::string text;
    ASSERT_EQ(RunCommand("cat '" + model + "'", &text), 0);
    double reach = 0.0;
    int vertices = 0;
    for (const std::string& line : SplitLines(text, '\n')) {
      double x, y, z;
      // Only lines of a "v" and three numbers count, so "vt" and "vn" lines fail the scan and are
      // skipped.
      if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) != 3) continue;
      reach = std::max(reach, std::sqrt(x * x + y * y + z * z));
      ++vertices;
    }
    // Without a vertex, reach would stay 0 and the next check would fail with no hint why.
    ASSERT_GT(vertices, 0);
    EXPECT_NEAR(reach, 1.0, 0.01);
  }
}

}  // namespace
#endif
