/*
 * Exercises a facade that samples a compact spline and stores the samples as line strips in a mesh
 * it shares by reference count. The fixture builds one curve for each test; a test picks settings,
 * calls compute and reads the parameters back from the mesh's UVs through stripParams. Records for
 * callers are derived from that mesh on request, cached in the facade, and can be handed over with
 * a release. The tests also cover what survives when the facade is dropped or copied.
 */
#include "tessellator/tesselate_curve.h"

#include "tessellator/curve_sampling.h"

#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zeTess::TesselateCurve;
using zeTess::TessellationProperties;

class TesselateCurveTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    // The base set-up runs before any spline is built, and TearDown mirrors this by freeing the
    // curve before the base tears down.
    KernelTest::SetUp();
    // A quadratic of three spans on [0, 3].
    nu_spline* bs = nurbs_test::buildSpline(
        nurbs_test::makeFixture("three spans", 2, 3, 0, nurbs_test::clampedKnots(2, {1, 2}, 0, 3)));
    curve_ = std::make_unique<zeNU::nuCompactSpline>(bs);
    // The tests use curve_ after this drop, so the compact form has to stand without bs.
    nurbs_test::drop(bs);
  }
  void TearDown() override
  {
    curve_.reset();
    KernelTest::TearDown();
  }

  // The parameters of line strip s, read back from the UVs.
  static ze::vector<double> stripParams(const zeGeom::CompactMesh& mesh, int s)
  {
    const zeGeom::MeshSequence& strips = mesh.getLineStrips();
    // Strip indices lie back to back in one array, so strip s starts at the sum of the earlier
    // lengths: with two strips of 5, strip 1 starts at 5.
    std::size_t start = 0;
    for (int i = 0; i < s; ++i) start += static_cast<std::size_t>(strips.lengths[static_cast<std::size_t>(i)]);
    ze::vector<double> t;
    for (int k = 0; k < strips.lengths[static_cast<std::size_t>(s)]; ++k) {
      const int v = strips.indices[start + static_cast<std::size_t>(k)];
      EXPECT_EQ(mesh.getUVs()[v].y, 0.0f);
      t.push_back(mesh.getUVs()[v].x);
    }
    return t;
  }

  std::unique_ptr<zeNU::nuCompactSpline> curve_;
};

TEST_F(TesselateCurveTest, OnlyMeshTessellationsCompute)
{
  // Type 2 is not the mesh type. Compute refuses it, yet getMesh still returns a mesh, only an
  // empty one.
  TessellationProperties settings(static_cast<zeTess::tessellationType>(2));
  ze::Reference<TesselateCurve> facade(new TesselateCurve(*curve_, settings));
  EXPECT_FALSE(facade->compute());
  EXPECT_EQ(facade->getMesh()->numVertices(), 0);
  EXPECT_TRUE(facade->getMesh()->getLineStrips().isEmpty());
}

TEST_F(TesselateCurveTest, SchemesFollowTheSettings)
{
  ze::vector<zeLinear::Point> points;
  ze::vector<double> adaptive, knots;
  ze::vector<int> mults;
  TessellationProperties deviation(zeTess::tessellationMesh);
  deviation.setChordalDeviation(0.01);
  zeTess::tesselate_spline_adaptive(*curve_, deviation, points, adaptive, knots, mults);
  // More than four parameters keep the adaptive result apart from the four knot values 0, 1, 2, 3
  // expected below.
  ASSERT_GT(adaptive.size(), 4u);

  struct Case {
    const char* name;
    bool adaptive;
    zeTess::sampleType type;
    int samples;
    ze::vector<double> params;  // empty: the adaptive ones
  };
  // Samples per span include both ends, and neighbouring spans share one: 3 samples on 3 spans
  // give 3 * 2 + 1 = 7 parameters. Over the whole domain, 5 samples step by 3 / 4 = 0.75.
  const Case cases[] = {
      {"adaptive ignores the sample type", true, zeTess::samplePerSpan, 7, {}},
      {"type 5 samples adaptively", false, zeTess::sampleAdaptiveMidPoints, 7, {}},
      {"type 4: the knot values", false, zeTess::samplePerSpanKnots, 9, {0, 1, 2, 3}},
      {"type 3 per span", false, zeTess::samplePerSpan, 3, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
      {"type 1 over the domain", false, zeTess::sampleEntireDomain, 4, {0, 1, 2, 3}},
      {"unknown types over the domain, raised to 4", false, static_cast<zeTess::sampleType>(9), 3, {0, 1, 2, 3}},
      {"type 2: simple knots are no breaks", false, zeTess::sampleG1Segments, 5, {0, 0.75, 1.5, 2.25, 3}},
  };
  for (const Case& c : cases) {
    TessellationProperties settings(deviation);
    settings.setIsAdaptive(c.adaptive);
    settings.setSampleType(c.type);
    settings.setNumSamples(c.samples);
    TesselateCurve facade(*curve_, settings);
    ASSERT_TRUE(facade.compute()) << c.name;
    const ze::vector<double> t = stripParams(*facade.getMesh(), 0);
    const ze::vector<double>& expected = c.params.empty() ? adaptive : c.params;
    ASSERT_EQ(t.size(), expected.size()) << c.name;
    // Compared at float precision, because the parameters have passed through the UVs.
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_FLOAT_EQ(t[i], expected[i]) << c.name;
  }
}

TEST_F(TesselateCurveTest, EachComputeAddsAStripAndRecordsComeFromTheMesh)
{
  TessellationProperties settings(zeTess::tessellationMesh);
  settings.setMaxChordLength(0.5);
  ze::Reference<TesselateCurve> facade(new TesselateCurve(*curve_, settings));
  ASSERT_TRUE(facade->compute());
  ASSERT_TRUE(facade->compute());
  ze::Reference<zeGeom::CompactMesh> mesh = facade->getMesh();
  ASSERT_EQ(mesh->getLineStrips().numSequences(), 2);
  EXPECT_EQ(stripParams(*mesh, 0), stripParams(*mesh, 1));
  const int n = mesh->getLineStrips().lengths[0];
  EXPECT_EQ(mesh->numVertices(), 2 * n);
  // The second strip brings its own n vertices, stored after the first n, at equal positions.
  for (int k = 0; k < n; ++k) EXPECT_EQ(mesh->getVertices()[k], mesh->getVertices()[n + k]);

  const zeTess::CurveData& data = facade->getCurveData();
  ASSERT_EQ(data.lineStrips.size(), 2u);
  const ze::vector<double> t = stripParams(*mesh, 0);
  for (int k = 0; k < n; ++k) EXPECT_EQ(data.lineStrips[0]->vertices[k].parameter, t[k]);
  EXPECT_EQ(&facade->getCurveData(), &data) << "cached";

  // Release passes ownership to the caller, hence the unique_ptr; the address shows that the
  // cached record itself is handed over.
  std::unique_ptr<zeTess::CurveData> released(facade->releaseCurveData());
  EXPECT_EQ(released.get(), &data);
  facade = nullptr;
  EXPECT_EQ(released->lineStrips[1]->vertices.size(), static_cast<std::size_t>(n)) << "outlives the facade";
  // With the facade gone, the local reference is the one holder left.
  EXPECT_EQ(mesh->refCount(), 1) << "the mesh outlives the facade too";
}

TEST_F(TesselateCurveTest, CopiesShareTheMeshAndKeepTheirOwnRecords)
{
  TessellationProperties settings(zeTess::tessellationMesh);
  settings.setChordalDeviation(0.1);
  TesselateCurve facade(*curve_, settings);
  facade.compute();
  const zeTess::CurveData& first = facade.getCurveData();
  TesselateCurve copy(facade);
  EXPECT_EQ(copy.getMesh().get(), facade.getMesh().get());
  // The original's record exists before the copy is made, so a copied pointer would show up here
  // as an equal address.
  EXPECT_NE(&copy.getCurveData(), &first);
  EXPECT_EQ(copy.getCurveData().lineStrips.size(), 1u);
  EXPECT_EQ(copy.getCurve().getSpans(), 3);
  EXPECT_NE(&copy.getCurve(), curve_.get());
  EXPECT_TRUE(equivalent(copy, facade));
}

}  // namespace
