/*
 * Runs a facade that tessellates a compact sphere into a mesh with UVs and writes a report to the
 * output stream. The fixture keeps the surface and a capture of that output; a test builds a
 * facade from settings, calls compute and compares the mesh with the reported text. Face records
 * are made from the mesh when first asked for and then kept, so the moment of the first request
 * decides what they contain.
 */
#include "tessellator/tesselate_surface.h"

#include "captured_output.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zeTess::TesselateSurface;
using zeTess::TessellationProperties;

class TesselateSurfaceTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    surface_ = std::make_unique<zeNU::nuCompactSurface>(tessTest::compactSurface(nurbs_test::sphere()));
    // The capture starts after the surface is built, so the text holds just what the tests cause.
    // TearDown ends it first.
    output_ = std::make_unique<tessTest::CapturedOutput>();
  }
  void TearDown() override
  {
    output_.reset();
    surface_.reset();
    KernelTest::TearDown();
  }

  // Takes an int so that a test can pass a type other than the mesh type, such as 2.
  static TessellationProperties settings(int type = zeTess::tessellationMesh)
  {
    TessellationProperties p(static_cast<zeTess::tessellationType>(type));
    p.setChordalDeviation(0.01);
    return p;
  }

  std::unique_ptr<zeNU::nuCompactSurface> surface_;
  const std::string& text() const { return output_->text; }

private:
  std::unique_ptr<tessTest::CapturedOutput> output_;
};

TEST_F(TesselateSurfaceTest, OnlyMeshTessellationsComputeButAllReport)
{
  ze::Reference<TesselateSurface> facade(new TesselateSurface(*surface_, settings(2), false));
  EXPECT_FALSE(facade->compute());
  EXPECT_EQ(facade->getMesh()->numVertices(), 0);
  // Comparing the whole text shows that a refused type still gets the heading and the counts, but
  // no timing lines.
  EXPECT_EQ(text(), "\n--------------------\nTessellate surface:\n    0 vertices and 0 triangles\n");
}

TEST_F(TesselateSurfaceTest, AnEmptySurfaceIsNoSuccess)
{
  const zeNU::nuCompactSurface empty;
  ze::Reference<TesselateSurface> facade(new TesselateSurface(empty, settings(), false));
  EXPECT_FALSE(facade->compute());
  EXPECT_EQ(facade->getMesh()->numVertices(), 0);
}

TEST_F(TesselateSurfaceTest, AdaptiveComputeFillsTheMeshAndReports)
{
  ze::Reference<TesselateSurface> facade(new TesselateSurface(*surface_, settings(), false));
  ASSERT_TRUE(facade->compute());
  const zeGeom::CompactMesh& mesh = *facade->getMesh();
  EXPECT_GT(mesh.numTriangles(), 8);
  EXPECT_FALSE(mesh.getTriStrips().isEmpty());  // strips by default
  EXPECT_NE(text().find("Tessellate surface:\n"), std::string::npos);
  EXPECT_NE(text().find("    Surface tessellation elapsed time: "), std::string::npos);
  EXPECT_NE(text().find("      quad tree construction: "), std::string::npos);
  EXPECT_NE(text().find("      triangulation: "), std::string::npos);
  EXPECT_NE(text().find(" samples and "), std::string::npos);
  // Elapsed times vary between runs, so those lines are searched for by label only. The counts are
  // fixed by the mesh and must be the very end of the report.
  const std::string counts = "    " + std::to_string(mesh.numVertices()) + " vertices and " +
                             std::to_string(mesh.numTriangles()) + " triangles\n";
  EXPECT_EQ(text().substr(text().size() - counts.size()), counts);
}

TEST_F(TesselateSurfaceTest, NonAdaptiveSettingsSampleTheGridOfTheirType)
{
  // The sphere's knot values: u 0 .. 4, v 0 .. 2; the pole rows lose the
  // triangles with two pole corners.
  TessellationProperties knots = settings();
  knots.setIsAdaptive(false);
  knots.setSampleType(zeTess::samplePerSpanKnots);
  ze::Reference<TesselateSurface> facade(new TesselateSurface(*surface_, knots, false));
  ASSERT_TRUE(facade->compute());
  const zeGeom::CompactMesh& mesh = *facade->getMesh();
  // Five u values by three v values make 15 vertices.
  ASSERT_EQ(mesh.numVertices(), 15);
  // The grid has 4 * 2 = 8 quads, or 16 triangles. Both rows of quads touch a pole, so each quad
  // loses one triangle and 8 remain.
  EXPECT_EQ(mesh.numTriangles(), 8);
  for (int i = 0; i < mesh.numVertices(); ++i) {
    // Vertices run through u first, then v: vertex 7 has u = 7 % 5 = 2 and v = 7 / 5 = 1.
    EXPECT_EQ(mesh.getUVs()[i].x, static_cast<float>(i % 5)) << i;
    EXPECT_EQ(mesh.getUVs()[i].y, static_cast<float>(i / 5)) << i;
  }
  EXPECT_NE(text().find("    15 vertices and 8 triangles\n"), std::string::npos);
}

TEST_F(TesselateSurfaceTest, SurfaceDataIsCachedAndCanBeReleased)
{
  ze::Reference<TesselateSurface> facade(new TesselateSurface(*surface_, settings(), false));
  // The record is requested while the mesh is still empty, and compute does not refresh it.
  const zeTess::FaceData& early = facade->getSurfaceData();
  ASSERT_TRUE(facade->compute());
  EXPECT_EQ(&facade->getSurfaceData(), &early);  // made before compute, kept

  // A copy shares the mesh and makes a record of its own.
  ze::Reference<TesselateSurface> copy(new TesselateSurface(*facade));
  EXPECT_EQ(copy->getMesh().get(), facade->getMesh().get());
  EXPECT_NE(&copy->getSurfaceData(), &early);
  // The copy asks for its first record after compute, so that record does contain strips.
  EXPECT_FALSE(copy->getSurfaceData().triStrips.empty());

  std::unique_ptr<zeTess::FaceData> released(facade->releaseSurfaceData());
  EXPECT_EQ(released.get(), &early);
  facade.reset();  // the record stays the caller's
  // Still empty, since this record dates from before compute.
  EXPECT_TRUE(released->triStrips.empty());
}

}  // namespace
