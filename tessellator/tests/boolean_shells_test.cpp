// The shells Booleans of curved solids make, tessellated: closed results
// mesh watertight, and the mesh bounds the solid's volume. Poles on the
// intersection are among them: the union of a box and a ball whose pole
// lies on a box edge (the ball's face there is one loop notched at the
// pole, not a hole touching it), and a cylinder united with a ball whose
// poles lie on its end (both ends of each pole edge are one vertex). (Not
// yet here: the intersection of two crossing cylinders of one radius; see
// the kernel's limits in the README.)
#include "tessellator/tesselate_shell.h"

#include "nurbs/api/high_level_booleans.h"
#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "testing/solid_fixtures.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_mesh_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zeTess::TesselateShell;
using BooleanFn = int (*)(nu_ob*, nu_ob*, nu_ob**);

class BooleanShellsTest : public tessTest::CapturedKernelTest {};

// The volume the meshes bound: the divergence sum over their triangles.
double meshVolume(const std::vector<const zeGeom::CompactMesh*>& meshes)
{
  double v = 0;
  for (const zeGeom::CompactMesh* m : meshes)
    for (int t = 0; t < m->numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = m->getTriangle(t);
      const zeLinear::Point a = tessTest::vertexOf(*m, tri[0]), b = tessTest::vertexOf(*m, tri[1]),
                            c = tessTest::vertexOf(*m, tri[2]);
      v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6;
    }
  return v;
}

TEST_F(BooleanShellsTest, ResultsOfCurvedSolidsMeshWatertight)
{
  using nurbs_test::Point;
  struct Case {
    std::string what;
    std::function<nu_ob*()> A, B;
    BooleanFn fn;
    double volume;
  };
  const double ball = 4 * M_PI / 3, lens = 5 * M_PI / 12;
  auto box = [] { return O(nurbs_test::boxShell({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})); };
  const double steinmetz = 16.0 / 3;
  // The common volume of a ball of radius 1 centred on the surface of a
  // cylinder of radius 1, by quadrature of the ball's chords inside it.
  const double ballOnCylinder = 1.6928707;
  auto upright = [] { return nurbs_test::cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); };
  auto across = [] { return nurbs_test::cylinderSolid({-2, 0, 0}, {2, 0, 0}, 1); };
  // The same pair turned about z by 30 degrees, and turned about (1, 2, 3)
  // by 0.7: the seams lie elsewhere on the intersection loops.
  auto aslant = [] {
    const double c = std::sqrt(3.0) / 2;
    return nurbs_test::cylinderSolid({-2 * c, -1, 0}, {2 * c, 1, 0}, 1);
  };
  auto turn = [](Point p) {
    const double n = std::sqrt(14.0), a[3] = {1 / n, 2 / n, 3 / n}, c = std::cos(0.7), s = std::sin(0.7);
    const double d = a[0] * p[0] + a[1] * p[1] + a[2] * p[2];
    const double x[3] = {a[1] * p[2] - a[2] * p[1], a[2] * p[0] - a[0] * p[2], a[0] * p[1] - a[1] * p[0]};
    Point q;
    for (int k = 0; k < 3; ++k) q[k] = p[k] * c + x[k] * s + a[k] * d * (1 - c);
    return q;
  };
  auto turnedUpright = [turn] { return nurbs_test::cylinderSolid(turn({0, 0, -2}), turn({0, 0, 2}), 1); };
  auto turnedAcross = [turn] { return nurbs_test::cylinderSolid(turn({-2, 0, 0}), turn({2, 0, 0}), 1); };
  // The torus of radii 3 and 1 cut by boxes of planes across and through
  // its axis: its part above z = 0.3, and the torus less its quarter above.
  auto torus = [] { return nurbs_test::torusSolid({0, 0, 0}, 3, 1); };
  const double h = 0.3, torusAbove = 2 * M_PI * 3 * (std::acos(h) - h * std::sqrt(1 - h * h));
  const std::vector<Case> cases = {
      {"box and a ball at its corner, union", box, [] { return nurbs_test::sphereSolid({1, 1, 1}, 0.5); },
       Nu_bool_union, 1 + 7 * ball / 64},
      {"box less a ball at its corner", box, [] { return nurbs_test::sphereSolid({1, 1, 1}, 0.5); },
       Nu_bool_difference, 1 - ball / 64},
      // The ball's seam meridian in a box face: moved off it by the Boolean.
      {"box and a turned ball at its corner, its seam in a box face, union", box,
       [] { return nurbs_test::turnedSphereSolid({1, 1, 1}, 0.5, {0.6, 0, 0.8}, {0, 1, 0}); }, Nu_bool_union,
       1 + 7 * ball / 64},
      {"box less a ball at another corner, its seam in a box face", box,
       [] { return nurbs_test::sphereSolid({0, 1, 0}, 0.5); }, Nu_bool_difference, 1 - ball / 64},
      {"balls 1 apart, union", [] { return nurbs_test::sphereSolid({0, 0, 0}, 1); },
       [] { return nurbs_test::sphereSolid({1, 0, 0}, 1); }, Nu_bool_union, 2 * ball - lens},
      {"balls 1 apart, intersection", [] { return nurbs_test::sphereSolid({0, 0, 0}, 1); },
       [] { return nurbs_test::sphereSolid({1, 0, 0}, 1); }, Nu_bool_intersection, lens},
      {"cylinders crossing, union", upright, across, Nu_bool_union, 8 * M_PI - steinmetz},
      {"cylinders crossing, difference", upright, across, Nu_bool_difference, 4 * M_PI - steinmetz},
      {"cylinders crossing, intersection", upright, across, Nu_bool_intersection, steinmetz},
      {"cylinders crossing, other way round, difference", across, upright, Nu_bool_difference, 4 * M_PI - steinmetz},
      {"cylinders crossing aslant, union", upright, aslant, Nu_bool_union, 8 * M_PI - steinmetz},
      {"cylinders crossing aslant, intersection", upright, aslant, Nu_bool_intersection, steinmetz},
      {"cylinders crossing aslant, difference", upright, aslant, Nu_bool_difference, 4 * M_PI - steinmetz},
      {"cylinders crossing turned, union", turnedUpright, turnedAcross, Nu_bool_union, 8 * M_PI - steinmetz},
      {"cylinders crossing turned, intersection", turnedUpright, turnedAcross, Nu_bool_intersection, steinmetz},
      {"cylinders crossing turned, difference", turnedUpright, turnedAcross, Nu_bool_difference, 4 * M_PI - steinmetz},
      {"torus and a slab of planes, intersection", torus,
       [] { return O(nurbs_test::planeBoxShell({-5, -5, 0.3}, {10, 0, 0}, {0, 10, 0}, {0, 0, 5})); },
       Nu_bool_intersection, torusAbove},
      {"torus less a box of planes over a quarter of it", torus,
       [] { return O(nurbs_test::planeBoxShell({0, 0, 0.3}, {5, 0, 0}, {0, 5, 0}, {0, 0, 5})); },
       Nu_bool_difference, 6 * M_PI * M_PI - torusAbove / 4},
      {"cylinder and a ball on its end, union", upright, [] { return nurbs_test::sphereSolid({0, 0, 2}, 0.7); },
       Nu_bool_union, 4 * M_PI + 2 * M_PI / 3 * 0.343},
      {"cylinder and a ball on its seam line, union", upright, [] { return nurbs_test::sphereSolid({1, 0, 0}, 1); },
       Nu_bool_union, 4 * M_PI + ball - ballOnCylinder},
      {"cylinder and a ball on its seam line, intersection", upright,
       [] { return nurbs_test::sphereSolid({1, 0, 0}, 1); }, Nu_bool_intersection, ballOnCylinder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nu_ob* A = c.A();
    nu_ob* B = c.B();
    nu_ob* result = nullptr;
    ASSERT_EQ(c.fn(A, B, &result), 0) << c.what;
    nu_shell* shell = reinterpret_cast<nu_shell*>(result);
    {
      ze::Reference<zeTess::TessellationProperties> s(new zeTess::TessellationProperties(zeTess::tessellationMesh));
      s->setChordalDeviation(0.001);
      s->setNormalTolerance(10);
      TesselateShell facade(shell, *s);
      ASSERT_TRUE(facade.compute()) << c.what;
      std::vector<const zeGeom::CompactMesh*> meshes;
      for (int i = 0; i < facade.getNumFaces(); ++i) meshes.push_back(facade.getMesh(i, false).get());
      for (const zeGeom::CompactMesh* m : meshes) EXPECT_GT(m->numTriangles(), 0) << c.what;
      const auto border = tessTest::borderEdges(meshes);
      EXPECT_TRUE(border.empty()) << c.what << ": " << border.size() << " border edges";
      EXPECT_NEAR(meshVolume(meshes), c.volume, 0.01 * c.volume) << c.what;
    }
    nu_delete(&result);
    nu_delete(&A);
    nu_delete(&B);
  }
}

}  // namespace
