// Face boundaries from 3-D curves and parameter-plane curves: loops built
// on planes and across a cylinder's seam, outer and inner loops replaced
// and added with their orientation checked, faces from parameter-plane
// curves, and the trimming and re-parametrisation of face surfaces.

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/face_loops_from_curves.h"
#include "nurbs/brep/face_surface_trimming.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/space_curves_of_pcurves.h"
#include "nurbs/surfaces/iso_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;

class FaceLoopsTest : public KernelTest {};

constexpr double kTol = 1e-6;

// The square [lo, hi]^2 of the parameter plane, counter-clockwise or not.
std::vector<Vec3> uvSquare(double lo, double hi, bool ccw)
{
  std::vector<Vec3> p = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
  if (!ccw) std::swap(p[1], p[3]);
  return p;
}

nu_surface* plane4() { return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4); }

// The plane [0, 4]^2 as a face bounded by its whole domain.
nu_face* planeFace()
{
  nu_surface* srf = plane4();
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
}

void expectBox(nu_boundary* b, double lo0, double lo1, double hi0, double hi1, const std::string& what)
{
  nu_boxdel(O(b));
  const nu_mmbox* box = nu_box(O(b));
  ASSERT_NE(box, nullptr) << what;
  EXPECT_NEAR(box->min[0], lo0, 1e-9) << what;
  EXPECT_NEAR(box->min[1], lo1, 1e-9) << what;
  EXPECT_NEAR(box->max[0], hi0, 1e-9) << what;
  EXPECT_NEAR(box->max[1], hi1, 1e-9) << what;
}

void deleteRing(nu_boundary* ring)
{
  for (nu_boundary* b : members(ring)) {
    b->next = b->prev = b;
    b->owner = nullptr;
    dropObject(b);
  }
}

// A face from an outer and an inner parameter-plane curve, each given in
// either orientation: the face always ends with a counter-clockwise outer
// loop and a clockwise hole, whose pedges lie on their edges.
TEST_F(FaceLoopsTest, ParameterCurvesGivenEitherWayBecomeOuterLoopAndHole)
{
  struct Case {
    bool outerCcw, innerCcw;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
    const std::string what = std::string("outer ") + (c.outerCcw ? "ccw" : "cw") + ", inner " +
                             (c.innerCcw ? "ccw" : "cw");
    nu_curve* curves[2] = {polylineCurve(uvSquare(0.5, 3.5, c.outerCcw), 2, true),
                           polylineCurve(uvSquare(1, 2, c.innerCcw), 2, true)};
    int status = -1;
    nu_face* face = nu_face_crv_uv_arr_t(plane4(), 2, curves, kTol, kTol, 0, &status);
    ASSERT_NE(face, nullptr) << what;
    EXPECT_EQ(status, 0) << what;
    const std::vector<nu_boundary*> loops = members(face->ob);
    ASSERT_EQ(loops.size(), 2u) << what;
    EXPECT_EQ(loops[0]->btype, 0) << what;
    EXPECT_EQ(nu_get_bnd_dir(loops[0]), 1) << what;
    EXPECT_EQ(loops[1]->btype, 1) << what;
    EXPECT_EQ(nu_get_bnd_dir(loops[1]), -1) << what;
    for (nu_boundary* b : loops) EXPECT_EQ(b->owner, face) << what;
    expectBox(loops[0], 0.5, 0.5, 3.5, 3.5, what + " outer");
    expectBox(loops[1], 1, 1, 2, 2, what + " inner");
    EXPECT_LT(maxPedgeEdgeGap(face), 1e-9) << what;
    // The caller's curves are untouched.
    EXPECT_EQ(curves[0]->nbs, 4) << what;
    dropObject(face);
    for (nu_curve* crv : curves) nu_db_crv(&crv);
  }
}

// Loops from a 3-D curve on a face: a closed curve whose pcurve closes up is
// joined into a closed loop (-2); one that goes round a cylinder ends a
// period away from its start and stays unclassified (-1); so does an open
// one; a curve with gaps gives one loop per spline.
TEST_F(FaceLoopsTest, LoopsFromSpaceCurvesCloseUpOnlyWithinTheDomain)
{
  struct Case {
    std::string name;
    bool cylinder;
    std::function<nu_curve*(nu_surface*)> curve;
    int loops, btype;
  };
  const std::vector<Case> cases = {
      {"closed square on a plane", false,
       [](nu_surface*) { return polylineCurve({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, 3, true); }, 1, -2},
      {"closed square whose form is not yet known", false,
       [](nu_surface*) {
         nu_curve* c = polylineCurve({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, 3, true);
         c->form = -2;
         return c;
       },
       1, -2},
      {"open polyline on a plane", false,
       [](nu_surface*) { return polylineCurve({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}, 3, false); }, 1, -1},
      {"curve with a gap on a plane", false,
       [](nu_surface*) {
         nu_curve* a = polylineCurve({{1, 1, 0}, {2, 1, 0}}, 3, false);
         nu_curve* b = polylineCurve({{3, 3, 0}, {3, 2, 0}}, 3, false);
         nu_crv_combine(a, b);
         nu_db_crv(&b);
         nu_set_form_crv(a);
         return a;
       },
       2, -1},
      {"circle round a cylinder across its seam", true,
       [](nu_surface* srf) { return nu_crv_srf_v(1.0, srf, nullptr); }, 1, -1},
      {"closed loop on a cylinder inside its domain", true,
       [](nu_surface* srf) {
         nu_curve* uv = polylineCurve(uvSquare(1.2, 1.8, true), 2, true);
         int st = 0;
         nu_curve* c = nu_crv_srf_xyz_uv(srf, uv, kTol, &st);
         nu_db_crv(&uv);
         return c;
       },
       1, -2},
  };
  for (const Case& c : cases) {
    nu_face* face = c.cylinder ? cylinderFace() : planeFace();
    nu_curve* curve = c.curve(face->srf);
    ASSERT_NE(curve, nullptr) << c.name;
    int status = -1;
    nu_boundary* ring = nu_bnd_bseg_cof(curve, face, kTol, kTol, &status);
    ASSERT_NE(ring, nullptr) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    const std::vector<nu_boundary*> loops = members(ring);
    EXPECT_EQ(static_cast<int>(loops.size()), c.loops) << c.name;
    for (nu_boundary* b : loops) {
      EXPECT_EQ(b->btype, c.btype) << c.name;
      EXPECT_EQ(b->owner, face) << c.name;
      for (nu_tedge* te : members(b->te0)) {
        EXPECT_EQ(te->owner, b) << c.name;
        EXPECT_EQ(te->revedge, 0) << c.name;
        EXPECT_EQ(te->gcon, -1) << c.name;
        EXPECT_EQ(te->e_tol, kTol) << c.name;
      }
    }
    // The loops are not part of the face: hang them on it to measure them.
    nu_boundary* own = face->ob;
    face->ob = ring;
    EXPECT_LT(maxPedgeEdgeGap(face), 10 * kTol) << c.name;
    face->ob = own;
    deleteRing(ring);
    nu_db_crv(&curve);
    dropObject(face);
  }
}

// A curve that leaves the face's surface gives no loop: the tedges fitted
// before it are deleted, the status says why, and the face keeps its loops.
TEST_F(FaceLoopsTest, CurveOffTheSurfaceGivesNothingAndLeavesNothing)
{
  nu_face* face = planeFace();
  nu_boundary* old = face->ob;
  // Two legs on the plane, then one rising 5 above it.
  nu_curve* curve = polylineCurve({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {3, 3, 5}}, 3, false);
  int status = 0;
  EXPECT_EQ(nu_bnd_bseg_cof(curve, face, kTol, kTol, &status), nullptr);
  EXPECT_NE(status, 0);
  status = 0;
  EXPECT_EQ(nu_face_ob_new_cof(curve, face, kTol, kTol, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(nu_face_ib_new_cof(curve, face, kTol, kTol, &status), 1);
  EXPECT_EQ(face->ob, old);
  EXPECT_EQ(members(face->ob).size(), 1u);
  nu_db_crv(&curve);
  dropObject(face);
}

// Replacing the outer loop and adding holes from 3-D curves: a loop in the
// wrong orientation is answered 2 and deleted, the face unchanged; a right
// one is taken with its btype set.
TEST_F(FaceLoopsTest, OuterAndInnerLoopsFromCurvesAreCheckedForOrientation)
{
  auto square3 = [](double lo, double hi, bool ccw) { return polylineCurve(uvSquare(lo, hi, ccw), 3, true); };
  struct Case {
    std::string name;
    bool outer, ccw;
    int result, loops;
  };
  for (const Case& c : {Case{"outer given clockwise", true, false, 2, 1}, Case{"outer counter-clockwise", true, true, 0, 1},
                        Case{"hole given counter-clockwise", false, true, 2, 1},
                        Case{"hole clockwise", false, false, 0, 2}}) {
    nu_face* face = planeFace();
    nu_boundary* old = face->ob;
    nu_curve* curve = square3(1, 3, c.ccw);
    int status = -1;
    const int r = c.outer ? nu_face_ob_new_cof(curve, face, kTol, kTol, &status)
                          : nu_face_ib_new_cof(curve, face, kTol, kTol, &status);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    const std::vector<nu_boundary*> loops = members(face->ob);
    EXPECT_EQ(static_cast<int>(loops.size()), c.loops) << c.name;
    if (c.result != 0 || !c.outer) {
      EXPECT_EQ(face->ob, old) << c.name;
    }
    if (c.result == 0) {
      nu_boundary* made = c.outer ? face->ob : face->ob->prev;
      EXPECT_EQ(made->btype, c.outer ? 0 : 1) << c.name;
      EXPECT_EQ(made->owner, face) << c.name;
      expectBox(made, 1, 1, 3, 3, c.name);
    }
    EXPECT_LT(maxPedgeEdgeGap(face), 10 * kTol) << c.name;
    nu_db_crv(&curve);
    dropObject(face);
  }
  // A face without boundaries takes no hole.
  nu_face* bare = nu_bld_face(nullptr, nullptr, nullptr, plane4(), 0, 0, nullptr);
  nu_curve* curve = square3(1, 3, false);
  int status = 0;
  EXPECT_EQ(nu_face_ib_new_cof(curve, bare, kTol, kTol, &status), 3);
  EXPECT_EQ(nu_face_ib_bseg(bare, nullptr), 3);
  nu_db_crv(&curve);
  dropObject(bare);
}

// A face whose outer loop shares an edge with a neighbouring face keeps it:
// a new outer loop and the natural boundary are both refused, nothing
// changed. A face with its own outer loop gets the natural boundary, its
// hole kept.
TEST_F(FaceLoopsTest, SharedOuterLoopIsNeverReplaced)
{
  nu_shell* shell = twoFaceShell();
  nu_face* face = shell->face;
  nu_boundary* old = face->ob;
  nu_boundary* offered = polygonBoundary(face->srf, {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}}, -1);
  EXPECT_EQ(nu_face_ob_bseg(face, offered), 1);
  EXPECT_EQ(face->ob, old);
  EXPECT_EQ(offered->btype, -1);
  int status = 0;
  nu_face_ob_del(face, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(face->ob, old);
  dropObject(offered);
  dropObject(shell);

  nu_face* holed = faceWithHole();
  nu_boundary* hole = holed->ob->next;
  nu_face_ob_del(holed, &status);
  EXPECT_EQ(status, 0);
  const std::vector<nu_boundary*> loops = members(holed->ob);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[1], hole);
  EXPECT_EQ(loops[0]->btype, 0);
  EXPECT_EQ(loops[0]->owner, holed);
  EXPECT_EQ(members(loops[0]->te0).size(), 4u);
  for (nu_tedge* te : members(loops[0]->te0)) EXPECT_NE(nu_edge_of_te(te), nullptr);
  expectBox(loops[0], 0, 0, 4, 4, "natural boundary");
  EXPECT_LT(maxPedgeEdgeGap(holed), 1e-12);
  dropObject(holed);

  nu_face* loose = faceWithHole();
  nu_boundary* outer = loose->ob;
  outer->owner = nullptr;
  nu_face_ob_del(loose, &status);
  EXPECT_EQ(status, 1);
  outer->owner = loose;
  dropObject(loose);
}

// A loop whose orientation cannot be decided is refused as invalid, never
// taken for a clockwise loop: the face keeps its loops.
TEST_F(FaceLoopsTest, UndecidedOrientationIsRefusedNotReadAsClockwise)
{
  // A loop without tedges has no orientation: the query answers 1 with its
  // status set, and both placements refuse the loop instead of reading that
  // 1 as clockwise.
  nu_face* face = planeFace();
  nu_boundary* old = face->ob;
  nu_boundary* loop = nu_bld_bnd(nullptr, nullptr, nullptr, -1, nullptr);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(nu_face_ob_bseg(face, loop), 1);
  EXPECT_EQ(nu_face_ib_bseg(face, loop), 1);
  EXPECT_EQ(face->ob, old);
  EXPECT_EQ(members(face->ob).size(), 1u);
  dropObject(loop);
  dropObject(face);
}

// A loop from a 3-D curve and its (u, v) curve cut spline for spline; curves
// that do not cut alike give nothing.
TEST_F(FaceLoopsTest, MatchingCurvesAreCutSplineForSpline)
{
  nu_face* face = planeFace();
  nu_curve* c2 = polylineCurve(uvSquare(1, 3, true), 2, true);
  nu_curve* c3 = polylineCurve(uvSquare(1, 3, true), 3, true);
  int failed = 1;
  nu_boundary* loop = nu_bnd_crv_pcrv(face, c3, c2, kTol, 2 * kTol, &failed);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(loop->btype, 0);
  EXPECT_EQ(loop->owner, face);
  ASSERT_EQ(members(loop->te0).size(), 4u);
  for (nu_tedge* te : members(loop->te0)) {
    EXPECT_EQ(te->pe_tol, 2 * kTol);
    EXPECT_EQ(te->mono, 1);
  }
  nu_boundary* own = face->ob;
  face->ob = loop;
  EXPECT_LT(maxPedgeEdgeGap(face), 1e-12);
  face->ob = own;
  dropObject(loop);

  // A 3-D curve ending where the (u, v) curve's second spline ends.
  nu_curve* short3 = polylineCurve({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}, 3, false);
  failed = 0;
  EXPECT_EQ(nu_bnd_crv_pcrv(face, short3, c2, kTol, kTol, &failed), nullptr);
  EXPECT_EQ(failed, 1);
  failed = 0;
  EXPECT_EQ(nu_bnd_crv_pcrv(face, nullptr, c2, kTol, kTol, &failed), nullptr);
  EXPECT_EQ(failed, 1);
  nu_db_crv(&short3);
  nu_db_crv(&c2);
  nu_db_crv(&c3);
  dropObject(face);
}

}  // namespace
