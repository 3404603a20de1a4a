/*
 * Checks the tolerance settings, the check run on results, and the status codes the high-level
 * functions share. The tolerance tests set a value through the interface and then read both the
 * getter and kernel globals such as NU_tol_dist, so a setter that stores a value without passing
 * it on fails here. These settings are shared by the whole process, and the tests rely on the
 * fixture to save them before each test and write them back after it. The last test runs tables of
 * functions through the same calls with missing arguments.
 */
#include "nurbs/api/high_level_frame.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_joins.h"
#include "nurbs/api/high_level_queries.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/startup.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

namespace {

using nurbs_test::HighLevelTest;
using HighLevelFrameTest = HighLevelTest;

// The local starts at 0, a value no test expects, so a getter that writes nothing shows up as a
// mismatch.
double objectTolerance()
{
  double t = 0;
  Nu_get_object_tolerance(&t);
  return t;
}

double fittingTolerance()
{
  double t = 0;
  Nu_get_fitting_tolerance(&t);
  return t;
}

TEST_F(HighLevelFrameTest, ObjectToleranceDrivesTheKernelDistances)
{
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.01);
  // Kept to compare exactly: a refused value must not reach the kernel distance even in its last
  // bit.
  const double dist = NU_tol_dist;
  struct Row {
    double tol;
    int status;
  };
  // With the initial fitting tolerance 0.01; refusals change nothing.
  for (Row r : {Row{100, -1}, Row{1e-5, -2}, Row{0.02, -3}, Row{99, -3}}) {
    // 100 and 1e-5 fall outside the accepted range and give -1 and -2. 0.02 and 99 are refused
    // with -3 only because they exceed the fitting tolerance 0.01. 100 exceeds it too and still
    // gives -1, so the range is tested first.
    EXPECT_EQ(Nu_set_object_tolerance(r.tol), r.status) << r.tol;
    EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
    EXPECT_EQ(NU_tol_dist, dist);
  }
  EXPECT_EQ(Nu_set_object_tolerance(0.01), 0);  // equal to the fitting tolerance
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.01);
  // The kernel distance is a thousandth of the object tolerance: 0.01 gives 1e-5, its square 1e-10
  // and its tenfold 1e-4. The three globals must change together.
  EXPECT_NEAR(NU_tol_dist, 1e-5, 1e-20);
  EXPECT_NEAR(NU_tol_dist2, 1e-10, 1e-24);
  EXPECT_NEAR(NU_tol_dist10, 1e-4, 1e-18);

  // Raising the fitting tolerance first makes room: the 99 refused with -3 above is now accepted,
  // while 100 is still out of range.
  EXPECT_EQ(Nu_set_fitting_tolerance(99), 0);
  EXPECT_EQ(Nu_set_object_tolerance(99), 0);
  EXPECT_EQ(Nu_set_object_tolerance(100), -1);
}

TEST_F(HighLevelFrameTest, FittingToleranceNeverBelowTheObjectTolerance)
{
  // Equality is allowed: the object tolerance is 0.001 here, so 0.001 passes and 0.0009 is refused
  // with the old value kept.
  EXPECT_EQ(Nu_set_fitting_tolerance(0.001), 0);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.001);
  EXPECT_EQ(Nu_set_fitting_tolerance(0.0009), -1);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.001);
}

TEST_F(HighLevelFrameTest, AngleToleranceDrivesParallelismAndOrthogonality)
{
  struct Row {
    double degrees;
    int status;
  };
  // Both limits, 5 and 0.001 degrees, belong to the range. The accepted rows come first, so the
  // refused ones must leave 0.001 in place, not the value the test started with.
  for (Row r : {Row{5, 0}, Row{0.001, 0}, Row{5.1, -1}, Row{0.0009, -2}}) {
    double before = 0;
    Nu_get_angle_tolerance(&before);
    const double parall = NU_tol_parall;
    EXPECT_EQ(Nu_set_angle_tolerance(r.degrees), r.status) << r.degrees;
    double after = 0;
    Nu_get_angle_tolerance(&after);
    if (r.status != 0) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(NU_tol_parall, parall);
      continue;
    }
    EXPECT_EQ(after, r.degrees);
    // The kernel keeps cosines and sines, not angles: 5 degrees gives about 0.99619 for
    // parallelism, 0.08716 for orthogonality and 0.00760 for its square.
    const double rad = r.degrees * std::numbers::pi / 180;
    EXPECT_NEAR(NU_tol_parall, std::cos(rad), 1e-15);
    EXPECT_NEAR(NU_tol_ortho, std::sin(rad), 1e-15);
    EXPECT_NEAR(NU_tol_ortho2, std::sin(rad) * std::sin(rad), 1e-15);
  }
}

TEST_F(HighLevelFrameTest, ConvenienceInterfaceKeepsItsOwnObjectTolerance)
{
  // Two stored settings feed one kernel distance, and the last setter called wins. 0.005 here
  // makes it 5e-6 while the other getter still answers 0.001; setting 0.002 below then makes it
  // 2e-6 and leaves the 0.005 stored.
  EXPECT_EQ(NUI_setObjectTolerance(0.005, 0), 0);
  EXPECT_NEAR(NU_tol_dist, 5e-6, 1e-20);
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
  EXPECT_EQ(Nu_set_object_tolerance(0.002), 0);
  double nui = 0;
  NUI_getObjectTolerance(&nui);
  EXPECT_DOUBLE_EQ(nui, 0.005);
  EXPECT_NEAR(NU_tol_dist, 2e-6, 1e-20);
}

TEST_F(HighLevelFrameTest, ResultFailingItsCheckIsDeleted)
{
  nu_surface* srf = buildSurface(nurbs_test::cylinder());
  nu_ob* out = O(srf);  // a stale value the call must clear
  {
    // The guard swaps the check of the whole surface class and puts it back when the inner block
    // closes, so the source is built and dropped under the real check.
    nurbs_test::FailingCheck failing(NU_SURFACE_ID);
    EXPECT_EQ(Nu_convert_to_srf(O(srf), &out), -99);
  }
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Nu_get_check_status(), 1);
  nurbs_test::drop(srf);
}

// Disabling the check lasts for the process, so it runs in a child.
TEST_F(HighLevelFrameTest, DisabledCheckHandsBackWhatWouldFail)
{
  // The child can report only through its exit code, because expectations that fail there do not
  // reach the parent's results. Each step is therefore folded into ok. Nu_disable_check is called
  // twice to show that it does not act as a toggle. The conversion that gives -99 in the test
  // above must now return 0 and a surface.
  EXPECT_EXIT(
      {
        Nu_disable_check();
        bool ok = Nu_get_check_status() == 0;
        Nu_disable_check();
        ok = ok && Nu_get_check_status() == 0;
        nu_surface* srf = buildSurface(nurbs_test::cylinder());
        nu_ob* out = nullptr;
        {
          nurbs_test::FailingCheck failing(NU_SURFACE_ID);
          ok = ok && Nu_convert_to_srf(O(srf), &out) == 0 && out != nullptr;
        }
        nu_delete(&out);
        nurbs_test::drop(srf);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Output first (-1), then the output cleared, then the inputs (-2).
TEST_F(HighLevelFrameTest, StatusConventionOfEveryFunction)
{
  nu_ob* line = nurbs_test::line3({0, 0, 0}, {1, 0, 0});
  // Only ever a leftover output value, never an input, so a function that keeps an output equal to
  // its input cannot blur the test.
  nu_ob* stale = nurbs_test::line3({0, 0, 0}, {0, 1, 0});
  using Producer = std::function<int(nu_ob*, nu_ob*, nu_ob**)>;
  // Brings one-input functions to the common two-input signature by ignoring the second object.
  // The pointer f is captured by value because the parameter is gone by the time the Producer
  // runs.
  auto one = [](int (*f)(nu_ob*, nu_ob**)) { return Producer([f](nu_ob* a, nu_ob*, nu_ob** r) { return f(a, r); }); };
  auto two = [](int (*f)(nu_ob*, nu_ob*, nu_ob**)) { return Producer(f); };
  const std::pair<const char*, Producer> producers[] = {
      {"Nu_convert_to_crv", one(Nu_convert_to_crv)}, {"Nu_convert_to_bs", one(Nu_convert_to_bs)},
      {"Nu_convert_to_srf", one(Nu_convert_to_srf)}, {"Nu_convert_to_face", one(Nu_convert_to_face)},
      {"Nu_convert_to_sh", one(Nu_convert_to_sh)},   {"Nu_join", two(Nu_join)},
      {"Nu_join_crv_crv", two(Nu_join_crv_crv)},     {"Nu_join_srf_srf", two(Nu_join_srf_srf)},
      {"Nu_join_face_sh", two(Nu_join_face_sh)},     {"Nu_join_sh_sh", two(Nu_join_sh_sh)},
  };
  for (const auto& [name, f] : producers) {
    // With good inputs and with none the answer is the same -1, which shows that the output
    // address is tested before the inputs.
    EXPECT_EQ(f(line, line, nullptr), -1) << name;
    EXPECT_EQ(f(nullptr, nullptr, nullptr), -1) << name;
    for (auto [a, b] : {std::pair{(nu_ob*)nullptr, line}, std::pair{line, (nu_ob*)nullptr}}) {
      // The name decides which rows are skipped, so a one-input function added under another
      // prefix would be called with a valid line and not give -2.
      if (std::string(name).starts_with("Nu_convert") && a) continue;  // one input only
      nu_ob* out = stale;  // not an input: Nu_join_face_sh keeps a result that holds its shell
      EXPECT_EQ(f(a, b, &out), -2) << name;
      EXPECT_EQ(out, nullptr) << name;
    }
  }

  double v[3] = {}, w[3] = {}, x[3] = {}, y[3] = {}, length = 0, t = 0;
  struct Query {
    const char* name;
    std::function<int(nu_ob*, bool)> call;  // with the outputs or without one
  };
  // With several outputs, one missing address is enough for -1: Nu_evaluate_crv lacks only its
  // last, Nu_evaluate_srf only its first. The parameters can stay 0, since these calls have no
  // object to evaluate.
  const Query queries[] = {
      {"Nu_evaluate_crv_pt", [&](nu_ob* ob, bool out) { return Nu_evaluate_crv_pt(ob, 0, out ? v : nullptr); }},
      {"Nu_evaluate_crv_tangent", [&](nu_ob* ob, bool out) { return Nu_evaluate_crv_tangent(ob, 0, out ? v : nullptr); }},
      {"Nu_evaluate_crv_curvature", [&](nu_ob* ob, bool out) { return Nu_evaluate_crv_curvature(ob, 0, out ? v : nullptr); }},
      {"Nu_evaluate_crv", [&](nu_ob* ob, bool out) { return Nu_evaluate_crv(ob, 0, v, w, out ? x : nullptr); }},
      {"Nu_evaluate_srf_pt", [&](nu_ob* ob, bool out) { return Nu_evaluate_srf_pt(ob, 0, 0, out ? v : nullptr); }},
      {"Nu_evaluate_srf_tangent", [&](nu_ob* ob, bool out) { return Nu_evaluate_srf_tangent(ob, 0, 0, v, out ? w : nullptr); }},
      {"Nu_evaluate_srf_normal", [&](nu_ob* ob, bool out) { return Nu_evaluate_srf_normal(ob, 0, 0, out ? v : nullptr); }},
      {"Nu_evaluate_srf", [&](nu_ob* ob, bool out) { return Nu_evaluate_srf(ob, 0, 0, out ? v : nullptr, w, x, y); }},
      {"Nu_get_start_pt", [&](nu_ob* ob, bool out) { return Nu_get_start_pt(ob, out ? v : nullptr); }},
      {"Nu_get_end_pt", [&](nu_ob* ob, bool out) { return Nu_get_end_pt(ob, out ? v : nullptr); }},
      {"Nu_get_crv_length_to_pt",
       [&](nu_ob* ob, bool out) { return Nu_get_crv_length_to_pt(ob, v, &t, out ? &length : nullptr); }},
  };
  for (const Query& q : queries) {
    // Object and output are both missing here, and the output wins with -1.
    EXPECT_EQ(q.call(nullptr, false), -1) << q.name;
    EXPECT_EQ(q.call(nullptr, true), -2) << q.name;
  }

  // The functions without an output address answer -1 for a missing object.
  nu_ob* missing = nullptr;
  EXPECT_EQ(Nu_flip_direction(&missing), -1);
  EXPECT_EQ(Nu_join_list(&missing), -1);
  EXPECT_EQ(Nu_crvs_have_same_dir(nullptr, line), -1);
  EXPECT_EQ(Nu_crvs_have_same_dir(line, nullptr), -1);
  // The calls cleared only their local copy of this pointer, so the line still exists and has to
  // be deleted here.
  nurbs_test::drop(stale);
  nurbs_test::drop(line);
}

}  // namespace
