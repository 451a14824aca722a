// Every polyhedral, floret and sheet mode rendered from the direction
// panorama and held against its row: the whole sphere once; a share of it,
// where the layout draws only part; or views that overlap, where a sheet or
// a tiling repeats the sphere. The plain table runs at 256x128, where the
// rims and seams a layout blends with its backdrop cost a few hundredths of
// the solid angle; the long table runs at 1024x512, where they do not, and
// holds each row to tighter bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "render_e2e_util.h"
#include "sphere_cover.h"
#include "sphere_cover_family.h"

namespace {

enum class Shows { Once, Share, Views, Tiling };

struct Row {
  int32_t mode;
  Shows shows;
  // Share: the share of the sphere drawn. Views: about the solid angle
  // drawn over 4 pi.
  double value = 0.0;
  // Share: the most solid angle drawn over 4 pi (the share itself where
  // nothing is drawn twice). Once: the least share reached at 1024x512
  // (less than 0.97 where a layout squeezes part of the sphere into slivers,
  // or cuts it away, as the notes under the table say).
  double bound = 0.0;
};

constexpr Row Once(int32_t mode, double reach = 0.97) { return {mode, Shows::Once, 1.0, reach}; }
constexpr Row Share(int32_t mode, double share) { return {mode, Shows::Share, share, share}; }
constexpr Row Share(int32_t mode, double share, double most) { return {mode, Shows::Share, share, most}; }
constexpr Row Views(int32_t mode, double times) { return {mode, Shows::Views, times, times}; }
constexpr Row Tiling(int32_t mode) { return {mode, Shows::Tiling, 0.0, 0.0}; }

constexpr Row kRows[] = {
    Once(6), Once(7), Once(8), Once(9), Once(10), Once(21), Once(25), Once(26), Once(27), Once(28), Once(29),
    Once(30), Once(31), Once(32), Once(33), Once(34), Once(41), Once(42), Once(44), Once(47), Once(51), Once(54),
    Once(55), Tiling(64), Once(70), Once(71), Once(72), Views(75, 1.09), Views(76, 3.21), Views(77, 6.38),
    Views(78, 15.80), Views(79, 18.77), Share(86, 0.51), Once(97), Once(98), Once(100), Once(101), Once(102),
    Once(103), Once(104), Once(105), Once(106), Once(107), Once(108), Once(109), Once(110), Once(111), Once(112, 0.96),
    Once(113), Once(114), Once(115), Once(116), Once(117), Once(122, 0.96), Once(123, 0.96), Once(124, 0.94),
    Once(125, 0.93), Once(126), Once(127), Once(129), Once(130), Once(131), Once(132), Once(133), Once(137),
    Once(144), Once(145), Once(146), Once(147), Once(148), Once(149, 0.96), Once(150), Once(151), Once(152), Once(153),
    Once(154), Once(155), Once(156, 0.99), Once(157, 0.99), Once(158), Once(161),
    Once(162), Once(163), Once(164), Once(165), Once(166), Once(167), Once(168), Once(169),
    Once(170), Once(172), Once(173), Once(174), Once(175), Once(176), Once(177), Once(178), Once(179), Once(180),
    Once(181), Once(182), Once(183), Once(184), Once(185), Once(186), Once(187), Once(188), Once(189), Once(190),
    Once(191), Once(192), Once(193), Once(194), Once(195), Once(196), Once(197), Once(198), Once(199), Once(200),
    Once(201), Once(202), Once(203), Once(204), Once(205), Once(206), Once(207), Once(208), Once(209), Once(210),
    Once(211), Once(212), Once(213), Once(214), Once(215), Once(216), Once(217), Once(218), Once(219), Once(220),
    Once(221), Once(222), Once(223), Once(224), Once(225), Once(226), Once(227), Once(228), Once(229), Once(230),
    Once(231), Once(232), Once(233), Once(234), Once(235), Once(236), Once(237), Once(238), Once(239), Once(240),
    Once(241), Once(242), Once(243), Once(244), Once(245), Once(246), Once(247), Once(248), Once(249), Once(250),
    Once(251), Once(252), Once(253), Once(254), Views(256, 1.54), Views(257, 1.58), Views(258, 1.50),
    Views(259, 1.45), Views(260, 1.40), Views(261, 1.76), Views(262, 1.67), Once(263), Once(264), Once(265),
    Once(266), Once(267), Once(268), Once(269), Once(270), Once(271), Once(272), Once(273), Once(274), Once(275),
    Once(276), Once(277), Once(278), Once(279), Once(280), Once(281), Once(282), Once(283), Once(284), Once(285),
    Once(286), Once(287), Views(289, 1.52), Views(290, 1.29), Once(1038), Once(1039), Once(1040), Once(1041),
    Share(1043, 0.94), Once(1046), Once(1047),
};
// 1043 lays no part of the sphere twice and leaves none out, but its curled
// tips squeeze the caps round the rind's poles below a pixel: it reaches
// 0.90 at 256x128, 0.96 at 1024x512 and 0.975 at 2048x1024. It is framed by
// its petals, not its canvas, which holds only a third of the sphere.
// The Reuleaux maps 122-125 squeeze nothing: each drops the same thin lenses
// along its pieces' edges at every size (0.966, 0.965, 0.944 and 0.936 at
// 1024x512; 0.963, 0.961, 0.933 and 0.933 at 2048x1024). Their outside test
// keeps a point of a piece only where the point on its flat face is nearest
// the face's own tetrahedron vertex, a straight cut across the face, while
// the conformal sector map bends the piece's edges on the sphere, so the cut
// also takes the lenses between the two. Over the nets' own points on a
// 1-degree sphere grid the pieces reach the whole sphere without the test
// and 0.965, 0.953, 0.936 and 0.931 of it with the test.
// Modes gyrelle refuses: their shape has no faces.
const std::set<int32_t> kRefused = {291};

struct Size {
  int32_t width, height;
  bool tight;
};

// One direction panorama per size for the whole run.
class Panoramas {
 public:
  const std::string& At(int32_t width) {
    const std::string name = "directions" + std::to_string(width) + ".png";
    if (made_.insert(width).second) render_e2e::WriteImage(dir_ / name, sphere_cover::DirectionPanorama(2 * width, width));
    paths_[width] = dir_ / name;
    return paths_[width];
  }
  const render_e2e::Scratch& Dir() const { return dir_; }

 private:
  render_e2e::Scratch dir_;
  std::set<int32_t> made_;
  std::map<int32_t, std::string> paths_;
};

Panoramas& SharedPanoramas() {
  static Panoramas* p = new Panoramas;
  return *p;
}

void CheckRow(const Row& row, const Size& size) {
  std::string code;
  for (const sphere_cover::FamilyMode& m : sphere_cover::FamilyModes())
    if (m.mode == row.mode) code = m.code;
  ASSERT_FALSE(code.empty()) << "mode " << row.mode << " is no longer of the family";
  Panoramas& p = SharedPanoramas();
  const std::string out = p.Dir() / ("m" + std::to_string(row.mode) + "_" + std::to_string(size.width) + ".png");
  sphere_cover::Cover c;
  std::string error;
  ASSERT_TRUE(sphere_cover::RenderAndMeasure(code, size.width, size.height, p.At(size.width), out, p.Dir() / "config",
                                             &c, &error))
      << error;
  std::remove(out.c_str());
  SCOPED_TRACE("mode " + std::to_string(row.mode) + " (" + code + "): covered " + std::to_string(c.covered) +
               ", solid angle over 4 pi " + std::to_string(c.solidAngleShare));
  switch (row.shows) {
    case Shows::Once:
      EXPECT_GE(c.covered, size.tight ? row.bound : 0.93);
      EXPECT_LE(c.solidAngleShare, size.tight ? 1.03 : 1.05);
      break;
    case Shows::Share:
      EXPECT_NEAR(c.covered, row.value, size.tight ? 0.04 : 0.06);
      EXPECT_LE(c.solidAngleShare, row.bound + (size.tight ? 0.03 : 0.05));
      break;
    case Shows::Views:
      EXPECT_GE(c.covered, size.tight ? 0.97 : 0.93);
      EXPECT_GE(c.solidAngleShare, row.value * (size.tight ? 0.9 : 0.75));
      EXPECT_LE(c.solidAngleShare, row.value * 1.1);
      break;
    case Shows::Tiling:
      // A tiling repeats the sphere as often as the picture holds tiles.
      EXPECT_GT(c.solidAngleShare, 1.5);
      break;
  }
}

class SphereCoverFamily : public testing::TestWithParam<Row> {};

TEST_P(SphereCoverFamily, Small) { CheckRow(GetParam(), {256, 128, false}); }

TEST_P(SphereCoverFamily, Long) { CheckRow(GetParam(), {1024, 512, true}); }

INSTANTIATE_TEST_SUITE_P(Modes, SphereCoverFamily, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return "m" + std::to_string(info.param.mode); });

// A mode that joins the family needs a row; a row needs its mode.
TEST(SphereCoverFamilyTable, HoldsEveryModeOfTheFamilyOnce) {
  std::set<int32_t> rows;
  for (const Row& r : kRows) EXPECT_TRUE(rows.insert(r.mode).second) << "mode " << r.mode << " has two rows";
  std::set<int32_t> family;
  for (const sphere_cover::FamilyMode& m : sphere_cover::FamilyModes()) family.insert(m.mode);
  for (int32_t m : family) EXPECT_TRUE(rows.count(m) || kRefused.count(m)) << "mode " << m << " has no row";
  for (int32_t m : rows) EXPECT_TRUE(family.count(m)) << "mode " << m << " is not of the family";
}

TEST(SphereCoverFamilyTable, DISABLED_PrintAll) {
  int32_t w = 256, h = 128;
  if (const char* size = std::getenv("GYRELLE_COVER_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
  // GYRELLE_COVER_PART=i/n: every n-th mode from the i-th, for runs side
  // by side.
  int32_t part = 0, parts = 1;
  if (const char* p = std::getenv("GYRELLE_COVER_PART")) std::sscanf(p, "%d/%d", &part, &parts);
  Panoramas& p = SharedPanoramas();
  int32_t index = 0;
  for (const sphere_cover::FamilyMode& m : sphere_cover::FamilyModes()) {
    if (index++ % parts != part) continue;
    sphere_cover::Cover c;
    std::string error;
    if (!sphere_cover::RenderAndMeasure(m.code, w, h, p.At(w), p.Dir() / "out.png", p.Dir() / "config", &c, &error)) {
      std::printf("%d %s failed\n", m.mode, m.code.c_str());
      continue;
    }
    std::printf("%d %s %.3f %.3f\n", m.mode, m.code.c_str(), c.covered, c.solidAngleShare);
    std::fflush(stdout);
  }
}

}  // namespace
