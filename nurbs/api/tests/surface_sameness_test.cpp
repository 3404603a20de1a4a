/*
 * Checks when two surfaces or two face rings count as the same, and that circles swept along a
 * rail come back as faces. The comparison tests start from a copy that must give 1, then change
 * one thing and expect 0. After a control point is edited the object's box is deleted, since a
 * stored one would still describe the old points.
 */
#include "nurbs/api/surface_sameness.h"

#include "nurbs/api/delete_helpers.h"
#include "nurbs/api/rail_sweeps.h"
#include "nurbs/brep/face_copy.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class SurfaceSameness : public KernelTest {};

nu_surface* copyOf(nu_surface* s) { return reinterpret_cast<nu_surface*>(nu_copy(O(s))); }

TEST_F(SurfaceSameness, SurfacesCompareControlPointsKnotsAndBoxes)
{
  nu_surface* s = buildSurface(makeSurface("patch", 3, 2, 3, 1, clamped(3, {0.5}, 0, 1), clamped(2, {}, 0, 1)));
  nu_surface* same = copyOf(s);
  nu_surface* moved = copyOf(s);
  // The second control point each way rises by 2e-6, twice the default distance tolerance of 1e-6,
  // so a change barely above it must be noticed.
  moved->node0->unext->vnext->Pw[2] += 2e-6;
  nu_boxdel(O(moved));
  // This copy keeps its control points, so only the knots can tell it apart from s: 0.5 becomes
  // 0.50001.
  nu_surface* knot = copyOf(s);
  *knot->node0->unext->u += 1e-5;  // the interior u knot
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), O(s)), 1);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), O(same)), 1);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), O(moved)), 0);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), O(knot)), 0);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), nullptr), 0);
  nu_shell* box = unitBoxShell();
  EXPECT_EQ(NUI_areSurfacesTheSame(O(s), O(box->face)), 0);
  dropObject(box);
  for (nu_surface* x : {s, same, moved, knot}) drop(x);
}

TEST_F(SurfaceSameness, FaceRingsCompareFaceByFaceWithoutTurningEitherRing)
{
  nu_shell* a = unitBoxShell();
  nu_shell* b = nu_sh_copy(a);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(a->face), O(b->face)), 1);

  // A boundary of B listed from another tedge: still the same, and B's
  // boundary still starts where it did.
  nu_boundary* bnd = b->face->next->ob;
  bnd->te0 = bnd->te0->next->next;
  nu_tedge* first = bnd->te0;
  EXPECT_EQ(NUI_areSurfacesTheSame(O(a->face), O(b->face)), 1);
  EXPECT_EQ(bnd->te0, first);

  // A ring of one face against the whole ring: the counts differ.
  nu_face* lone = nu_face_copy(a->face, 1);
  // Asked both ways round, since either argument may be the ring that runs out first.
  EXPECT_EQ(NUI_areSurfacesTheSame(O(lone), O(a->face)), 0);
  EXPECT_EQ(NUI_areSurfacesTheSame(O(a->face), O(lone)), 0);

  // A surface of a later face moved: not the same.
  nu_surface* later = b->face->next->next->srf;
  later->node0->Pw[0] += 1e-3;
  nu_boxdel(O(later));
  EXPECT_EQ(NUI_areSurfacesTheSame(O(a->face), O(b->face)), 0);

  // A flipped face differs.
  later->node0->Pw[0] -= 1e-3;
  nu_boxdel(O(later));
  // The moved point is back within rounding, so the toggled flag alone has to make the verdict 0.
  b->face->next->flipnorm ^= 1;
  EXPECT_EQ(NUI_areSurfacesTheSame(O(a->face), O(b->face)), 0);

  dropObject(lone);
  dropObject(a);
  dropObject(b);
}

// The lone spline of a one-spline curve, the curve record dropped.
nu_spline* splineOf(nu_curve* c)
{
  nu_spline* bs = c->bs0;
  NUI_deleteCurveNotBs(&c);
  return bs;
}

nu_spline* circleSpline(double radius, double h)
{
  // Corner points carry the weight cos 45 degrees, which makes each quadratic piece an exact
  // quarter circle. Positions are stored unmultiplied: halfway along the first arc of a unit
  // circle, x = (1 + 2w) / (2 + 2w) = 0.7071.
  const double w = std::sqrt(0.5);
  const double pts[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                            {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<double> P;
  for (const auto& p : pts) P.insert(P.end(), {radius * p[0], radius * p[1], h, p[2]});
  // End knots appear twice, not three times, so nine quadratic points need 9 + 2 - 1 = 10 values.
  // The quarter arcs meet at the double interior knots.
  const double K[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  nu_spline* bs = nu_bs_data(3, 0, 2, 7, 0, 1, P.data(), K);
  nu_set_form_bs(bs);
  return bs;
}

TEST_F(SurfaceSameness, ShapesSweptAlongARailComeBackAsAListOfFaces)
{
  nu_spline* rail = splineOf(polylineCurve({{1, 0, 0}, {1, 0, 4}}, 3, false));
  std::vector<nu_spline*> shapes{circleSpline(1, 0), circleSpline(1, 4)};
  nu_list* faces = nullptr;
  ASSERT_EQ(NUI_sweepShapesAlongRails(rail, nullptr, 2, shapes.data(), &faces), 0);
  ASSERT_NE(faces, nullptr);
  EXPECT_GE(faces->length, 1);
  for (int k = 0; k < faces->length; ++k)
    EXPECT_EQ(*reinterpret_cast<int*>(nu_ob_list(faces)), static_cast<int>(NU_FACE_ID));
  dropObject(faces);

  // Nothing usable to sweep, or nowhere to put it.
  std::vector<nu_spline*> none{nullptr, nullptr};
  EXPECT_EQ(NUI_sweepShapesAlongRails(rail, nullptr, 2, none.data(), &faces), -5);
  EXPECT_EQ(faces, nullptr);
  EXPECT_EQ(NUI_sweepShapesAlongRails(rail, nullptr, 2, shapes.data(), nullptr), -1);
  // The sweep does not take over its inputs: rail and shapes were used again after the successful
  // call and are released here.
  for (nu_spline* s : shapes) dropObject(s);
  dropObject(rail);
}

}  // namespace
