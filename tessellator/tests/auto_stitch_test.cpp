#include "tessellator/auto_stitch.h"

#include "tessellator/auto_stitch_state.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "tessellator/tesselate_shell.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_mesh_checks.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using nurbs_test::Quad;
using nurbs_test::Vec3;

class AutoStitchTest : public tessTest::CapturedKernelTest {};

// Gives up every twin of the shell: the tedge without a 3-D edge gets a
// copy of its twin's (keeping its revedge), as faces made one by one have.
nu_shell* loosened(nu_shell* shell)
{
  for (nu_tedge* te : nurbs_test::tedgesOf(shell)) {
    nu_tedge* twin = te->twin;
    if (!twin) continue;
    nu_tedge* lacking = te->edge ? twin : te;
    nu_tedge* holder = te->edge ? te : twin;
    lacking->edge = O(nu_crv_copy(reinterpret_cast<nu_curve*>(holder->edge), nullptr));
    te->twin = twin->twin = nullptr;
  }
  return shell;
}

// A stitcher over a shell it deletes after the stitcher.
struct StitchRun {
  explicit StitchRun(nu_shell* s, double tolerance = -1, bool preserve = false)
      : shell(s), stitch(std::make_unique<zeTess::AutoStitch>(s, tolerance))
  {
    stitch->setPreserveSurfaceNormal(preserve);
    stitch->perform();
  }
  ~StitchRun()
  {
    stitch.reset();
    nurbs_test::dropObject(shell);
  }
  StitchRun(const StitchRun&) = delete;
  StitchRun& operator=(const StitchRun&) = delete;

  std::vector<nu_face*> faces() const { return nu_ring::members(shell->face); }
  int twinPairs() const
  {
    int n = 0;
    for (nu_tedge* te : nurbs_test::tedgesOf(shell)) n += te->twin ? 1 : 0;
    return n / 2;
  }

  nu_shell* shell;
  std::unique_ptr<zeTess::AutoStitch> stitch;
};

Vec3 at(nu_ob* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return {P[0], P[1], P[2]};
}

// Twins are mutual, one of each pair holds the 3-D edge, every tedge's
// pcurve lies on its edge on its surface, and the two faces of a twin run
// along the edge in opposite directions (revedge, turned by flipnorm).
void expectSoundTwins(nu_shell* shell)
{
  for (nu_face* f : nu_ring::members(shell->face)) EXPECT_LT(nurbs_test::maxPedgeEdgeGap(f), 1e-6);
  for (nu_tedge* te : nurbs_test::tedgesOf(shell)) {
    if (!te->twin) continue;
    EXPECT_EQ(te->twin->twin, te);
    EXPECT_TRUE((te->edge == nullptr) != (te->twin->edge == nullptr));
    const bool here = (te->revedge != 0) != (nu_face_of_te(te)->flipnorm != 0);
    const bool there = (te->twin->revedge != 0) != (nu_face_of_te(te->twin)->flipnorm != 0);
    EXPECT_NE(here, there) << "both faces run the same way along a twinned edge";
  }
}

// Three unit squares in a row along x; the second and third have their
// normals down (-z), the first up.
nu_shell* oneUpTwoDown()
{
  return loosened(nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                                         {{2, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
                                        0));
}

// The rectangle [0, 2] x [0, 1] below the rectangles [0, 0.7] x [1, 2] and
// [0.7, 2] x [1, 2]: the long top edge of the first face runs along the
// bottoms of the others, which meet where no bisection of it falls.
constexpr double meeting = 0.7;
nu_shell* longEdgeUnderTwo()
{
  return loosened(nurbs_test::quadShell({{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}},
                                         {{0, 1, 0}, {meeting, 0, 0}, {0, 1, 0}},
                                         {{meeting, 1, 0}, {2 - meeting, 0, 0}, {0, 1, 0}}},
                                        0));
}

// The band v0 <= v <= v1 of the kernel's cylinder (heights 0 to 2, linear
// in v) as a face of its own, its seam twinned.
nu_face* cylinderBand(double v0, double v1)
{
  nurbs_test::SurfaceFixture f = nurbs_test::cylinder();
  const std::size_t row = f.points.size() / 2;
  std::vector<double> points;
  for (double v : {v0, v1})
    for (std::size_t k = 0; k < row; ++k) points.push_back(f.points[k] + v / 2 * (f.points[row + k] - f.points[k]));
  f.points = points;
  f.vknots = {v0, v1};
  return nu_face_srf(nurbs_test::buildSurface(f));
}

// Two bands of the cylinder one above the other: the circle at height 1
// is a loose closed edge of both.
nu_shell* stackedBands()
{
  nu_face* lower = cylinderBand(0, 1);
  nu_face* upper = cylinderBand(1, 2);
  nu_ring::appendToRing(lower, upper);
  return nu_bld_sh(nullptr, nullptr, nullptr, 0, lower);
}

nu_shell* cylinderLooseAtTheSeam() { return loosened(nurbs_test::cylinderShell()); }
nu_shell* twoLooseSquares() { return loosened(nurbs_test::twoFaceShell()); }
nu_shell* looseBox() { return loosened(nurbs_test::unitBoxShell()); }

TEST_F(AutoStitchTest, LooseEdgesThatRunAlongEachOtherBecomeTwins)
{
  struct Case {
    const char* name;
    std::function<nu_shell*()> shell;
    int tedgesAfter, twinPairs, sets;
  };
  const Case cases[] = {
      // Equal edges touching: twinned whole, nothing split.
      {"two squares", twoLooseSquares, 8, 1, 1},
      // The long edge is split where its two neighbours meet.
      {"a long edge under two", longEdgeUnderTwo, 13, 3, 1},
      // One face twinned with itself across the seam.
      {"a cylinder", cylinderLooseAtTheSeam, 4, 1, 1},
      {"the unit box", looseBox, 24, 12, 1},
      // Closed circles along each other, besides the kernel's seam twins.
      {"two stacked cylinder bands", stackedBands, 8, 3, 1},
  };
  for (const Case& c : cases) {
    StitchRun run(c.shell());
    EXPECT_EQ(int(nurbs_test::tedgesOf(run.shell).size()), c.tedgesAfter) << c.name;
    EXPECT_EQ(run.twinPairs(), c.twinPairs) << c.name;
    EXPECT_EQ(run.stitch->getNumConnectedSets(), c.sets) << c.name;
    EXPECT_EQ(run.stitch->getNumUntwinnedEdges(), 0) << c.name;
    for (nu_face* f : run.faces()) EXPECT_EQ(f->flipnorm, 0) << c.name << ": a consistent shell keeps its normals";
    expectSoundTwins(run.shell);
    // Twinned pieces span the same stretch of 3-D edge.
    for (nu_tedge* te : nurbs_test::tedgesOf(run.shell)) {
      if (!te->edge || !te->twin) continue;
      double d[2];
      ASSERT_EQ(nu_domain(te->edge, d), 0);
      double p[2];
      ASSERT_EQ(nu_domain(te->twin->pedge, p), 0);
      EXPECT_NEAR(p[1] - p[0], d[1] - d[0], 1e-9) << c.name;
    }
  }
}

TEST_F(AutoStitchTest, TheSplitOfTheLongEdgeLiesWhereTheNeighboursMeet)
{
  StitchRun run(longEdgeUnderTwo());
  nu_face* wide = run.faces().front();
  std::vector<nu_tedge*> top;
  for (nu_tedge* te : nurbs_test::tedgesOf(wide)) {
    nu_ob* edge = nu_edge_of_te(te);
    double d[2];
    ASSERT_EQ(nu_domain(edge, d), 0);
    if (std::fabs(at(edge, d[0])[1] - 1) < 1e-9 && std::fabs(at(edge, d[1])[1] - 1) < 1e-9) top.push_back(te);
  }
  ASSERT_EQ(top.size(), 2u);
  std::vector<double> lowerEnds;
  for (nu_tedge* te : top) {
    ASSERT_TRUE(te->twin);
    EXPECT_NE(nu_face_of_te(te->twin), wide);
    double d[2];
    nu_ob* edge = nu_edge_of_te(te);
    ASSERT_EQ(nu_domain(edge, d), 0);
    const double x0 = at(edge, d[0])[0], x1 = at(edge, d[1])[0];
    lowerEnds.push_back(std::min(x0, x1));
  }
  std::sort(lowerEnds.begin(), lowerEnds.end());
  EXPECT_NEAR(lowerEnds[0], 0, 1e-6);
  EXPECT_NEAR(lowerEnds[1], meeting, 1e-6);
  EXPECT_NE(top[0]->twin->owner, top[1]->twin->owner);
  // The long edge, both bottoms and the pair between the two upper squares.
  EXPECT_EQ(run.stitch->getNumOpenEdges(), 12);
  EXPECT_EQ(run.stitch->getNumTwinnedEdges(), 5);
}

TEST_F(AutoStitchTest, TheMinorityOfASetIsFlipped)
{
  StitchRun run(oneUpTwoDown());
  const std::vector<nu_face*> f = run.faces();
  EXPECT_EQ(f[0]->flipnorm, 1);
  EXPECT_EQ(f[1]->flipnorm, 0);
  EXPECT_EQ(f[2]->flipnorm, 0);
  EXPECT_EQ(run.stitch->getNumConnectedSets(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run.stitch->getSetNum(i), 0);
  EXPECT_EQ(run.twinPairs(), 2);
  EXPECT_EQ(run.stitch->getNumUntwinnedEdges(), 0);
  expectSoundTwins(run.shell);
}

TEST_F(AutoStitchTest, PreservingNormalsUnlinksInsteadOfFlipping)
{
  StitchRun run(oneUpTwoDown(), -1, true);
  const std::vector<nu_face*> f = run.faces();
  for (nu_face* face : f) EXPECT_EQ(face->flipnorm, 0);
  // The up face stays alone; the two down faces agree and are twinned.
  EXPECT_EQ(run.stitch->getNumConnectedSets(), 2);
  EXPECT_NE(run.stitch->getSetNum(0), run.stitch->getSetNum(1));
  EXPECT_EQ(run.stitch->getSetNum(1), run.stitch->getSetNum(2));
  EXPECT_EQ(run.stitch->getNumUntwinnedEdges(), 1);
  EXPECT_EQ(run.twinPairs(), 1);
  for (nu_tedge* te : nurbs_test::tedgesOf(f[0])) EXPECT_FALSE(te->twin);
  expectSoundTwins(run.shell);
  EXPECT_EQ(output->occurrences("Autostitch: 1 edges which were candidates for being twinned were not\n"
                                "   due to problems in their orientation."),
            1)
      << output->text;
}

TEST_F(AutoStitchTest, ANegativeToleranceComesFromTheShellsBox)
{
  StitchRun run(looseBox(), -1);
  EXPECT_NEAR(run.stitch->getTolerance(), 0.005 * std::sqrt(3.0), 1e-12);
  EXPECT_EQ(output->occurrences("tolerance: 0.008660\n"), 1) << output->text;
  StitchRun given(looseBox(), 0.02);
  EXPECT_EQ(given.stitch->getTolerance(), 0.02);
}

// The shell's face meshes (the facade's settings: deviation 0.001, 20
// degrees, chords up to 0.3) and their total area.
struct ShellMeshes {
  explicit ShellMeshes(nu_shell* shell)
  {
    ze::Reference<zeTess::TessellationProperties> settings(
        new zeTess::TessellationProperties(zeTess::tessellationMesh));
    settings->setChordalDeviation(0.001);
    settings->setNormalTolerance(20);
    settings->setMaxChordLength(0.3);
    zeTess::TesselateShell facade(shell, *settings);
    EXPECT_TRUE(facade.compute());
    for (int i = 0; i < facade.getNumFaces(); ++i) {
      held.push_back(facade.getMesh(i, false));
      if (!held.back()) continue;
      meshes.push_back(held.back().get());
      area += tessTest::meshArea(*held.back());
    }
  }
  std::vector<ze::Reference<zeGeom::CompactMesh>> held;
  std::vector<const zeGeom::CompactMesh*> meshes;
  double area = 0;
};

using Border = std::function<bool(const zeLinear::PointFlt&, const zeLinear::PointFlt&)>;

// Open edges of the welded meshes that are not on the shell's own border.
int innerOpenEdges(const ShellMeshes& m, const Border& onBorder)
{
  int n = 0;
  for (const auto& [a, b] : tessTest::borderEdges(m.meshes)) n += onBorder(a, b) ? 0 : 1;
  return n;
}

TEST_F(AutoStitchTest, StitchedShellsTessellateWatertight)
{
  struct Case {
    const char* name;
    std::function<nu_shell*()> shell;
    double area;
    Border onBorder;
  };
  const auto none = [](const zeLinear::PointFlt&, const zeLinear::PointFlt&) { return false; };
  const auto rims = [](const zeLinear::PointFlt& a, const zeLinear::PointFlt& b) {
    return a.z == b.z && (a.z == 0.0f || a.z == 2.0f);
  };
  const auto outline = [](const zeLinear::PointFlt& a, const zeLinear::PointFlt& b) {
    const auto side = [&](float p, float q, float at) { return p == at && q == at; };
    return side(a.x, b.x, 0) || side(a.x, b.x, 2) || side(a.y, b.y, 0) || side(a.y, b.y, 2);
  };
  const Case cases[] = {
      {"the unit box", looseBox, 6.0, none},
      {"two stacked cylinder bands", stackedBands, 4 * std::numbers::pi, rims},
      {"a long edge under two", longEdgeUnderTwo, 4.0, outline},
  };
  for (const Case& c : cases) {
    StitchRun run(c.shell());
    const ShellMeshes m(run.shell);
    EXPECT_EQ(innerOpenEdges(m, c.onBorder), 0) << c.name;
    EXPECT_NEAR(m.area, c.area, 0.01 * c.area) << c.name;
  }
  // Unstitched, the long edge is sampled on its own and meets the corner of
  // its neighbours nowhere.
  nu_shell* loose = longEdgeUnderTwo();
  {
    zeTess::AutoStitch cleanupOnly(loose, -1);
    const ShellMeshes m(loose);
    EXPECT_GT(innerOpenEdges(m, outline), 0);
  }
  nurbs_test::dropObject(loose);
}

TEST_F(AutoStitchTest, AShortG1NeighbourIsJoinedBeforeMatching)
{
  // The bottom side of the square is two collinear tedges, 0.1 and 0.9 long;
  // the left side two tedges of 0.5, neither short enough to be joined.
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {0.1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}});
  StitchRun run(nu_bld_sh(nullptr, nullptr, nullptr, 0, face));
  const std::vector<nu_tedge*> tedges = nurbs_test::tedgesOf(run.shell);
  ASSERT_EQ(tedges.size(), 5u);
  int bottoms = 0;
  for (nu_tedge* te : tedges) {
    double d[2];
    ASSERT_EQ(nu_domain(te->edge, d), 0);
    const Vec3 a = at(te->edge, d[0]), b = at(te->edge, d[1]);
    if (std::fabs(a[1]) < 1e-12 && std::fabs(b[1]) < 1e-12) {
      ++bottoms;
      EXPECT_NEAR(std::fabs(b[0] - a[0]), 1.0, 1e-12);
    }
  }
  EXPECT_EQ(bottoms, 1);
  EXPECT_LT(nurbs_test::maxPedgeEdgeGap(run.faces().front()), 1e-9);
  EXPECT_EQ(run.twinPairs(), 0);
}

TEST_F(AutoStitchTest, WithoutLooseEdgesTheSetsFollowTheKernelTwins)
{
  // Two unit boxes apart in one shell: twelve faces, every tedge twinned.
  std::vector<Quad> quads = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                             {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                             {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int k = 0; k < 6; ++k) {
    Quad q = quads[std::size_t(k)];
    q.origin[0] += 5;
    quads.push_back(q);
  }
  StitchRun run(nurbs_test::quadShell(quads, 1));
  EXPECT_EQ(run.stitch->getNumFaces(), 12);
  EXPECT_EQ(run.stitch->getNumOpenEdges(), 0);
  EXPECT_EQ(run.stitch->getNumConnectedSets(), 2);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(run.stitch->getSetNum(i), i / 6) << i;
  EXPECT_EQ(run.stitch->getSetNum(12), -1);
  EXPECT_EQ(run.twinPairs(), 24);
}

TEST_F(AutoStitchTest, ProgressRunsToTheEndOfTheMatrix)
{
  std::vector<double> seen;
  zeUtil::Progress progress([&seen](double f) { seen.push_back(f); });
  nu_shell* shell = looseBox();
  {
    zeTess::AutoStitch stitch(shell, -1);
    stitch.setProgress(progress);
    stitch.perform();
    EXPECT_EQ(stitch.getNumOpenEdges(), 24);
  }
  nurbs_test::dropObject(shell);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);
  // Sampling ends at a fifth of the whole.
  EXPECT_NE(std::find_if(seen.begin(), seen.end(), [](double f) { return std::fabs(f - 0.2) < 1e-12; }), seen.end());
}

// A unit square made twice and its right neighbour, all loose.
nu_shell* doubledSquareAndNeighbour()
{
  return loosened(nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                        0));
}

int twinsOf(nu_face* f)
{
  int n = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(f)) n += te->twin ? 1 : 0;
  return n;
}

TEST_F(AutoStitchTest, ADuplicateFaceGivesUpItsMatches)
{
  {
    // Left alone, the two copies twin with each other all round and the
    // neighbour stays loose.
    StitchRun run(doubledSquareAndNeighbour());
    EXPECT_EQ(twinsOf(run.faces()[0]) + twinsOf(run.faces()[1]), 8);
    EXPECT_EQ(twinsOf(run.faces()[2]), 0);
  }
  nu_shell* shell = doubledSquareAndNeighbour();
  {
    zeTess::AutoStitch stitch(shell, -1);
    zeTess::AutoStitchState& state = stitch.getState();
    ASSERT_TRUE(state.prepare());
    state.detectDuplicateSurfaces();
    state.finish();
    EXPECT_EQ(output->occurrences("   duplicate faces: 0 1 choosing 0\n"), 1) << output->text;
    EXPECT_EQ(output->occurrences("detection of 1 duplicate surfaces: "), 1);
  }
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  EXPECT_EQ(twinsOf(faces[0]), 1);
  EXPECT_EQ(twinsOf(faces[1]), 0);
  EXPECT_EQ(twinsOf(faces[2]), 1);
  expectSoundTwins(shell);
  nurbs_test::dropObject(shell);
}

TEST_F(AutoStitchTest, AMatchCoveringLittleOfAnEdgeMustBeNearlyGapFree)
{
  // A face 100 long and a face above its top edge, apart by a gap, under a
  // stitching tolerance of 0.5: of the long edge a short face covers 1 %.
  struct Case {
    const char* name;
    double length, gap;
    int twinned;
  };
  const Case cases[] = {
      {"1 % covered, gap within a quarter of the match", 1, 0.2, 2},
      {"1 % covered, gap beyond a quarter of the match", 1, 0.3, 0},
      {"10 % covered, the same gap", 10, 0.3, 2},
  };
  for (const Case& c : cases) {
    StitchRun run(nurbs_test::quadShell({{{0, 0, 0}, {100, 0, 0}, {0, 1, 0}},
                                         {{50, 1 + c.gap, 0}, {c.length, 0, 0}, {0, 2, 0}}},
                                        0),
                  0.5);
    EXPECT_EQ(run.stitch->getNumTwinnedEdges(), c.twinned) << c.name;
  }
}

TEST_F(AutoStitchTest, TheSinglePassFlipsNeighboursOrGivesUpAtFixedOnes)
{
  for (const bool middleFixed : {false, true}) {
    nu_shell* shell = oneUpTwoDown();
    {
      zeTess::AutoStitch stitch(shell, -1);
      zeTess::AutoStitchState& state = stitch.getState();
      ASSERT_TRUE(state.prepare());
      state.resolveMatches();
      state.linkEntries();
      std::deque<zeTess::AutoStitchFace>& f = state.faces;
      f[1].fixed = middleFixed;
      state.orientSinglePass(f[0], 0);
      if (!middleFixed) {
        state.orientSinglePass(f[1], 0);
        EXPECT_FALSE(f[0].flipped);
        EXPECT_TRUE(f[1].flipped && f[2].flipped);
        for (const zeTess::AutoStitchFace& face : f) EXPECT_TRUE(state.hasNoInconsistentLink(face)) << face.index;
        EXPECT_EQ(state.untwinned, 0);
      } else {
        EXPECT_FALSE(f[1].flipped);
        EXPECT_EQ(state.untwinned, 1);
        EXPECT_TRUE(state.hasNoInconsistentLink(f[0]));
        EXPECT_EQ(output->occurrences("Untwinning edge as surface orientations along edge can not agree.\n"), 1);
      }
      EXPECT_TRUE(f[0].fixed);
      EXPECT_EQ(f[0].setNum, 0);
    }
    nurbs_test::dropObject(shell);
  }
}

// The class ids of the objects of a kernel object file, in order.
std::vector<int> objectClasses(const std::string& path)
{
  std::vector<int> ids;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return ids;
  while (nu_ob* ob = nu_read(file)) {
    ids.push_back(ob->id);
    nu_delete(&ob);
  }
  std::fclose(file);
  return ids;
}

TEST_F(AutoStitchTest, DiagnosticsWriteFacesAndSplinesAndPrintAnOverlap)
{
  StitchRun run(twoLooseSquares());
  zeTess::AutoStitchState& state = run.stitch->getState();
  const quillon::test::TempFolder folder;
  ASSERT_TRUE(state.dumpFace(1, folder.path().string()));
  EXPECT_FALSE(state.dumpFace(2, folder.path().string()));
  // Face 1 gave its shared edge to face 0: three 3-D edges of its own.
  std::vector<int> expected = {NU_FACE_ID, NU_CURVE_ID, NU_CURVE_ID, NU_CURVE_ID};
  EXPECT_EQ(objectClasses((folder / "stitch_face_1_3d.nu").string()), expected);
  expected = {NU_FACE_ID, NU_SPLINE_ID, NU_SPLINE_ID, NU_SPLINE_ID};
  EXPECT_EQ(objectClasses((folder / "stitch_face_1_2d.nu").string()), expected);

  // An edge's polyline as a degree-1 spline runs through its points.
  const zeTess::AutoStitchEdge& edge = state.edges.front();
  const zeNU::NUSharedHandle<nu_spline> line = edge.polylineSpline();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->m, 1);
  for (int i = 0; i < edge.polyline.numPoints(); ++i) {
    const Vec3 p = at(O(line.get()), edge.polyline.getParam(i));
    const zeLinear::Point& q = edge.polyline.getPoint(i);
    EXPECT_LT(std::hypot(p[0] - q.x, p[1] - q.y, p[2] - q.z), 1e-12) << i;
  }

  ASSERT_EQ(state.accepted.size(), 1u);
  testing::internal::CaptureStdout();
  state.accepted.front()->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1,7: a0.000000, l1.000 f0.000000,1.000000 f100.0% t100.0%) ");
}

}  // namespace
