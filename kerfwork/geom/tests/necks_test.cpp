// Material joined by less than a cut: found where the cut parts it (a neck
// between lobes, an ear at a corner, a web beside a hole), parted there with
// the rest as it was, and left alone where the cut parts nothing (a fin, a
// slit, a neck wider than the cut).

#include "kerfwork/geom/necks.h"

#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

struct neck_case_t {
  std::string name;
  polys_t piece;
  double width;
  bool parted;
  std::vector<double> outline_areas;  // ascending, of the result
  int holes;
  double area;  // the result's material
  double tolerance;
};

// A corner of a radial slice of a scanned ball, in mm, where a slot's side
// runs within 0.02 mm of the slice's slanted side.
polys_t slot_beside_side_mm()
{
  return {{{21.369429572895701, -112.55390173142885}, {22.14931568107599, -116.97685548684018},
           {22.14931568107599, -112.25744066565026}, {18.399093825586331, -112.25744066565026},
           {18.361187046218362, -128.90547964002113}, {19.065873801310229, -128.90547948685256},
           {19.457600438184947, -128.90547958707552}, {21.054060270481109, -128.9054798317226},
           {21.054060270077336, -128.90547982943266}, {21.175734057068816, -128.73171112616711},
           {18.415006308213108, -113.07484640250043}}};
}

polys_t in_inches(polys_t polys)
{
  for (poly_t& loop : polys)
    for (vec_t<2>& p : loop)
      p = p / 25.4;
  return polys;
}

std::vector<neck_case_t> neck_cases()
{
  const poly_t a = square(0, 0, 10, 10);
  const poly_t b = square(11, 0, 21, 10);
  const polys_t lobes = polygon_union(polys_t{a, b, square(9, 4.995, 12, 5.005)});
  const polys_t ear = polygon_union(polys_t{a, square(10 - 1e-4, 10 - 1e-4, 20, 20)});
  return {
    // Two squares joined by a bridge 0.01 wide: parted into the squares,
    // within a hundredth of the cut beside the bridge, along a side.
    {"lobes", lobes, 0.05, true, {100, 100}, 0, 200, 5e-4},
    // The same bridge is wider than a cut of 0.005: nothing changes.
    {"lobes_wider_than_cut", lobes, 0.005, false, {200.01}, 0, 200.01, 1e-6},
    // A square at the corner of another, overlapping by 1e-4: parted, each
    // losing less than the cut's square at its corner.
    {"ear", ear, 0.05, true, {100, 100 + 10 * 1e-4 * 2}, 0, 200, 0.0025},
    // A hole 0.01 from the outline opens into it: the web 0.01 x 6 goes.
    {"web_to_outline", {a, reversed(square(5, 2, 9.99, 8))}, 0.05, true, {70}, 0, 70, 1e-3},
    // Two holes 0.01 apart become one: the web 0.01 x 6 between them goes,
    // and a thousandth of the cut around it.
    {"web_between_holes", {a, reversed(square(2, 2, 4.995, 8)), reversed(square(5.005, 2, 8, 8))}, 0.05, true,
     {100}, 1, 64, 1e-3},
    // A fin 0.01 wide and a slit 0.01 wide part nothing.
    {"fin", polygon_union(polys_t{a, square(9, 4.995, 12, 5.005)}), 0.05, false, {100.02}, 0, 100.02, 1e-6},
    {"slit", {a, reversed(square(2, 4.995, 8, 5.005))}, 0.05, false, {100}, 1, 99.94, 1e-6},
    // No cut parts nothing.
    {"no_width", lobes, 0, false, {200.01}, 0, 200.01, 1e-6},
    // A slot's side running a hair inside a slanted side of a radial slice
    // (mm, cut 0.03 mm): the Booleans leave pairs of points a millionth of a
    // millimetre apart where the parting cut meets the corners, which must
    // not read as the parted loop touching itself.
    {"slot_beside_side", in_inches(slot_beside_side_mm()), 0.03 / 25.4, true,
     {3.6150 / 645.16, 22.6467 / 645.16}, 0, 26.2617 / 645.16, 1e-3 / 645.16},
  };
}

TEST(Necks, PartsMaterialJoinedByLessThanTheCutAndKeepsTheRest)
{
  for (const neck_case_t& c : neck_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parted_by_cut(c.piece, c.width), c.parted);
    const polys_t result = parted_at_necks(c.piece, c.width);
    std::vector<double> outlines;
    int holes = 0;
    for (const poly_t& loop : result) {
      const double area = signed_poly_area(loop);
      if (area > 0)
        outlines.push_back(area);
      else
        ++holes;
    }
    std::sort(outlines.begin(), outlines.end());
    ASSERT_EQ(outlines.size(), c.outline_areas.size());
    for (std::size_t k = 0; k < outlines.size(); ++k)
      EXPECT_NEAR(outlines[k], c.outline_areas[k], c.tolerance) << k;
    EXPECT_EQ(holes, c.holes);
    double area = 0;
    for (const poly_t& loop : result)
      area += signed_poly_area(loop);
    EXPECT_NEAR(area, c.area, c.tolerance);
    if (!c.parted) {
      EXPECT_EQ(result, c.piece);
    }
  }
}

// A slice of a scanned shell (mm, cut 0.0508 mm) whose two halves hang
// together by a strip 0.03-0.06 mm wide and 10 mm long, and a hole whose
// sharp corner faces another hole's side 0.04 away. A mitred inward offset,
// capped at the sharp corners, misses the one; an opening leaves the other
// standing, as discs fit beside the corner. The cut takes both.
poly_t strip_of_a_scan_mm()
{
  return {
          {-0.4125, 30.7142}, {-0.4125, 29.1548}, {-0.4125, 21.4497}, {-0.4125, 15.0191}, {-0.4125, 4.0142},
          {134.5875, 3.8642}, {134.5875, 0.8642}, {-0.2625, 0.8642}, {-0.4125, 0.2272}, {17.5875, 0.4583},
          {20.7851, 0.4583}, {35.5875, 0.4583}, {38.7851, 0.4583}, {53.5875, 0.4583}, {68.3899, 0.4583},
          {71.5875, 0.4583}, {86.3899, 0.4583}, {89.5875, 0.4583}, {104.3899, 0.4583}, {107.5875, 0.4583},
          {122.3899, 0.4583}, {125.5875, 0.4583}, {140.3899, 0.4583}, {143.5875, 0.4583}, {158.3899, 0.4583},
          {161.5875, 0.4583}, {164.7851, 0.4583}, {179.5875, 0.4583}, {182.7851, 0.4583}, {197.5875, 0.4583},
          {212.3899, 0.4583}, {215.5875, 0.4583}, {218.7851, 0.4583}, {233.5875, 0.4583}, {236.7851, 0.4583},
          {251.5875, 0.4583}, {269.3846, 0.2291}, {269.5875, 17.9218}, {269.5875, 33.2775}, {269.5875, 46.7730},
          {269.5875, 58.9165}, {269.5875, 70.0768}, {269.5875, 80.5351}, {269.5875, 90.5157}, {269.5875, 100.2070},
          {269.5875, 109.7776}, {269.5875, 119.3877}, {269.5875, 129.1999}, {269.5875, 139.3913},
          {269.5875, 150.1660}, {269.5875, 161.7731}, {269.5875, 174.5327}, {269.5875, 188.8748},
          {269.5875, 205.4052}, {269.5875, 214.2950}, {257.5259, 214.4125}, {251.5875, 214.2701},
          {248.3899, 214.2701}, {233.5875, 214.2701}, {230.3899, 214.2701}, {215.5875, 214.2701},
          {200.7851, 214.2701}, {197.5875, 214.2701}, {194.3899, 214.2701}, {179.5875, 214.2701},
          {176.3899, 214.2701}, {161.5875, 214.2701}, {158.3899, 214.2701}, {143.5875, 214.2701},
          {128.7851, 214.2701}, {125.5875, 214.2701}, {110.7851, 214.2701}, {107.5875, 214.2701},
          {92.7851, 214.2701}, {89.5875, 214.2701}, {74.7851, 214.2701}, {71.5875, 214.2701}, {56.7851, 214.2701},
          {53.5875, 214.2701}, {38.7851, 214.2701}, {35.5875, 214.2701}, {20.7851, 214.2701}, {17.5875, 214.2701},
          {11.6490, 214.4125}, {-0.4125, 214.2950}, {134.5875, 213.8642}, {134.5875, 210.8642}, {-0.2625, 210.8642},
          {-0.4125, 205.6991}, {-0.4125, 200.6107}, {-0.4125, 188.7382}, {-0.4125, 184.0142}, {134.5875, 183.8642},
          {134.5875, 180.8642}, {-0.2625, 180.8642}, {-0.4125, 173.0598}, {-0.4125, 171.3934}, {-0.4125, 165.1908},
          {8.1132, 165.1758}, {16.6389, 165.1758}, {32.3147, 164.9614}, {43.0434, 164.9614}, {48.6783, 164.9614},
          {54.3132, 164.9614}, {65.0419, 164.9614}, {70.6768, 164.9614}, {81.4055, 164.9614}, {92.1345, 164.9614},
          {97.7695, 164.9614}, {108.4982, 164.9614}, {114.1331, 164.9614}, {119.7679, 164.9614},
          {130.4967, 164.9614}, {141.2255, 164.9614}, {146.8603, 164.9614}, {162.5361, 165.1758},
          {171.0618, 165.1758}, {179.5875, 165.1908}, {179.5875, 158.8558}, {179.5875, 154.0142},
          {224.5875, 153.8642}, {224.5875, 150.8642}, {179.7375, 150.8642}, {179.5875, 146.2420},
          {179.5875, 134.5436}, {179.5875, 124.0142}, {224.5875, 123.8642}, {224.5875, 120.8642},
          {179.7375, 120.8642}, {179.5875, 112.6879}, {179.5875, 102.0405}, {179.5875, 94.0142}, {224.5875, 93.8642},
          {224.5875, 90.8642}, {179.7375, 90.8642}, {179.5875, 80.1847}, {179.5875, 68.4864}, {179.5875, 64.0142},
          {224.5875, 63.8642}, {224.5875, 60.8642}, {179.7375, 60.8642}, {179.5875, 55.8727}, {179.5875, 49.5376},
          {167.7283, 49.3331}, {155.8691, 49.3331}, {146.8603, 49.5165}, {144.5197, 49.5165}, {130.4967, 49.5165},
          {116.4737, 49.5165}, {114.1331, 49.5165}, {111.7925, 49.5165}, {97.7695, 49.5165}, {95.4289, 49.5165},
          {81.4055, 49.5165}, {79.0649, 49.5165}, {65.0419, 49.5165}, {51.0189, 49.5165}, {48.6783, 49.5165},
          {46.3377, 49.5165}, {32.3147, 49.5165}, {23.3059, 49.3331}, {11.4467, 49.3331}, {-0.4125, 49.5376},
          {-0.4125, 42.6011}, {-0.4125, 40.4021}, {-0.4125, 34.0142}, {134.5875, 33.8642}, {134.5875, 30.8642},
          {-0.2625, 30.8642}
  };
}

TEST(Necks, WhatTheCutsDiscTakesIsParted)
{
  const polys_t strip{strip_of_a_scan_mm()};
  const poly_t corner = {{4, 3}, {6, 3}, {5, 4.98}};  // a hole's sharp corner at (5, 4.98)
  const polys_t facing{test::square(0, 0, 10, 10), reversed(corner), reversed(square(3, 5.02, 7, 7))};
  // An island 0.03 inside the facing hole: the gap between them joins nothing.
  const poly_t island = square(3.03, 5.05, 6.97, 6.97);
  polys_t with_island = facing;
  with_island.push_back(island);
  struct case_t {
    std::string name;
    polys_t piece;
    double scale;  // of the piece and the cut 0.0508 mm
    int outlines, holes;
    double most_lost;  // mm2
    double kept = 0;   // the area of a loop that comes out as it was
  };
  // The strip also in inches, as the engine holds it: the offsets must not
  // leave specks that the same piece in millimetres does not.
  for (const case_t& c : {case_t{"strip", strip, 1, 2, 0, 0.3}, case_t{"strip_in_inches", in_inches(strip), 1 / 25.4, 2, 0, 0.3},
                          case_t{"corner_facing_side", facing, 1, 1, 1, 0.01},
                          case_t{"island_beside_the_hole", with_island, 1, 2, 1, 0.01, poly_area(island)}}) {
    SCOPED_TRACE(c.name);
    const double width = 0.0508 * c.scale, most_lost = c.most_lost * c.scale * c.scale;
    ASSERT_TRUE(parted_by_cut(c.piece, width));
    const polys_t result = parted_at_necks(c.piece, width);
    int outlines = 0, holes = 0;
    for (const poly_t& loop : result)
      ++(signed_poly_area(loop) > 0 ? outlines : holes);
    EXPECT_EQ(outlines, c.outlines);
    EXPECT_EQ(holes, c.holes);
    EXPECT_FALSE(parted_by_cut(result, width));
    EXPECT_LT(polys_area(c.piece) - polys_area(result), most_lost);
    EXPECT_GT(polys_area(c.piece) - polys_area(result), 0);
    for (const poly_t& loop : result)
      EXPECT_TRUE(poly_self_crossings(loop, 1e-6 * c.scale).empty());
    if (c.kept > 0) {
      EXPECT_TRUE(std::any_of(result.begin(), result.end(),
                              [&](const poly_t& loop) { return std::abs(signed_poly_area(loop) - c.kept) < 1e-6; }));
    }
  }
}

// A puzzle panel of an unfolded bearing (mm, cut 0.0508 mm) whose lobe
// hangs by a neck: parted, no loop keeps a corner turning back within a
// hundredth of the cut, which the plans' digits would draw as a spike.
TEST(Necks, PartedLoopsKeepNoSpike)
{
  const polys_t panel = in_inches({{
    {11.178951212527382, -32.672861917406458}, {72.753151102721006, 2.8770189643326418},
    {75.297470179503051, 0.29134579605908839}, {74.731698055379425, -0.26537762366082113},
    {73.887564221395834, -0.53921498131891399}, {73.600153807132159, -1.3788244631006372},
    {75.7809987300882, -3.5951157501922579}, {76.625132564071791, -3.3212783925341638},
    {76.912542978335466, -2.4816689107524388}, {77.478315102459092, -1.924945491032531},
    {80.022634179241138, -4.5106186593060862}, {82.039396731215007, -12.243548375440163},
    {86.675995860483027, -11.018435756256405}, {90.176005187688858, -13.400840967765948},
    {89.411965115492052, -14.031806017700351}, {140.36762783366672, -23.821695886814432},
    {145.70131883977535, -20.772878987106136}, {144.13956831979769, -16.996200380825524},
    {145.50488288071563, -16.528594164435329}, {145.6059077987735, -13.767118549186115},
    {144.81268842983042, -13.738099671993483}, {144.00495962229098, -14.105690479272376},
    {143.22624969194425, -13.680061917608178}, {143.41275723297414, -8.5819530894558138},
    {144.22048604051355, -8.214362282176916}, {144.99919597086031, -8.6399908438411064},
    {145.7924153398034, -8.6690097210337509}, {145.89344025786127, -5.9075341057845403},
    {146.62404661270986, -1.0391849525949366}, {130.0368942951568, 9.0183513238077602},
    {95.903592228898574, 13.017434683191615}, {93.276603599825421, 11.906356085926706},
    {89.593018679311299, 8.280641007980428}, {89.147574798301818, 8.7331945947203984},
    {88.928407710662341, 9.4084701219651095}, {88.256687036282869, 9.638301768200348},
    {86.506072420601953, 7.9151896519574629}, {86.72523950824143, 7.239914124712751},
    {87.396960182620901, 7.0100824784775115}, {87.842404063630383, 6.5575288917375421},
    {84.158819143116261, 2.9318138137912615}, {84.069296013299734, 2.700550257944895},
    {83.686135669107912, 1.5170946904710481}, {80.02408647494515, -4.5081484163698846},
    {80.71083666834636, -1.9947054233698522}, {82.162865552255369, 2.0049012454942607},
    {86.811470922769672, 18.9467860425145}, {-10.567355320232345, 30.985657529217782},
    {-13.579480528723799, 21.037708485835655}}});
  const double width = 0.0508 / 25.4;
  ASSERT_TRUE(parted_by_cut(panel, width));
  const polys_t parted = parted_at_necks(panel, width);
  ASSERT_EQ(parted.size(), 2u);
  for (const poly_t& loop : parted) {
    poly_t closed = loop;
    closed.push_back(loop.front());
    EXPECT_EQ(turn_back_count(closed, width / 100), 0u) << loop.size();
  }
}

// A part whatever step left it: two squares joined by a bridge 0.01 wide
// and an ear of a crumb hanging by 1e-4 at a corner, a stroke on each
// square. The part keeps the larger square, the smaller becomes a part of
// its own named after it with its stroke and its perforation's dash, and
// the crumb goes; a part no cut parts is left alone.
TEST(Necks, APartIsPartedIntoNamedPartsWithTheirStrokes)
{
  const poly_t big = square(0, 0, 10, 10), small = square(11, 0, 20, 9);
  const poly_t crumb = square(10 - 1e-4, 10 - 1e-4, 10.3, 10.3);
  auto part = std::make_shared<part_t>(4.0, 0.002);
  part->name = "7";
  part->install_polygon(polygon_union(polys_t{big, small, square(9, 4.995, 12, 5.005), crumb})[0], {0, 0, 1}, 0);
  // A dash of a perforation, a cut path enclosing no area, on the smaller.
  const poly_t dash = reversed(square(15, 5, 17, 5 + 1e-9));
  part->install_polygon(dash, {0, 1, 0}, 0);
  part->add_label_polyline({{2, 2}, {3, 3}}, {1, 0, 0});
  part->add_label_polyline({{15, 2}, {16, 3}}, {1, 0, 0});
  const auto dust = [](const polys_t& piece) { return polys_area(piece) <= 0.25; };
  const auto pieces = part_at_necks(part, 0.05, dust);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(std::count(pieces[1]->polygons.begin(), pieces[1]->polygons.end(), dash), 1);
  EXPECT_EQ(std::count(pieces[0]->polygons.begin(), pieces[0]->polygons.end(), dash), 0);
  EXPECT_EQ(pieces[0], part);
  EXPECT_EQ(pieces[1]->name, "7-2");
  EXPECT_NEAR(polys_area(pieces[0]->polygons), 100, 0.01);
  EXPECT_NEAR(polys_area(pieces[1]->polygons), 81, 0.01);
  ASSERT_EQ(pieces[0]->labels.size(), 1u);
  ASSERT_EQ(pieces[1]->labels.size(), 1u);
  EXPECT_EQ(pieces[1]->labels[0][0], vec_t<2>(15, 2));
  for (const auto& piece : pieces) {
    EXPECT_FALSE(parted_by_cut(piece->polygons, 0.05)) << piece->name;
    EXPECT_EQ(piece->colors[0], vec_t<3>(0, 0, 1));
  }

  auto whole = std::make_shared<part_t>(4.0, 0.002);
  whole->install_polygon(big, {0, 0, 1}, 0);
  EXPECT_TRUE(part_at_necks(whole, 0.05, dust).empty());
  EXPECT_EQ(whole->polygons, polys_t{big});
}

}  // namespace
}  // namespace kerfwork
