/*
 * Checks the samplers that lay a rectangular grid of samples over a NURBS surface, and the meshes
 * made from such grids. A sampler chooses a list of u and a list of v parameters and evaluates the
 * surface at each pair, with u running fastest. The tests compare those lists with known knots and
 * counts, then the seam and pole bits on the grid's border. Grids are triangulated directly or
 * through a quad tree built from them, and both ways have to agree in their counts.
 */
#include "tessellator/fixed_surface_sampling.h"

#include "tessellator/quad_tree_triangulation.h"
#include "tessellator/tessellation_properties.h"

#include "quad_tree_fixtures.h"
#include "surface_test_support.h"

#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace tessTest;
using nurbs_test::clamped;
using nurbs_test::makeSurface;
using zeNU::nuCompactSurface;
using zeTess::TessellationProperties;

// The sample at (u[i], v[j]) is samples[j * u.size() + i], so the samples number u.size() *
// v.size().
struct Grid {
  std::vector<SurfaceSample> samples;
  std::vector<double> u, v;
};

using Sampler = bool (*)(const nuCompactSurface&, bool, int, int, std::vector<SurfaceSample>&, std::vector<double>&,
                         std::vector<double>&, double);

class FixedSurfaceSamplingTest : public nurbs_test::KernelTest {
protected:
  // Uses EXPECT rather than ASSERT because a fatal assertion can't stand in a function that
  // returns a value; after a failure the caller still gets the grid and goes on.
  static Grid sample(Sampler sampler, const nuCompactSurface& s, int nu, int nv, double minGap = 1e-10)
  {
    Grid g;
    EXPECT_TRUE(sampler(s, false, nu, nv, g.samples, g.u, g.v, minGap));
    EXPECT_EQ(g.samples.size(), g.u.size() * g.v.size());
    return g;
  }

  // The chord length and normal limits are set to -1, and so is the deviation unless the caller
  // gives one, as the adaptive tests do with 0.01.
  static TessellationProperties settings(zeTess::sampleType type, int n, double deviation = -1)
  {
    TessellationProperties p(zeTess::tessellationMesh);
    p.setSampleType(type);
    p.setNumSamples(n);
    p.setChordalDeviation(deviation);
    p.setMaxChordLength(-1);
    p.setNormalTolerance(-1);
    return p;
  }
};

// A cubic in u with a triple knot at 1 over a flat sheet: creased (bent up
// on one side) or not.
SurfaceFixture tripleKnotSheet(bool crease)
{
  // In u, degree 3 with a triple inner knot takes 4 + 3 = 7 control points; in v, without inner
  // knots, it takes 4. The loops below therefore add 7 x 4 points, u fastest.
  SurfaceFixture f{crease ? "creased sheet" : "flat sheet", 3, 3, 3, 0, 0,
                   clamped(3, {1, 1, 1}, 0, 2), clamped(3, {}, 0, 1), {}};
  // The fourth point, x = 1, lies on the surface at u = 1, since the knot there is as multiple as
  // the degree. With the crease, the points after it rise by x - 1 (1.5 goes to z = 0.5, 2 to z =
  // 1), so the slope jumps from 0 to 1.
  const double xs[7] = {0, 0.3, 0.6, 1, 1.5, 1.8, 2};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i) f.points.insert(f.points.end(), {xs[i], j / 3.0, crease && i > 3 ? xs[i] - 1 : 0.0});
  return f;
}

TEST_F(FixedSurfaceSamplingTest, GridSizesFollowTheCountAdjustment)
{
  const SurfaceFixture bicubic = catalogueSurface("bicubic patch");  // [0, 1] x [0, 2]
  const nuCompactSurface patch = compactSurface(bicubic);
  Grid g = sample(zeTess::sample_surface_fixed_domain, patch, 2, 2);
  // A count of 2 is raised to 4 for the cubic patch, while the bilinear surface below keeps its 2
  // x 2.
  EXPECT_EQ(g.u, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
  EXPECT_EQ(g.v.size(), 4u);
  for (std::size_t j = 0; j < g.v.size(); ++j)
    for (std::size_t i = 0; i < g.u.size(); ++i) {
      const SurfaceSample& s = g.samples[j * g.u.size() + i];
      ASSERT_EQ(s.getUV(), zeLinear::Point2(g.u[i], g.v[j]));
      expectNear(s.getPosition(), ReferenceFirstOrder(bicubic, g.u[i], g.v[j]).p, 1e-10, "grid point");
      EXPECT_TRUE(s.getNormal().isValid());
    }

  const nuCompactSurface bilinear = compactSurface(makeSurface("bilinear", 1, 1, 3, 0, {0, 1}, {0, 1}));
  g = sample(zeTess::sample_surface_fixed_domain, bilinear, 2, 2);
  EXPECT_EQ(g.u.size() * g.v.size(), 4u);

  const nuCompactSurface spans =
      compactSurface(makeSurface("3 x 2 spans", 3, 3, 3, 0, clamped(3, {1, 2}, 0, 3), clamped(3, {0.5}, 0, 1)));
  g = sample(zeTess::sample_surface_fixed_span, spans, 2, 2);
  // Two samples per span are just the span's ends, so the grid consists of the distinct knots.
  EXPECT_EQ(g.u, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(g.v, (std::vector<double>{0, 0.5, 1}));
  g = sample(zeTess::sample_surface_fixed_span, spans, 3, 2);
  // Neighbouring spans share their end sample: three spans of 3 samples give 3 * 2 + 1 = 7, not 9.
  EXPECT_EQ(g.u, (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3}));
  // Parameters closer than the minimum gap are thinned out, the ends kept.
  g = sample(zeTess::sample_surface_fixed_span, spans, 3, 2, 0.6);
  EXPECT_EQ(g.u.front(), 0);
  EXPECT_EQ(g.u.back(), 3);
  // The full list has steps of 0.5, below the gap of 0.6, so no two neighbours in it can both
  // stay.
  for (std::size_t i = 0; i + 1 < g.u.size(); ++i) EXPECT_GE(g.u[i + 1] - g.u[i], 0.6);
}

TEST_F(FixedSurfaceSamplingTest, TangentBreaksKeepOnlyRealCreases)
{
  const nuCompactSurface creased = compactSurface(tripleKnotSheet(true));
  const nuCompactSurface flat = compactSurface(tripleKnotSheet(false));
  EXPECT_FALSE(zeTess::isG1AcrossULine(creased, 1));
  // The flat sheet's control points step by 0.4 before u = 1 and by 0.5 after it, so the tangent
  // changes length there but not direction. The test is on direction, and a triple knot alone
  // makes no crease.
  EXPECT_TRUE(zeTess::isG1AcrossULine(flat, 1));
  EXPECT_TRUE(zeTess::isG1AcrossVLine(flat, 0.5));

  Grid g = sample(zeTess::sample_surface_G1_breaks, creased, 2, 2);
  // The crease at 1 splits the domain into two intervals, and 2 samples on each give only their
  // ends.
  EXPECT_EQ(g.u, (std::vector<double>{0, 1, 2}));
  g = sample(zeTess::sample_surface_G1_breaks, flat, 2, 2);
  EXPECT_EQ(g.u.size(), 4u);  // one interval left: raised to 4
  EXPECT_EQ(g.u.front(), 0);
  EXPECT_EQ(g.u.back(), 2);

  // Knots below the degree are never breaks: the catalogue's triple-knot
  // surface keeps u = 1 (a crease) and loses 0.5 and 1.5.
  const nuCompactSurface triple = compactSurface(catalogueSurface("triple knot"));
  g = sample(zeTess::sample_surface_G1_breaks, triple, 2, 2);
  EXPECT_EQ(g.u, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(g.v.size(), 4u);
}

TEST_F(FixedSurfaceSamplingTest, BorderSamplesCarrySeamAndPoleBits)
{
  const nuCompactSurface cylinder = compactSurface(nurbs_test::cylinder());  // closed in u
  Grid g = sample(zeTess::sample_surface_fixed_span, cylinder, 2, 2);
  const std::size_t nu = g.u.size(), nv = g.v.size();
  // With just two rows, both are v ends, which is why every sample below is expected on the v
  // boundary.
  ASSERT_EQ(nv, 2u);
  for (std::size_t j = 0; j < nv; ++j)
    for (std::size_t i = 0; i < nu; ++i) {
      const SurfaceSample& s = g.samples[j * nu + i];
      // The first and last columns are the same line on the surface, as the cylinder closes in u,
      // so both carry the seam bit as well as the boundary bit.
      const bool uEnd = i == 0 || i + 1 == nu;
      EXPECT_EQ(s.isUBoundary(), uEnd);
      EXPECT_EQ(s.isUSeam(), uEnd);
      EXPECT_TRUE(s.isVBoundary());
      EXPECT_FALSE(s.isVSeam() || s.isUPole() || s.isVPole());
    }

  const nuCompactSurface sphere = compactSurface(nurbs_test::sphere());  // poles at both v ends
  g = sample(zeTess::sample_surface_fixed_domain, sphere, 5, 4);
  const std::size_t su = g.u.size(), sv = g.v.size();
  for (std::size_t i = 0; i < su; ++i) {
    // A whole row of samples falls on one point at either v end: the first su samples and the last
    // su.
    EXPECT_TRUE(g.samples[i].isVPole() && g.samples[(sv - 1) * su + i].isVPole());
    EXPECT_FALSE(g.samples[i].isVSeam());
    EXPECT_FALSE(g.samples[su + i].isVPole());
  }
  // Checked on the second row, which is clear of the poles: its first sample is at su and its last
  // at 2 * su - 1.
  EXPECT_TRUE(g.samples[su].isUSeam() && g.samples[su + su - 1].isUSeam());

  // Triangulated, the two pole rows lose their degenerate triangles.
  zeGeom::CompactMesh mesh;
  ASSERT_TRUE(zeTess::triangulateSampleGrid(sphere, g.samples, g.u, g.v, false, &mesh));
  // Each cell gives two triangles, but in the rows at the poles one of them has two corners at the
  // same point and is dropped. A 5 x 4 grid would give 2 * 4 * 3 - 2 * 4 = 16.
  EXPECT_EQ(mesh.numTriangles(), static_cast<int>(2 * (su - 1) * (sv - 1) - 2 * (su - 1)));
  zeGeom::CompactMesh cylinderMesh;
  Grid c = sample(zeTess::sample_surface_fixed_domain, cylinder, 5, 3);
  ASSERT_TRUE(zeTess::triangulateSampleGrid(cylinder, c.samples, c.u, c.v, true, &cylinderMesh));
  // No row collapses on the cylinder, so each cell keeps both triangles.
  EXPECT_EQ(cylinderMesh.numTriangles(), static_cast<int>(2 * (c.u.size() - 1) * (c.v.size() - 1)));
  EXPECT_TRUE(cylinderMesh.hasTriStrips());
}

TEST_F(FixedSurfaceSamplingTest, GridTreesOfClosedSurfacesTriangulateLikeTheirGrids)
{
  for (const SurfaceFixture& f : {nurbs_test::sphere(), nurbs_test::cylinder(), nurbs_test::cone()}) {
    const nuCompactSurface s = compactSurface(f);
    Grid g = sample(zeTess::sample_surface_fixed_domain, s, 6, 5);
    zeGeom::CompactMesh fromGrid, fromTree;
    ASSERT_TRUE(zeTess::triangulateSampleGrid(s, g.samples, g.u, g.v, false, &fromGrid)) << f.name;
    SurfaceQuadAllocator allocator;
    SurfaceQuad* root = zeTess::buildGridQuadTree(g.samples, static_cast<int>(g.u.size()),
                                                  static_cast<int>(g.v.size()), allocator);
    ASSERT_TRUE(zeTess::triangulateQuadTree(s, root, allocator, &fromTree)) << f.name;
    EXPECT_EQ(fromTree.numTriangles(), fromGrid.numTriangles()) << f.name;
    EXPECT_EQ(fromTree.numVertices(), fromGrid.numVertices()) << f.name;  // both seam sides alike: no copies
    // Triangulating the tree also releases its samples, so none is live in the allocator
    // afterwards.
    EXPECT_EQ(allocator.liveSampleCount(), 0u) << f.name;
  }
}

TEST_F(FixedSurfaceSamplingTest, FixedTessellationTriangulatesTheSampleTypesGrid)
{
  const nuCompactSurface triple = compactSurface(catalogueSurface("triple knot"));  // 4 x 3 spans
  TessellationProperties perSpan = settings(zeTess::samplePerSpan, 3);
  perSpan.setGenerateStrips(true);
  zeGeom::CompactMesh mesh;
  ASSERT_TRUE(zeTess::tesselateSurfaceFixed(triple, false, perSpan, &mesh));
  // Three samples per span over 4 x 3 spans give 4 * 2 + 1 = 9 columns and 3 * 2 + 1 = 7 rows,
  // hence 8 x 6 cells of two triangles each.
  EXPECT_EQ(mesh.numVertices(), 9 * 7);
  EXPECT_EQ(mesh.numTriangles(), 2 * 8 * 6);
  EXPECT_TRUE(mesh.hasTriStrips());
  expectCoversBox(mesh, 0, 2, 0, 1.2);
  EXPECT_FALSE(zeTess::tesselateSurfaceFixed(triple, false, perSpan, &mesh));  // the mesh is taken

  // Flipped normals point the other way.
  zeGeom::CompactMesh flipped;
  ASSERT_TRUE(zeTess::tesselateSurfaceFixed(triple, true, perSpan, &flipped));
  // Both runs use the same settings and so the same grid, which makes vertex 5 the same point in
  // both meshes.
  EXPECT_NEAR(mesh.getNormals()[5].toVector().x, -flipped.getNormals()[5].toVector().x, 1e-6);
}

TEST_F(FixedSurfaceSamplingTest, SampleTypePicksTheScheme)
{
  const nuCompactSurface triple = compactSurface(catalogueSurface("triple knot"));  // u knots 0, .5, 1 (x3), 1.5, 2
  struct Case {
    zeTess::sampleType type;
    std::size_t uCount;
  };
  // With 3 samples asked for on the u knots above: the whole domain is raised to 4; the crease at
  // 1 leaves two intervals, 2 * 2 + 1 = 5; four spans give 4 * 2 + 1 = 9; and the distinct knots
  // alone number 5.
  for (const Case& c : {Case{zeTess::sampleEntireDomain, 4}, Case{zeTess::sampleG1Segments, 5},
                        Case{zeTess::samplePerSpan, 9}, Case{zeTess::samplePerSpanKnots, 5}}) {
    Grid g;
    // A leftover value would make the count below one too large.
    g.u = {42};  // cleared first
    ASSERT_TRUE(zeTess::sampleSurfaceBySampleType(triple, false, settings(c.type, 3), g.samples, g.u, g.v, 1e-10));
    EXPECT_EQ(g.u.size(), c.uCount) << c.type;
    EXPECT_EQ(g.samples.size(), g.u.size() * g.v.size());
  }
}

TEST_F(FixedSurfaceSamplingTest, AdaptiveMidpointsFollowTheIsoCurvesOrTheDiagonal)
{
  // A saddle z = u v: straight along every iso line, curved along the diagonal.
  SurfaceFixture saddle{"saddle", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1}};
  const nuCompactSurface s = compactSurface(saddle);
  Grid g;
  ASSERT_TRUE(zeTess::sample_surface_adaptive_midpoints(s, false, settings(zeTess::sampleAdaptiveMidPoints, 0, 0.01),
                                                        g.samples, g.u, g.v));
  // The iso lines are straight and would be content with their two ends, so further samples show
  // that the diagonal was measured. On it z = t * t, which at t = 0.5 is 0.25 against the chord's
  // 0.5, far beyond the deviation of 0.01.
  ASSERT_GT(g.u.size(), 2u);
  // The diagonal runs through equal u and v, so its parameters serve for both directions.
  EXPECT_EQ(g.u, g.v);
  EXPECT_EQ(g.u.front(), 0);
  EXPECT_EQ(g.u.back(), 1);
  EXPECT_EQ(g.samples.size(), g.u.size() * g.v.size());

  // The sphere's iso curves decide: its meridians and parallels need samples.
  const nuCompactSurface sphere = compactSurface(nurbs_test::sphere());
  // The grid still holds the saddle's lists. They have to be replaced, not added to, or the sorted
  // check below would fail where the sphere's parameters start again at the low end.
  ASSERT_TRUE(zeTess::sampleSurfaceBySampleType(sphere, false, settings(zeTess::sampleAdaptiveMidPoints, 0, 0.01),
                                                g.samples, g.u, g.v, 1e-10));
  EXPECT_GT(g.u.size(), 8u);
  EXPECT_GT(g.v.size(), 4u);
  EXPECT_TRUE(std::is_sorted(g.u.begin(), g.u.end()) && std::is_sorted(g.v.begin(), g.v.end()));
  EXPECT_EQ(g.u.back(), 4);
  EXPECT_EQ(g.v.back(), 2);
  EXPECT_EQ(g.samples.size(), g.u.size() * g.v.size());

  // Iso curves in u of the sphere: the one with the most samples wins; the
  // last v knot of a direction closed in v would be skipped.
  std::vector<zeLinear::Point> points;
  std::vector<double> params;
  EXPECT_TRUE(zeTess::isoCurveParametersU(sphere, settings(zeTess::sampleAdaptiveMidPoints, 0, 0.01), points, params));
  EXPECT_EQ(points.size(), params.size());
  // The curve with the most samples supplies the u list of the whole grid, so the count matches
  // the columns found above with the same settings.
  EXPECT_EQ(params.size(), g.u.size());
}

}  // namespace
