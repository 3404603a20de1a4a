#include "tessellator/adaptive_surface_sampling.h"

#include "tessellator/tesselate_surface.h"
#include "testing/surface_distance.h"

#include "captured_output.h"
#include "quad_tree_fixtures.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using tessTest::CapturedOutput;
using tessTest::compactSurface;
using tessTest::distanceToSurface;
using tessTest::treeLeaves;
using tessTest::treeSamples;
using zeTess::SurfaceQuad;
using zeTess::SurfaceQuadAllocator;
using zeTess::SurfaceSample;
using zeTess::TesselateSurface;
using zeTess::TessellationProperties;
using zeTess::TessSurfaceVelta;

TessellationProperties adaptive(double deviation = -1.0)
{
  TessellationProperties p(zeTess::tessellationMesh);
  p.setChordalDeviation(deviation);
  p.setGenerateStrips(false);
  return p;
}

// A tree built by the adaptive engine in the test's allocator.
struct Tree {
  Tree(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings)
      : facade(surface, settings, false), engine(facade)
  {
    engine.provideAllocator(&allocator);
    EXPECT_TRUE(engine.createQuadTree(uKnots, vKnots, uMults, vMults));
    root = engine.getQuadTree();
  }
  SurfaceQuadAllocator allocator;
  TesselateSurface facade;
  TessSurfaceVelta engine;
  ze::vector<double> uKnots, vKnots;
  ze::vector<int> uMults, vMults;
  SurfaceQuad* root = nullptr;
};

class AdaptiveSurfaceSampling : public nurbs_test::KernelTest {};

TEST_F(AdaptiveSurfaceSampling, PassingTestsUndoEveryTentativeSplit)
{
  using nurbs_test::clamped;
  using nurbs_test::makeSurface;
  // Every tolerance unset: whatever the degree and the number of spans, the
  // tree is the root alone, with the domain's corners.
  const std::vector<SurfaceFixture> cases = {
      makeSurface("bilinear", 1, 1, 3, 0, {0, 1}, {0, 1}),
      makeSurface("one-span bicubic", 3, 3, 3, 0, clamped(3, {}, 0, 1), clamped(3, {}, 0, 2)),
      makeSurface("three spans", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {}, 0, 1)),
      makeSurface("septic", 7, 2, 3, 1, clamped(7, {0.5}, 0, 1), clamped(2, {0.3, 0.6}, 0, 1)),
  };
  for (const SurfaceFixture& f : cases) {
    SCOPED_TRACE(f.name);
    const zeNU::nuCompactSurface surface = compactSurface(f);
    Tree tree(surface, adaptive());
    ASSERT_NE(tree.root, nullptr);
    EXPECT_TRUE(tree.root->isLeafQuad());
    EXPECT_EQ(tree.allocator.liveQuadCount(), 1u);
    EXPECT_EQ(tree.root->getSample(0)->getUV(), zeLinear::Point2(f.umin(), f.vmin()));
    EXPECT_EQ(tree.root->getSample(3)->getUV(), zeLinear::Point2(f.umax(), f.vmax()));

    TesselateSurface facade(surface, adaptive(), false);
    EXPECT_TRUE(facade.compute());
    EXPECT_EQ(facade.getMesh()->numVertices(), 4);
    EXPECT_EQ(facade.getMesh()->numTriangles(), 2);
  }
}

TEST_F(AdaptiveSurfaceSampling, SplitsFollowTheKnotsAndTheSpanLimit)
{
  // Distinct u knots 0, 1, 2, 3, one span in v; a max chord no quad meets
  // splits until each span has been halved once.
  const zeNU::nuCompactSurface surface = compactSurface(nurbs_test::makeSurface(
      "three spans", 3, 3, 3, 0, nurbs_test::clamped(3, {1, 2}, 0, 3), nurbs_test::clamped(3, {}, 0, 1)));
  TessellationProperties settings = adaptive();
  settings.setMaxChordLength(1e-3);
  settings.setMaxSpanSubdivisions(1);
  CapturedOutput output;
  Tree tree(surface, settings);
  ASSERT_FALSE(tree.root->isLeafQuad());
  EXPECT_TRUE(tree.root->isSplitU());
  EXPECT_TRUE(tree.root->isSplitV());
  EXPECT_EQ(tree.root->getSubQuad(0)->getSample(1)->getU(), 1.0);  // a knot, not the midpoint 1.5
  EXPECT_EQ(tree.root->getSubQuad(1)->getSubQuad(0)->getSample(1)->getU(), 2.0);

  // Each knot span halved exactly once in u, the single v span once.
  std::set<std::pair<double, double>> uCells, vCells;
  for (SurfaceQuad* leaf : treeLeaves(tree.root)) {
    uCells.insert({leaf->getSample(0)->getU(), leaf->getSample(1)->getU()});
    vCells.insert({leaf->getSample(0)->getV(), leaf->getSample(2)->getV()});
  }
  const std::set<std::pair<double, double>> halves = {{0, 0.5}, {0.5, 1}, {1, 1.5}, {1.5, 2}, {2, 2.5}, {2.5, 3}};
  EXPECT_EQ(uCells, halves);
  EXPECT_EQ(vCells, (std::set<std::pair<double, double>>{{0, 0.5}, {0.5, 1}}));
  const std::string uLimit = "  reached max sub-span U recursion level: 1.\n";
  const std::string vLimit = "  reached max sub-span V recursion level: 1.\n";
  const int uHits = output.occurrences(uLimit), vHits = output.occurrences(vLimit);
  EXPECT_GT(uHits, 0);
  EXPECT_GT(vHits, 0);
  EXPECT_EQ(output.text.size(), uHits * uLimit.size() + vHits * vLimit.size());  // nothing else
}

TEST_F(AdaptiveSurfaceSampling, CreasesSplitAtTheirKnotAndUseOneSidedNormals)
{
  // A flat sheet bent by 45 degrees along its triple knot u = 1: the
  // deviation splits the root there, and each flat side passes the normal
  // test up to the crease, whose samples carry the normals of both sides.
  SurfaceFixture f{"creased sheet", 3, 3, 3, 0, 0, nurbs_test::clamped(3, {1, 1, 1}, 0, 2),
                   nurbs_test::clamped(3, {}, 0, 1), {}};
  const double xs[7] = {0, 0.3, 0.6, 1, 1.5, 1.8, 2};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i) f.points.insert(f.points.end(), {xs[i], j / 3.0, i > 3 ? xs[i] - 1 : 0.0});
  const zeNU::nuCompactSurface surface = compactSurface(f);
  TessellationProperties settings = adaptive(0.01);
  settings.setNormalTolerance(10);
  CapturedOutput output;
  Tree tree(surface, settings);
  EXPECT_EQ(output.text, "");
  ASSERT_TRUE(tree.root->isSplitU());
  EXPECT_FALSE(tree.root->isSplitV());
  const std::vector<SurfaceQuad*> leaves = treeLeaves(tree.root);
  ASSERT_EQ(leaves.size(), 2u);
  for (SurfaceQuad* leaf : leaves) {
    const zeLinear::Range2d box = leaf->getUVBBox();
    EXPECT_EQ(box.getMax().x - box.getMin().x, 1.0);
    EXPECT_EQ(box.getMax().y - box.getMin().y, 1.0);
  }
  const SurfaceSample* crease = tree.allocator.findSample({1, 0});
  ASSERT_NE(crease, nullptr);
  EXPECT_TRUE(crease->isBothUNormals());
  const double sideCosine = zeLinear::dot(crease->getNormal().vector(), crease->getNormalULeftVRight().vector());
  EXPECT_NEAR(sideCosine, std::sqrt(0.5), 1e-9);
}

TEST_F(AdaptiveSurfaceSampling, TentativeSplitsFindWhatTheGridMissesUnlessMinSubdivisionsStopThem)
{
  // One bicubic span whose wave z = 3u(1 - u)(1 - 2u) vanishes at u = 0, 1/2
  // and 1: the root's own grid sees a flat sheet, its tentative children
  // the wave. Min subdivisions 1 finishes the root before looking.
  SurfaceFixture f{"hidden wave", 3, 3, 3, 0, 0, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                   {}};
  const double z[4] = {0, 1, -1, 0};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) f.points.insert(f.points.end(), {i / 3.0, j / 3.0, z[i]});
  const zeNU::nuCompactSurface surface = compactSurface(f);
  for (const int minSubdivisions : {-1, 1}) {
    SCOPED_TRACE(minSubdivisions);
    TessellationProperties settings = adaptive(0.01);
    settings.setMinSubdivisions(minSubdivisions);
    Tree tree(surface, settings);
    EXPECT_EQ(tree.root->isLeafQuad(), minSubdivisions == 1);
    EXPECT_EQ(tree.root->isSplitU(), minSubdivisions != 1);
    EXPECT_FALSE(tree.root->isSplitV());
  }
}

// Distance of p from the analytic surface of a fixture of the catalogue.
double analyticDistance(const std::string& name, const zeLinear::Point& p)
{
  const double r = std::hypot(p.x, p.y);
  if (name == "sphere") return std::fabs(std::sqrt(r * r + p.z * p.z) - 1.0);
  if (name == "cylinder") return std::fabs(r - 1.0);
  if (name == "torus") return std::fabs(std::hypot(r - 3.0, p.z) - 1.0);
  ADD_FAILURE() << name;
  return 0;
}

// Welds a mesh's vertices by their (single-precision) position and answers
// how many directed edges are not matched by the opposite edge, and how many
// are run twice.
std::pair<int, int> openAndRepeatedEdges(const zeGeom::CompactMesh& mesh)
{
  std::map<std::tuple<float, float, float>, int> ids;
  std::vector<int> weld(static_cast<std::size_t>(mesh.numVertices()));
  for (int i = 0; i < mesh.numVertices(); ++i) {
    const zeLinear::PointFlt& p = mesh.getVertices()[i];
    weld[static_cast<std::size_t>(i)] = ids.emplace(std::make_tuple(p.x, p.y, p.z), i).first->second;
  }
  std::map<std::pair<int, int>, int> directed;
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = mesh.getTriangle(t);
    for (int k = 0; k < 3; ++k)
      ++directed[{weld[static_cast<std::size_t>(tri[k])], weld[static_cast<std::size_t>(tri[(k + 1) % 3])]}];
  }
  int open = 0, repeated = 0;
  for (const auto& [e, n] : directed) {
    if (n > 1) ++repeated;
    if (!directed.count({e.second, e.first})) ++open;
  }
  return {open, repeated};
}

TEST_F(AdaptiveSurfaceSampling, ClosedSurfacesMeetTheDeviationAndCloseUp)
{
  const double d = 0.005;
  for (const SurfaceFixture& f : {nurbs_test::sphere(), nurbs_test::cylinder(), nurbs_test::torus()}) {
    SCOPED_TRACE(f.name);
    const zeNU::nuCompactSurface surface = compactSurface(f);
    TesselateSurface facade(surface, adaptive(d), false);
    ASSERT_TRUE(facade.compute());
    const zeGeom::CompactMesh& mesh = *facade.getMesh();
    ASSERT_GT(mesh.numTriangles(), 8);
    // Quality: the midpoints of all edges lie close to the surface, and the
    // normals are the surface's (radial for the sphere).
    double worst = 0;
    for (int t = 0; t < mesh.numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = mesh.getTriangle(t);
      for (int k = 0; k < 3; ++k) {
        const zeLinear::Point a = mesh.computePosition(tri[k]), b = mesh.computePosition(tri[(k + 1) % 3]);
        worst = std::max(worst, analyticDistance(f.name, zeLinear::combine(a, b, 0.5, 0.5)));
      }
    }
    EXPECT_LT(worst, 3 * d);
    EXPECT_GT(worst, 0.1 * d);  // not refined far beyond what was asked
    if (f.name == "sphere")
      for (int i = 0; i < mesh.numVertices(); ++i) {
        const zeLinear::Point p = mesh.computePosition(i);
        const zeLinear::Vector n(mesh.getNormals()[i].x, mesh.getNormals()[i].y, mesh.getNormals()[i].z);
        EXPECT_NEAR(std::fabs(zeLinear::dot(n, p - zeLinear::Point::origin)), 1.0, 1e-5) << i;
      }
    // Seams and poles are welded: glued by position, the surface is closed
    // (the cylinder's two rims stay open).
    const auto [open, repeated] = openAndRepeatedEdges(mesh);
    EXPECT_EQ(repeated, 0);
    if (f.name == "cylinder")
      EXPECT_GT(open, 0);
    else
      EXPECT_EQ(open, 0);
  }
}

TEST_F(AdaptiveSurfaceSampling, SphereSeamAndPoleSamplesAreWelded)
{
  const zeNU::nuCompactSurface surface = compactSurface(nurbs_test::sphere());
  Tree tree(surface, adaptive(0.01));
  const double umin = tree.uKnots.front(), umax = tree.uKnots.back();
  const double vmin = tree.vKnots.front(), vmax = tree.vKnots.back();
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(tree.root->getSample(c)->isUSeam()) << c;
    EXPECT_TRUE(tree.root->getSample(c)->isVPole()) << c;
    EXPECT_FALSE(tree.root->getSample(c)->isUPole()) << c;
  }
  std::map<double, const SurfaceSample*> left, right;
  std::vector<const SurfaceSample*> south, north;
  for (const SurfaceSample* s : treeSamples(tree.root)) {
    if (s->getU() == umin) left[s->getV()] = s;
    if (s->getU() == umax) right[s->getV()] = s;
    if (s->getV() == vmin) south.push_back(s);
    if (s->getV() == vmax) north.push_back(s);
  }
  int pairs = 0;
  for (const auto& [v, s] : left) {
    const auto it = right.find(v);
    if (it == right.end()) continue;
    ++pairs;
    EXPECT_EQ(s->getPosition(), it->second->getPosition()) << v;
    EXPECT_EQ(s->getNormal().vector(), it->second->getNormal().vector()) << v;
  }
  EXPECT_GT(pairs, 2);
  for (const auto* pole : {&south, &north}) {
    ASSERT_GT(pole->size(), 2u);
    for (const SurfaceSample* s : *pole) {
      EXPECT_TRUE(s->isVPole());
      EXPECT_EQ(s->getPosition(), pole->front()->getPosition());
      EXPECT_EQ(s->getNormal().vector(), pole->front()->getNormal().vector());
    }
    EXPECT_NEAR(std::fabs(pole->front()->getPosition().z), 1.0, 1e-12);
  }
}

TEST_F(AdaptiveSurfaceSampling, OpenSurfacesCoverTheirDomainWithoutCracks)
{
  // Multi-span patches (a triple knot among them) refined unevenly by the
  // deviation and the normal tolerance: the leaves tile the domain, and the
  // mesh covers it once, crack-free, within the deviation of the surface.
  const double d = 0.002;
  std::vector<SurfaceFixture> cases;
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue())
    if (f.formu == 0 && f.formv == 0 && f.dim == 3 && !f.homogeneous()) cases.push_back(f);
  ASSERT_GE(cases.size(), 4u);
  CapturedOutput output;  // folds of these patches reach the span limit
  for (const SurfaceFixture& f : cases)
    for (const double normalTol : {-1.0, 10.0}) {
      SCOPED_TRACE(f.name + (normalTol > 0 ? " with normals" : ""));
      const zeNU::nuCompactSurface surface = compactSurface(f);
      TessellationProperties settings = adaptive(d);
      settings.setNormalTolerance(normalTol);
      TesselateSurface facade(surface, settings, false);
      ASSERT_TRUE(facade.compute());
      const zeGeom::CompactMesh& mesh = *facade.getMesh();
      tessTest::expectCoversBox(mesh, f.umin(), f.umax(), f.vmin(), f.vmax());
      // Each vertex is the surface point at its (u, v).
      for (int i = 0; i < mesh.numVertices(); i += 7) {
        const zeLinear::Point2 uv = mesh.getUVs()[i].toPoint2();
        tessTest::expectNear(mesh.computePosition(i), tessTest::ReferenceFirstOrder(f, uv.x, uv.y).p, 1e-4, "vertex");
      }
    }
}

TEST_F(AdaptiveSurfaceSampling, FlippedNormalsPointTheOtherWay)
{
  const zeNU::nuCompactSurface surface = compactSurface(tessTest::catalogueSurface("triple knot"));
  TesselateSurface plain(surface, adaptive(0.01), false), flipped(surface, adaptive(0.01), true);
  ASSERT_TRUE(plain.compute());
  ASSERT_TRUE(flipped.compute());
  const zeGeom::CompactMesh &a = *plain.getMesh(), &b = *flipped.getMesh();
  ASSERT_EQ(a.numVertices(), b.numVertices());
  for (int i = 0; i < a.numVertices(); ++i) {
    EXPECT_EQ(a.getNormals()[i].x, -b.getNormals()[i].x) << i;
    EXPECT_EQ(a.getNormals()[i].z, -b.getNormals()[i].z) << i;
  }
}

TEST_F(AdaptiveSurfaceSampling, DeviationMultiplierRelaxesDeeperLevels)
{
  // With a multiplier m the allowed deviation at level k is m^k d: a
  // multiplier above 1 gives a coarser mesh, yet the root level still holds
  // to d.
  const zeNU::nuCompactSurface surface = compactSurface(nurbs_test::sphere());
  TessellationProperties strict = adaptive(0.002), relaxed = adaptive(0.002);
  relaxed.setChordalDeviationMultiplier(2.0);
  TesselateSurface a(surface, strict, false), b(surface, relaxed, false);
  ASSERT_TRUE(a.compute());
  ASSERT_TRUE(b.compute());
  EXPECT_LT(b.getMesh()->numTriangles(), a.getMesh()->numTriangles());
}

// A bicubic patch of n x n spans over a seeded wavy height field.
SurfaceFixture wavyPatch(int n)
{
  std::vector<double> inner;
  for (int i = 1; i < n; ++i) inner.push_back(i);
  SurfaceFixture f{"wavy", 3, 3, 3, 0, 0, nurbs_test::clamped(3, inner, 0, n), nurbs_test::clamped(3, inner, 0, n),
                   {}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> noise(-0.3, 0.3);
  for (int j = 0; j < n + 3; ++j)
    for (int i = 0; i < n + 3; ++i)
      f.points.insert(f.points.end(),
                      {i * 0.9, j * 0.9, 1.5 * std::sin(0.5 * i) * std::cos(0.4 * j) + noise(random)});
  return f;
}

TEST_F(AdaptiveSurfaceSampling, EdgeAndDiagonalMidpointsStayWithinTheDeviation)
{
  // Strips split one way only and pairs of quads merged back into strips
  // must be measured across their diagonals too: the midpoint of every
  // triangle edge (quad sides and diagonals) lies within the asked
  // deviation, give or take what the centre samples cannot see.
  const double d = 0.002;
  std::vector<SurfaceFixture> cases = {wavyPatch(4)};
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue())
    if (f.formu == 0 && f.formv == 0 && f.dim == 3 && !f.homogeneous()) cases.push_back(f);
  CapturedOutput output;  // folds of these patches reach the span limit
  for (const SurfaceFixture& f : cases) {
    SCOPED_TRACE(f.name);
    const zeNU::nuCompactSurface surface = compactSurface(f);
    TesselateSurface facade(surface, adaptive(d), false);
    ASSERT_TRUE(facade.compute());
    const zeGeom::CompactMesh& mesh = *facade.getMesh();
    double worst = 0;
    for (int t = 0; t < mesh.numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = mesh.getTriangle(t);
      for (int k = 0; k < 3; ++k) {
        const int i = tri[k], j = tri[(k + 1) % 3];
        const zeLinear::Point2 uv =
            zeLinear::combine(mesh.getUVs()[i].toPoint2(), mesh.getUVs()[j].toPoint2(), 0.5, 0.5);
        const zeLinear::Point m = zeLinear::combine(mesh.computePosition(i), mesh.computePosition(j), 0.5, 0.5);
        worst = std::max(worst, distanceToSurface(surface, m, uv.x, uv.y));
      }
    }
    EXPECT_LT(worst, 1.5 * d);
    EXPECT_GT(worst, 0.5 * d);  // not refined far beyond what was asked
  }
}

}  // namespace

