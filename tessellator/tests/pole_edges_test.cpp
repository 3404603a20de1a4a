/*
 * Checks which tedges isPoleEdge accepts. A table of one-edge faces varies the surface, the 3-D
 * edge and the pcurve of a tedge without a twin; a shell of two faces then supplies tedges with
 * twins, which must be refused.
 */
#include "tessellator/pole_edges.h"

#include "nurbs/core/generic.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "tessellator/tests/shell_edge_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using nurbs_test::buildSpline;
using nurbs_test::curveOf;

class PoleEdges : public nurbs_test::KernelTest {};

using tessTest::anyEdge;
using tessTest::oneEdgeFace;
using tessTest::uvLine;
nu_surface* cone() { return tessTest::coneSurface(); }
nu_surface* plane() { return tessTest::unitPlane(); }

TEST_F(PoleEdges, ClassifiesTedgesByTwinEdgeSurfaceAndPcurve)
{
  // The faces come from functions, so each one is built inside the loop and dropped before the
  // next.
  struct Case {
    const char* name;
    nu_face* (*make)();
    bool pole;
  } cases[] = {
      {"no 3-D edge on a plane", [] { return oneEdgeFace(plane(), uvLine(0, 0, 1, 0), nullptr); }, true},
      {"plane without pole flags", [] { return oneEdgeFace(plane(), uvLine(0, 0, 1, 0), anyEdge()); }, false},
      {"along the apex", [] { return oneEdgeFace(cone(), uvLine(0, 0, 4, 0), anyEdge()); }, true},
      {"from the apex up the side", [] { return oneEdgeFace(cone(), uvLine(0, 0, 0, 1), anyEdge()); }, false},
      {"across the cone", [] { return oneEdgeFace(cone(), uvLine(0, 0.5, 4, 0.5), anyEdge()); }, false},
      {"apex pcurve of two splines",
       [] {
         nu_ob* two = O(curveOf({nurbs_test::segment(0, 0, 2, 0, 0, 1), nurbs_test::segment(2, 0, 4, 0, 1, 2)}));
         return oneEdgeFace(cone(), two, anyEdge());
       },
       false},
      {"apex pcurve of two quadratic spans",
       [] {
         // All control points lie on v = 0, so the pcurve does run along the apex; it is refused
         // because the inner knot 1 splits it into two spans.
         nu_ob* q = O(curveOf({buildSpline({"q", 2, 2, 0, {0, 0, 1, 2, 2}, {0, 0, 1, 0, 3, 0, 4, 0}})}));
         return oneEdgeFace(cone(), q, anyEdge());
       },
       false},
      {"apex pcurve of one quadratic span",
       [] {
         // The same line without an inner knot is one span and is accepted, so the degree alone
         // does not rule a pcurve out.
         nu_ob* q = O(curveOf({buildSpline({"q", 2, 2, 0, {0, 0, 1, 1}, {0, 0, 2, 0, 4, 0}})}));
         return oneEdgeFace(cone(), q, anyEdge());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_face* face = c.make();
    EXPECT_EQ(zeTess::isPoleEdge(face->ob->te0), c.pole);
    nurbs_test::dropObject(face);
  }
}

TEST_F(PoleEdges, ATwinnedTedgeIsNeverAPole)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  int twins = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(shell)) {
    if (!te->twin) continue;
    ++twins;
    // Even without its own 3-D edge (the twin holds it).
    EXPECT_FALSE(zeTess::isPoleEdge(te));
  }
  // Without this, a shell that had no twins would pass with nothing checked.
  EXPECT_GT(twins, 0);
  EXPECT_FALSE(zeTess::isPoleEdge(nullptr));
  nurbs_test::dropObject(shell);
}

}  // namespace
