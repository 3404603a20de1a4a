#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/tests/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using HeaderTest = nurbs_test::KernelTest;
using nurbs_test::drop;

std::string& printed()
{
  static std::string text;
  return text;
}

void collect(const char* text) { printed() += text; }

std::vector<std::array<double, 3>>& drawn()
{
  static std::vector<std::array<double, 3>> points;
  return points;
}

int recordDraw(double x, double y, double z, double)
{
  drawn().push_back({x, y, z});
  return 0;
}

// The points ob draws through the point display hook.
std::vector<std::array<double, 3>> drawOf(nu_ob* ob)
{
  drawn().clear();
  nu_point_display_fn previous = nu__set_point_display(recordDraw);
  nu_display(ob);
  nu__set_point_display(previous);
  return drawn();
}

// Prints ob at level through the print hook and returns the text.
std::string printOf(nu_ob* ob, int level)
{
  printed().clear();
  nu_print_fn previous = nu_init_prstr(collect);
  nu_print(ob, level);
  nu_init_prstr(previous);
  return printed();
}

nu_ccxd_eps* addCurvePoint(nu_ccxd_eps* ring, double s, double t, double dist)
{
  const double A[3] = {s, 0, 0}, B[3] = {s, dist, 0};
  return nu_bld_ccxd_eps(ring, nullptr, s, t, A, B, dist, 0, 3);
}

nu_csxd_eps* addSurfacePoint(nu_csxd_eps* ring, double t, double gap, double dist)
{
  nu_csxd_eps* p = nu_bld_csxd_eps(ring, nullptr);
  p->t = t;
  p->uv[0] = t;
  p->uv[1] = 0.5;
  p->C[0] = t;
  p->S[0] = t;
  p->S[2] = gap;
  p->dist = dist;
  return p;
}

struct Curves {
  nu_spline* A = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* B = nurbs_test::segment(0, 1, 1, -1, 0, 1);
  ~Curves()
  {
    drop(A);
    drop(B);
  }
};

TEST_F(HeaderTest, CurveCurveHeaderChecksComparesAndCopies)
{
  Curves c;
  nu_xcc_header* empty = nu_bld_ccxh_eps(O(c.A), O(c.B), 0.01, nullptr);
  EXPECT_EQ(nu_check(O(empty)), 4) << "a header without points fails";
  nu_xcc_header* noA = nu_bld_ccxh_eps(nullptr, O(c.B), 0.01, addCurvePoint(nullptr, 0.5, 0.5, 0));
  EXPECT_EQ(nu_check(O(noA)), 2);

  nu_ccxd_eps* ring = addCurvePoint(nullptr, 0.25, 0.4, 0);
  addCurvePoint(ring, 0.5, 0.5, 1e-7);
  nu_xcc_header* h = nu_bld_ccxh_eps(O(c.A), O(c.B), 0.01, ring);
  EXPECT_EQ(nu_check(O(h)), 0);

  nu_ob* copy = nu_copy(O(h));
  auto* x = reinterpret_cast<nu_xcc_header*>(copy);
  EXPECT_EQ(x->crvA, O(c.A));
  EXPECT_EQ(x->eps, -1.0) << "the copy keeps the created tolerance";
  EXPECT_NE(x->ccxd0, h->ccxd0);
  EXPECT_EQ(nu_compare(O(h), copy), 0) << "eps is not compared";
  EXPECT_EQ(nu_size(copy), nu_size(O(h)));
  EXPECT_EQ(x->ccxd0->next->next, x->ccxd0);

  x->ccxd0->next->to = -1;
  EXPECT_EQ(nu_compare(O(h), copy), 516);
  x->ccxd0->next->to = 0;
  x->ccxd0->s = 0.26;
  EXPECT_EQ(nu_compare(O(h), copy), 505);
  x->ccxd0->s = 0.25;
  addCurvePoint(x->ccxd0, 0.75, 0.2, 0);
  EXPECT_EQ(nu_compare(O(h), copy), 504);
  EXPECT_EQ(nu_compare(copy, O(h)), 503);
  EXPECT_EQ(nu_compare(copy, O(empty)), 503) << "the first header has more points";

  nu_class_record* record = nu_get_class_record(NU_XCC_HEADER_ID);
  EXPECT_EQ(record->read(nullptr, O(h)), -2);
  EXPECT_EQ(record->write(O(h), nullptr), -2);
  EXPECT_EQ(nu_count(O(h)), 0);
  EXPECT_EQ(nu_display(O(noA)), -1) << "both curves are needed";
  using P3 = std::array<double, 3>;
  EXPECT_EQ(drawOf(O(h)), (std::vector<P3>{{0.25, 0, 0}, {0.5, 0, 0}, {0.5, 1e-7, 0}}))
      << "A of every point, B where apart";

  const std::string text = printOf(O(h), 2);
  EXPECT_NE(text.find("eps = 0.01  crvA = 0x"), std::string::npos) << text;
  EXPECT_NE(text.find("  2 points.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("crvA(      0.25) =         0.25    crvB(       0.4) =         0.25    |A-B| =          0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(printOf(O(h), 1).find("crvA("), std::string::npos) << "level 1: the summary only";

  // Deleting the headers leaves the curves alive (the allocator and the
  // sanitizer see any double free or leak).
  for (nu_xcc_header** p : {&empty, &noA, &h}) EXPECT_EQ(nu_db_ccxh_eps(p), 0);
  nu_delete(&copy);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(nu_check(O(c.A)), 0);
  EXPECT_EQ(nu_check(O(c.B)), 0);
}

TEST_F(HeaderTest, CurveSurfaceHeaderDistancesAndTolerantCompare)
{
  Curves c;
  nu_xcs_header* empty = nu_bld_csxh_eps(O(c.A), nullptr, 0.0, nullptr);
  EXPECT_EQ(nu_check(O(empty)), 0) << "a header without points passes";
  EXPECT_EQ(nu_count(O(empty)), 0);

  struct Row {
    double gap, dist;
    int check;
  } rows[] = {{1.0, 1.0, 0}, {1.0, 1.000001, 5}, {0.0, 0.0, 0}, {1e-5, 1e-5, 0}};
  for (const Row& r : rows) {
    nu_xcs_header* h = nu_bld_csxh_eps(O(c.A), nullptr, 0.001, addSurfacePoint(nullptr, 0.5, r.gap, r.dist));
    EXPECT_EQ(nu_check(O(h)), r.check) << r.gap << " " << r.dist;
    nu_db_csxh_eps(&h);
  }
  nu_xcs_header* negative = nu_bld_csxh_eps(nullptr, nullptr, -1.0, nullptr);
  EXPECT_EQ(nu_check(O(negative)), 4);
  nu_db_csxh_eps(&negative);

  nu_csxd_eps* ring = addSurfacePoint(nullptr, 0.25, 0, 0);
  nu_csxd_eps* second = addSurfacePoint(ring, 0.75, 0.5, 0.5);
  second->from = 1;
  second->to = -1;
  nu_xcs_header* h = nu_bld_csxh_eps(O(c.A), nullptr, 0.001, ring);
  nu_ob* copy = nu_copy(O(h));
  auto* x = reinterpret_cast<nu_xcs_header*>(copy);
  EXPECT_EQ(x->eps, 0.001);
  EXPECT_EQ(nu_count(copy), 2);
  x->data->t += 0.5 * NU_tol_knot;
  EXPECT_EQ(nu_compare(O(h), copy), 0) << "t within the knot tolerance";
  x->data->t += 2 * NU_tol_knot;
  EXPECT_EQ(nu_compare(O(h), copy), 504);
  x->data->t = 0.25;
  x->data->next->md_C_to_sv = 1;
  EXPECT_EQ(nu_compare(O(h), copy), 513);
  x->data->next->md_C_to_sv = 0;
  x->eps = 0.002;
  EXPECT_EQ(nu_compare(O(h), copy), 518);
  nu_xcs_header* other = nu_bld_csxh_eps(O(c.B), nullptr, 0.001, nullptr);
  EXPECT_EQ(nu_compare(O(h), O(other)), 501) << "different curves";
  EXPECT_EQ(nu_compare(O(h), O(empty)), 503);
  nu_db_csxh_eps(&other);

  const std::string summary = printOf(O(h), 1);
  EXPECT_EQ(summary.find("\nC = crv("), std::string::npos) << summary;
  EXPECT_NE(summary.find("2 intersection points.\n"), std::string::npos) << summary;
  const std::string full = printOf(O(h), 2);
  EXPECT_NE(full.find("\nC = crv(0.75) = (0.75  0  0)\nS = srf(0.75  0.5) = (0.75  0  0.5)\n|C - S| = 0.5\n"
                      "Curve is from above surface, to below surface.\n"),
            std::string::npos)
      << full;

  nu_db_csxh_eps(&h);
  nu_delete(&copy);
  nu_db_csxh_eps(&empty);
  EXPECT_EQ(nu_check(O(c.A)), 0);
}

TEST_F(HeaderTest, SurfaceSurfaceHeaderOwnsItsLists)
{
  Curves c;
  auto* h = reinterpret_cast<nu_xss_3d_header*>(nu_create(NU_XSS_3D_HEADER_ID));
  EXPECT_EQ(nu_count(O(h)), 0);
  EXPECT_EQ(nu_check(O(h)), 0);
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 1, 0, 1)});
  h->x_crvs = O(nu_bld_crvl(crv));
  h->x_crvs_ov = O(nu_bld_crvl(nullptr));
  h->ftol = 0.01;
  EXPECT_EQ(nu_count(O(h)), 1);
  EXPECT_EQ(nu_index(O(h), 0), O(crv));
  EXPECT_EQ(nu_check(O(h)), 0);

  nu_ob* copy = nu_copy(O(h));
  EXPECT_EQ(nu_compare(O(h), copy), 0);
  EXPECT_NE(reinterpret_cast<nu_xss_3d_header*>(copy)->x_crvs, h->x_crvs);
  reinterpret_cast<nu_xss_3d_header*>(copy)->ftol = 0.02;
  EXPECT_EQ(nu_compare(O(h), copy), 506);
  h->ftol = -1;
  EXPECT_EQ(nu_check(O(h)), 7);

  const std::string text = printOf(O(h), 1);
  EXPECT_NE(text.find("->x_crvs            0x"), std::string::npos) << text;
  EXPECT_NE(text.find("( 1 curves )\n"), std::string::npos) << text;

  // Deleting destroys the lists and their curves, nothing else.
  nu_ob* ob = O(h);
  EXPECT_EQ(nu_delete(&ob), 0);
  nu_delete(&copy);
  EXPECT_EQ(nu_check(O(c.A)), 0);
}

}  // namespace
