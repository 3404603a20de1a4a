// The solids of IGES files other systems wrote, read by the kernel's
// reader, stitched into shells and tessellated by the shell tessellation:
// the meshes weld watertight, reach the solid's box and come to its area.

#include "testing/iges_real_files.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/parts.h"
#include "tessellator/tesselate_shell.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

using nurbs_test::RealIgesFile;

class IgesRealShells : public tessTest::CapturedKernelTest, public ::testing::WithParamInterface<RealIgesFile> {
protected:
  void TearDown() override
  {
    if (shell_) {
      nu_ob* drop = O(shell_);
      nu_delete(&drop);
    }
    nu_delete(&result_);
    tessTest::CapturedKernelTest::TearDown();
  }
  nu_ob* result_ = nullptr;
  nu_shell* shell_ = nullptr;
};

TEST_P(IgesRealShells, TessellateWatertightOverTheSolid)
{
  const RealIgesFile& f = GetParam();
  const double deviation = 0.01;
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setChordalDeviation(deviation);
  settings.setNormalTolerance(15);
  int count = 0;
  result_ = nurbs_test::readRealIges(f.name, &count);
  shell_ = nurbs_test::stitchedShell(nurbs_test::facesRead(result_), 1e-3);
  ASSERT_NE(shell_, nullptr);
  zeTess::TesselateShell tess(shell_, settings);
  ASSERT_TRUE(tess.compute());
  ASSERT_EQ(tess.getNumFaces(), static_cast<int>(f.faceAreas.size()));
  std::vector<const zeGeom::CompactMesh*> meshes;
  double area = 0;
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (int i = 0; i < tess.getNumFaces(); ++i) {
    const zeGeom::CompactMesh* m = tess.getMesh(i, false).get();
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->numTriangles(), 0) << "face " << i;
    meshes.push_back(m);
    area += tessTest::meshArea(*m);
    for (int v = 0; v < m->numVertices(); ++v) {
      const zeLinear::Point p = tessTest::vertexOf(*m, v);
      const double xyz[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], xyz[k]);
        high[k] = std::max(high[k], xyz[k]);
      }
    }
  }
  if (f.closed) tessTest::expectWatertight(meshes);
  // Mesh points lie on the faces: inside the solid's box, and reaching it
  // within the deviation.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], f.low[k], 2 * deviation) << "axis " << k;
    EXPECT_NEAR(high[k], f.high[k], 2 * deviation) << "axis " << k;
  }
  // Flat triangles between points of the faces: within a per cent of the
  // exact area at this deviation (above it as well as below on a saddle).
  const double exact = std::accumulate(f.faceAreas.begin(), f.faceAreas.end(), 0.0);
  EXPECT_NEAR(area, exact, 0.01 * exact);
}

// A torus patch (HarmonyWare's OCC26138_Torus.igs) trimmed across its
// surface's seam, read as a user reads it (result check on): meshed whole,
// its mesh comes to Open CASCADE's area of the face, 53102.3941.
class IgesTorusAcrossSeam : public tessTest::CapturedKernelTest {
protected:
  void TearDown() override
  {
    if (shell_) {
      nu_ob* drop = O(shell_);
      nu_delete(&drop);
    }
    nu_delete(&result_);
    tessTest::CapturedKernelTest::TearDown();
  }
  nu_ob* result_ = nullptr;
  nu_shell* shell_ = nullptr;
};

TEST_F(IgesTorusAcrossSeam, MeshCoversTheWholeFace)
{
  int count = 0;
  result_ = nurbs_test::readRealIges("OCC26138_Torus.igs", &count);
  const std::vector<nu_face*> faces = nurbs_test::facesRead(result_);
  ASSERT_EQ(faces.size(), 1u);
  shell_ = nurbs_test::stitchedShell(faces, 1e-3);
  ASSERT_NE(shell_, nullptr);
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setChordalDeviation(0.01);
  settings.setNormalTolerance(15);
  zeTess::TesselateShell tess(shell_, settings);
  ASSERT_TRUE(tess.compute());
  ASSERT_EQ(tess.getNumFaces(), 1);
  const zeGeom::CompactMesh* m = tess.getMesh(0, false).get();
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(tessTest::meshArea(*m), 53102.3941, 5e-3 * 53102.3941);
}

std::string fileName(const ::testing::TestParamInfo<RealIgesFile>& info)
{
  return nurbs_test::realIgesTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Files, IgesRealShells, ::testing::ValuesIn(nurbs_test::realIgesFiles()), fileName);

}  // namespace
