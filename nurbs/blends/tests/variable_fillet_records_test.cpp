// Variable-fillet records: list building and destruction with shared side
// objects, the spine and radius at a parameter (inside and beyond the
// domains), side orientation of faces and surfaces, and face membership.

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

// Exercises the record builders, destructors and lookups on small hand-made lists whose expected
// values can be worked out on paper. The records form circular doubly linked lists, so the tests
// watch the links and the head pointer as records come and go. Lookup tests share a two-piece
// spine and read position, tangent and radius from it or from simple linear laws. Ownership
// matters throughout: loops free the curves they hold, while side objects go with them only when
// the delete flag is 1. The kernel fixture then checks that the books balance.
class VariableFilletRecordsTest : public KernelTest {};

nu_face* unitFace() { return faceOn(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }

// The quadratic spine piece through control points a, b, c over [t0, t1].
nu_curve* arc3(Vec3 a, Vec3 b, Vec3 c, double t0, double t1)
{
  // Three control points at degree 2 make a single Bezier span, so the shape depends on the points
  // alone and the next call just stretches its parameter linearly onto [t0, t1].
  nu_curve* crv = nu_crv_bs(clampedSpline(2, {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}}, 3));
  nu_crv_chv_ln(crv, t0, t1);
  return crv;
}

// Walks the ring once from head, checking each back link, and stops on returning to head; a null
// head gives an empty vector.
std::vector<wq_vfi_ve*> listOf(wq_vfi_ve* head)
{
  std::vector<wq_vfi_ve*> out;
  for (wq_vfi_ve* v = head; v;) {
    out.push_back(v);
    EXPECT_EQ(v->next->prev, v);
    v = v->next;
    if (v == head) break;
  }
  return out;
}

TEST_F(VariableFilletRecordsTest, BuildersInsertAfterTheGivenRecord)
{
  wq_vfi_ve* a = wq_vfi_ve_bld(nullptr, nullptr, nullptr, 1, 1, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->next, a);
  EXPECT_EQ(a->prev, a);
  wq_vfi_ve* c = wq_vfi_ve_bld(a, nullptr, nullptr, 1, 1, nullptr, nullptr, nullptr);
  // Inserted directly after a, so it lands in front of c, which was added earlier: the order
  // becomes a, b, c.
  wq_vfi_ve* b = wq_vfi_ve_bld(a, nullptr, nullptr, 1, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(listOf(a), (std::vector<wq_vfi_ve*>{a, b, c}));

  wq_vfi_ve* head = a;
  // A second pointer to the record is needed because the call nulls this one and moves head on to
  // the next record.
  wq_vfi_ve* gone = a;
  wq_vfi_db_ve(&head, &gone, 0);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(head, b);
  EXPECT_EQ(listOf(head), (std::vector<wq_vfi_ve*>{b, c}));
  gone = c;
  wq_vfi_db_ve(&head, &gone, 0);
  EXPECT_EQ(listOf(head), (std::vector<wq_vfi_ve*>{b}));
  gone = b;
  wq_vfi_db_ve(&head, &gone, 0);
  EXPECT_EQ(head, nullptr);
  wq_vfi_db_ve(&head, &gone, 0);  // a null record does nothing
}

TEST_F(VariableFilletRecordsTest, LoopDestroysEverySharedObjectOnce)
{
  nu_face* f1 = unitFace();
  nu_face* f2 = unitFace();
  nu_face* f3 = unitFace();
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(f1), O(f2), 1, 1, line3({0, 0, 0}, {1, 0, 0}, 0, 1), nullptr, nullptr);
  // The sharing takes several forms: f2 changes from side b to side a, f3 sits on both sides of
  // one record, and f1 returns in the last record. Freeing per record or per side would release
  // them more than once.
  wq_vfi_ve* v = wq_vfi_ve_bld(head, O(f2), O(f3), 1, 1, line3({1, 0, 0}, {2, 0, 0}, 1, 2), nullptr, nullptr);
  v = wq_vfi_ve_bld(v, O(f3), O(f3), 1, 1, line3({2, 0, 0}, {3, 0, 0}, 2, 3), line3({0, 0, 0}, {1, 0, 0}, 2, 3),
                    nullptr);
  wq_vfi_ve_bld(v, O(f1), O(f3), 1, 1, line3({3, 0, 0}, {4, 0, 0}, 3, 4), nullptr, nullptr);
  wq_vfi_db_ve_loop(&head, 1);
  EXPECT_EQ(head, nullptr);
  // The fixture checks that nothing is left and nothing was released twice.
}

TEST_F(VariableFilletRecordsTest, LoopWithoutDeletingKeepsTheObjects)
{
  nu_face* f = unitFace();
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(f), O(f), 1, 1, line3({0, 0, 0}, {1, 0, 0}, 0, 1), nullptr, nullptr);
  wq_vfi_ve_bld(head, O(f), O(f), 1, 1, line3({1, 0, 0}, {2, 0, 0}, 1, 2), nullptr, nullptr);
  // Flag 0 spares the side objects but still frees the spines, which the test no longer holds. The
  // face must remain valid and be dropped by the test itself.
  wq_vfi_db_ve_loop(&head, 0);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(nu_check(O(f)), 0);
  dropObject(f);
}

TEST_F(VariableFilletRecordsTest, RailsAndSectionsFreeWhatTheyOwn)
{
  // The temporary arrays behind data() live until the end of this full statement, long enough for
  // the line to be built from them.
  wq_vfi_rail_rec* rails = wq_vfi_rail_bld(nullptr, nullptr, line3({0, 0, 0}, {1, 0, 0}, 0, 1),
                                           nu_crv_line_t2pt(0, 1, std::array<double, 2>{0, 0}.data(),
                                                            std::array<double, 2>{1, 0}.data(), 2),
                                           1);
  // A rail may lack its pcurve; the loop destructor has to cope with the null.
  wq_vfi_rail_bld(rails, nullptr, line3({1, 0, 0}, {2, 0, 0}, 1, 2), nullptr, 0);
  wq_vfi_db_rail_loop(&rails);
  EXPECT_EQ(rails, nullptr);

  const double uv[2] = {0.25, 0.5}, c[3] = {1, 2, 3};
  wq_vfi_xse* head = wq_vfi_bld_xse(nullptr, 0.5, 2, nullptr, nullptr, -1, 1, uv, uv, c, c, c, uv, uv, c, c);
  // These two fields are not builder arguments. Setting them to 7 shows which copy carries them:
  // building from a section leaves them at zero, copying values brings them over.
  head->dr = 7;
  head->dcenter[1] = 7;
  wq_vfi_xse* copy = wq_vfi_bld_xse_from_xse(head, head);
  ASSERT_TRUE(copy);
  EXPECT_EQ(head->next, copy);
  EXPECT_EQ(copy->u, 0.5);
  EXPECT_EQ(copy->side_a, -1);
  EXPECT_EQ(copy->center[2], 3);
  EXPECT_EQ(copy->duv_b[0], 0.25);
  EXPECT_EQ(copy->dr, 0);
  EXPECT_EQ(copy->dcenter[1], 0);
  wq_vfi_xse_copy_values(copy, head);
  EXPECT_EQ(copy->dr, 7);
  // The links must survive the value copy. In this ring of two, taking over head's next would make
  // the copy point to itself.
  EXPECT_EQ(copy->next, head);
  wq_vfi_db_xse_loop(&head);
  EXPECT_EQ(head, nullptr);
}

// Two spine pieces: a quadratic over [0, 1] and a line over [1, 2].
struct TwoPieceSpine {
  // The pieces join at (1, 1, 0) with the same derivative (0, 2, 0), but the second derivative
  // jumps there from (-2, 2, 0) to zero, so it reveals which formula was used at the joint.
  wq_vfi_ve* head;
  TwoPieceSpine()
  {
    head = wq_vfi_ve_bld(nullptr, nullptr, nullptr, 1, 1, arc3({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0, 1), nullptr,
                         nullptr);
    wq_vfi_ve_bld(head, nullptr, nullptr, 1, 1, line3({1, 1, 0}, {1, 3, 0}, 1, 2), nullptr, nullptr);
  }
  ~TwoPieceSpine() { wq_vfi_db_ve_loop(&head, 0); }
};

TEST_F(VariableFilletRecordsTest, RangesSpanOneSegmentOrTheWholeList)
{
  TwoPieceSpine s;
  double t0 = -9, t1 = -9;
  struct Case {
    wq_vfi_ve* ve;
    int whole;
    double t0, t1;
  } cases[] = {{s.head, 0, 0, 1}, {s.head, 1, 0, 2}, {s.head->next, 0, 1, 2}, {s.head->next, 1, 1, 1}};
  // The whole range runs from the given record's start to the end of the record before it in the
  // ring. From the head that is [0, 2]; from the second record it is [1, 1], since its predecessor
  // ends at 1.
  for (const Case& c : cases) {
    ASSERT_EQ(wq_vfi_get_ve_range(c.ve, c.whole, &t0, &t1), 0);
    EXPECT_NEAR(t0, c.t0, 1e-12);
    EXPECT_NEAR(t1, c.t1, 1e-12);
  }
  EXPECT_EQ(wq_vfi_get_ve_range(nullptr, 0, &t0, &t1), -1);
}

TEST_F(VariableFilletRecordsTest, SpinePointPicksTheCoveringSegmentAndExtendsBeyondTheEnds)
{
  TwoPieceSpine s;
  wq_vfi_ve* first = s.head;
  wq_vfi_ve* second = s.head->next;
  // The quadratic: P(t) = (2t - t², t², 0), P' = (2 - 2t, 2t, 0), P'' = (-2, 2, 0).
  // The line: P(t) = (1, 1 + 2(t - 1), 0), P' = (0, 2, 0).
  struct Case {
    double u;
    wq_vfi_ve* ve;
    Vec3 P, D1, D2;
  } cases[] = {
      {0.5, first, {0.75, 0.25, 0}, {1, 1, 0}, {-2, 2, 0}},
      {1 + 0.5e-10, first, {1, 1, 0}, {0, 2, 0}, {0, 0, 0}},  // within the knot tolerance of its end
      {1.5, second, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}},
      {3, second, {1, 5, 0}, {0, 2, 0}, {0, 0, 0}},           // beyond the last end: the tangent line
      {-1, first, {-2, 0, 0}, {2, 0, 0}, {0, 0, 0}},          // before the first start
  };
  for (const Case& c : cases) {
    double P[3], D1[3], D2[3];
    SCOPED_TRACE(c.u);
    // An assertion rather than an expectation, so that the arrays, which start uninitialised, are
    // not compared after a failed lookup.
    ASSERT_EQ(wq_vfi_find_ve_u(s.head, c.u, P, D1, D2), c.ve);
    for (int k = 0; k < 3; ++k) {
      // At u = 1 + 0.5e-10 the tangent line gives y = 1 + 1e-10, which this tolerance must absorb.
      EXPECT_NEAR(P[k], c.P[k], 1e-9);
      EXPECT_NEAR(D1[k], c.D1[k], 1e-9);
      // Just past the end of the quadratic the extension has no curvature.
      EXPECT_NEAR(D2[k], c.D2[k], 1e-9);
    }
  }
}

TEST_F(VariableFilletRecordsTest, RadiusExtendsTheLawLinearly)
{
  const double one = 1, two = 2, half = 0.5;
  // One-dimensional curves serve as laws: this one is r = 1 + u, the next r = 1 - u/2, each
  // continued with its end slope outside [0, 1].
  nu_curve* rising = nu_crv_line_t2pt(0, 1, &one, &two, 1);
  nu_curve* falling = nu_crv_line_t2pt(0, 1, &one, &half, 1);
  struct Case {
    nu_curve* law;
    double u;
    int rc;
    double r, dr;
  } cases[] = {
      {rising, 0.5, 0, 1.5, 1}, {rising, 3, 0, 4, 1},       {rising, -0.5, 0, 0.5, 1},
      {falling, 1.5, 0, 0.25, -0.5}, {falling, 3, -1, -0.5, -0.5},
  };
  // A negative radius returns -1 yet still reports its values: the falling law at u = 3 gives 0.5
  // - 0.5 * 2 = -0.5.
  for (const Case& c : cases) {
    double r = -9, dr = -9;
    SCOPED_TRACE(c.u);
    EXPECT_EQ(wq_vfi_get_r(c.u, O(c.law), &r, &dr), c.rc);
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(dr, c.dr, 1e-12);
  }
  // The -9 start values prove that a missing law writes zeros instead of leaving the outputs
  // alone.
  double r = -9, dr = -9;
  EXPECT_EQ(wq_vfi_get_r(0.5, nullptr, &r, &dr), -1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(dr, 0);
  nu_db_crv(&rising);
  nu_db_crv(&falling);
}

TEST_F(VariableFilletRecordsTest, EffectiveSideFollowsTheFaceOrientation)
{
  nu_face* face = unitFace();
  nu_face* flipped = unitFace();
  flipped->flipnorm = 1;
  nu_surface* srf = face->srf;
  nu_curve* notASide = line3({0, 0, 0}, {1, 0, 0}, 0, 1);
  // Side 0 is treated differently by the two kinds of object: a bare surface takes it as -1, an
  // unflipped face as +1. A set flipnorm reverses the sign, and anything that is neither yields 0
  // with null outputs.
  struct Case {
    nu_ob* obj;
    int side, effective;
    nu_face* face;
    nu_surface* srf;
  } cases[] = {
      {O(srf), 1, 1, nullptr, srf},     {O(srf), 0, -1, nullptr, srf},   {O(srf), -1, -1, nullptr, srf},
      {O(face), 1, 1, face, srf},       {O(face), -1, -1, face, srf},    {O(face), 0, 1, face, srf},
      {O(flipped), 1, -1, flipped, flipped->srf}, {O(flipped), -1, 1, flipped, flipped->srf},
      {O(notASide), 1, 0, nullptr, nullptr},      {nullptr, 1, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Non-null markers, never dereferenced, so that a null result must have been written by the
    // call.
    nu_face* f = reinterpret_cast<nu_face*>(1);
    nu_surface* s = reinterpret_cast<nu_surface*>(1);
    EXPECT_EQ(wq_vfi_obj_get_fsrf(c.obj, c.side, &f, &s), c.effective);
    EXPECT_EQ(f, c.face);
    EXPECT_EQ(s, c.srf);
  }
  nu_db_crv(&notASide);
  // Dropping the face releases its surface too, so srf needs no drop of its own.
  dropObject(face);
  dropObject(flipped);
}

TEST_F(VariableFilletRecordsTest, ParameterPointOnFace)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  // The face covers a quarter of its surface, so (3.5, 3.5) is a valid surface point but off the
  // face. The boundary counts as on, and 2 + 1e-8 still passes within the 1e-6 tolerance.
  nu_face* face = faceOn(srf, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  struct Case {
    double u, v;
    int on;
  } cases[] = {{1, 1, 1}, {2, 1, 1}, {2 + 1e-8, 1, 1}, {3.5, 3.5, 0}, {3, 1, 0}};
  for (const Case& c : cases) {
    const double uv[2] = {c.u, c.v};
    EXPECT_EQ(wq_vfi_f_uv_act(face, uv, 1e-6), c.on) << c.u << " " << c.v;
  }
  dropObject(face);
}

}  // namespace
