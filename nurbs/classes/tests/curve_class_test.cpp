#include "nurbs/core/curve.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using CurveClassTest = nurbs_test::KernelTest;
using nurbs_test::curveOf;
using nurbs_test::segment;

// [0, 1] along x then [1, 2] up.
nu_curve* corner() { return curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 1, 1, 1, 2)}); }

TEST_F(CurveClassTest, EvaluationChoosesTheSplineAtJunctions)
{
  nu_curve* crv = corner();
  double P[2], D[2];
  double* out[2] = {P, D};
  // From the right at t = 1: the second spline, a junction.
  EXPECT_EQ(nu_eval1_n(1.0, O(crv), 1, 1, out), 1);
  EXPECT_EQ(D[0], 0.0);
  EXPECT_EQ(D[1], 1.0);
  EXPECT_EQ(crv->bs, crv->bs0->next);
  // From the left: the first spline.
  EXPECT_EQ(nu_eval1_n(1.0, O(crv), -1, 1, out), 1);
  EXPECT_EQ(D[0], 1.0);
  EXPECT_EQ(crv->bs, crv->bs0);
  EXPECT_EQ(nu_eval1_n(0.5, O(crv), 1, 0, out), 0);
  EXPECT_EQ(P[0], 0.5);
  EXPECT_EQ(nu_eval1_n(1.5, O(crv), 1, 0, out), 0);
  EXPECT_EQ(P[1], 0.5);
  // The open ends are no junctions.
  EXPECT_EQ(nu_eval1_n(2.0, O(crv), -1, 0, out), 0);
  EXPECT_EQ(nu_eval1_n(0.0, O(crv), 1, 0, out), 0);

  const double eps = 2.0 * NU_tol_knot;
  EXPECT_EQ(nu_active1(O(crv), 2.0), 2);
  EXPECT_EQ(nu_active1(O(crv), 2.0 + eps / 2), 3);
  EXPECT_EQ(nu_active1(O(crv), 3.0), 0);
  EXPECT_EQ(nu_active1(O(crv), 1.0), 1);

  double breaks[8];
  EXPECT_EQ(nu_span_count(O(crv)), 2);
  EXPECT_EQ(nu_span_vector(O(crv), breaks), 3);
  EXPECT_EQ(breaks[0], 0.0);
  EXPECT_EQ(breaks[1], 1.0);
  EXPECT_EQ(breaks[2], 2.0);
  double domain[2];
  ASSERT_EQ(nu_domain(O(crv), domain), 0);
  EXPECT_EQ(domain[1], 2.0);
  EXPECT_EQ(nu_count(O(crv)), 2);
  EXPECT_EQ(nu_index(O(crv), 1), O(crv->bs0->next));
  nu_db_crv(&crv);
}

TEST_F(CurveClassTest, FormsOfCurves)
{
  // A 1e-3 gap: form -1, stored over a previous 0.
  nu_curve* gap = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1.001, 0, 2, 0, 1, 2)});
  gap->form = 0;
  nu_set_form_crv(gap);
  EXPECT_EQ(gap->form, -1);
  nu_db_crv(&gap);
  // A parameter gap counts too; a closed triangle is closed.
  nu_curve* jump = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1.5, 2)});
  EXPECT_EQ(nu_get_form_crv(jump), -1);
  nu_db_crv(&jump);
  nu_curve* triangle = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 0, 1, 1, 2), segment(0, 1, 0, 0, 2, 3)});
  EXPECT_EQ(nu_get_form_crv(triangle), 1);
  double P[2];
  EXPECT_EQ(nu_eval1_0(3.5, O(triangle), P), 0);  // wraps into the domain
  EXPECT_NEAR(P[0], 0.5, 1e-15);
  nu_db_crv(&triangle);
}

TEST_F(CurveClassTest, ChecksAndComparisons)
{
  nu_curve* crv = corner();
  EXPECT_EQ(nu_check(O(crv)), 0);
  // A second spline of another dimension: 11, and it becomes current.
  nu_curve* mixed = curveOf({segment(0, 0, 1, 0, 0, 1),
                             nurbs_test::buildSpline({"3d", 1, 3, 0, {1, 2}, {1, 0, 0, 2, 0, 0}})});
  EXPECT_EQ(nu_check(O(mixed)), 11);
  EXPECT_EQ(mixed->bs, mixed->bs0->next);
  nu_db_crv(&mixed);
  // A parameter jump between continuous pieces: 12.
  nu_curve* jump = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1.5, 2)});
  jump->form = 0;
  EXPECT_EQ(nu_check(O(jump)), 12);
  nu_db_crv(&jump);
  // A ring shorter than nbs: 13.
  crv->nbs = 3;
  EXPECT_EQ(nu_check(O(crv)), 13);
  crv->nbs = 2;
  crv->form = 5;
  EXPECT_EQ(nu_check(O(crv)), 4);
  crv->form = -2;

  nu_curve* copy = reinterpret_cast<nu_curve*>(nu_copy(O(crv)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nu_compare(O(crv), O(copy)), 0);
  double* P = copy->bs0->next->node0->next->Pw;
  P[0] += 1.0;
  EXPECT_EQ(nu_compare(O(crv), O(copy)), 506);  // the last pair differs
  nu_db_crv(&copy);
  nu_db_crv(&crv);
}

TEST_F(CurveClassTest, CurvesAndListsSurviveWriteAndRead)
{
  nurbs_test::ByteStream bytes;
  nu_curve* crv = corner();
  ASSERT_EQ(crv->form, -2);
  ASSERT_EQ(nu_write(O(crv), bytes.stream()), 0);
  EXPECT_EQ(crv->form, 0);  // the computed form is written, not -2
  nu_ob* back = nu_read(bytes.stream());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(crv), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  nu_delete(&back);

  // Every truncation of the file fails cleanly.
  const std::vector<unsigned char> whole = nurbs_test::ByteStream::bytes();
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    nurbs_test::ByteStream::bytes().assign(whole.begin(), whole.begin() + static_cast<long>(cut));
    bytes.rewind();
    EXPECT_EQ(nu_read(bytes.stream()), nullptr) << cut;
  }
  // A dimension that its splines do not have is refused (a huge one would
  // size the curve's box), also when no box was stored.
  ASSERT_NE(crv->box, nullptr);
  std::vector<unsigned char> boxless(whole.begin(), whole.end() - 16 * crv->dim);
  std::fill(boxless.end() - 4, boxless.end(), 0);  // box dimension 0: none stored
  for (unsigned dim : {unsigned(crv->dim) + 1, 0x03000000u}) {
    nurbs_test::ByteStream::bytes() = boxless;
    for (int k = 0; k < 4; ++k) nurbs_test::ByteStream::bytes()[9 + k] = static_cast<unsigned char>(dim >> (24 - 8 * k));
    bytes.rewind();
    EXPECT_EQ(nu_read(bytes.stream()), nullptr) << dim;
  }

  nu_crvs_list* list = nu_bld_crvl(crv);
  nu_crvl_app_crv(list, corner());
  EXPECT_EQ(nu_check(O(list)), 0);
  nurbs_test::ByteStream::bytes().clear();
  bytes.rewind();
  ASSERT_EQ(nu_write(O(list), bytes.stream()), 0);
  nu_ob* listBack = nu_read(bytes.stream());
  ASSERT_NE(listBack, nullptr);
  EXPECT_EQ(nu_compare(O(list), listBack), 0);
  EXPECT_EQ(nu_count(listBack), 2);
  EXPECT_EQ(nu_index(listBack, -1), O(reinterpret_cast<nu_crvs_list*>(listBack)->crvs0->next->crv));
  nu_ob* listCopy = nu_copy(O(list));
  EXPECT_EQ(nu_compare(O(list), listCopy), 0);
  nu_delete(&listCopy);
  // A chain one node longer than n: 8; a list with a missing node: 5.
  list->n = 1;
  EXPECT_EQ(nu_check(O(list)), 8);
  list->n = 3;
  EXPECT_EQ(nu_check(O(list)), 5);
  list->n = 2;
  EXPECT_EQ(nu_compare(O(list), listBack), 0);
  nu_delete(&listBack);
  nu_db_crvl(&list);
}

TEST_F(CurveClassTest, MovesReachEverySpline)
{
  nu_curve* crv = corner();
  nu_box(O(crv));
  const double v[2] = {2, 3};
  ASSERT_EQ(nu_translate(O(crv), v), 0);
  double min[2], max[2];
  ASSERT_EQ(nu_box_get(O(crv), min, max), 0);
  EXPECT_EQ(min[0], 2.0);
  EXPECT_EQ(max[1], 4.0);
  double P[2];
  nu_eval1_0(1.5, O(crv), P);
  EXPECT_EQ(P[0], 3.0);
  EXPECT_EQ(P[1], 3.5);
  nu_db_crv(&crv);
}

}  // namespace
