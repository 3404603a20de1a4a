#include "nurbs/api/iso_line_interpolation.h"

#include "nurbs/api/high_level_frame.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/lsq_symbolic.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using IsoLineInterpolationTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::ReferenceSurface;
using nurbs_test::SplineFixture;
using nurbs_test::SurfaceFixture;

// Bicubic, four spans each way on [0, 4] x [0, 4]: seven control rows
// across, five of them free once the boundary rows are fixed.
// along: the interior knots in the direction the iso-lines run (u for
// lines of constant v).
SurfaceFixture bicubic(std::vector<double> along = {1, 2, 3}, int flag = 1)
{
  std::vector<double> a = nurbs_test::clamped(3, std::move(along), 0, 4), b = nurbs_test::clamped(3, {1, 2, 3}, 0, 4);
  return nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, flag == 1 ? a : b, flag == 1 ? b : a);
}

nu_list* listOf(const std::vector<nu_spline*>& splines)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  for (nu_spline* bs : splines) nu_add_link(list, O(bs), 1);
  return list;
}

void drop(nu_list* list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

std::vector<nu_spline*> members(nu_list* list)
{
  std::vector<nu_spline*> out;
  nu_link* l = list->link0;
  for (int i = 0; i < list->length; ++i, l = l->next) out.push_back(reinterpret_cast<nu_spline*>(l->object));
  return out;
}

// A cubic target in u on [0, 4] with the given interior knots, its control
// points lifted out of the surface's range.
nu_spline* target(std::vector<double> inner, double lift)
{
  SplineFixture f = nurbs_test::makeFixture("target", 3, 3, 0, nurbs_test::clampedKnots(3, std::move(inner), 0, 4));
  for (std::size_t i = 2; i < f.points.size(); i += 3) f.points[i] += lift;
  return nurbs_test::buildSpline(f);
}

double maxGap(const std::vector<double>& a, const std::vector<double>& b)
{
  double g = 0;
  for (std::size_t i = 0; i < a.size(); ++i) g = std::max(g, std::fabs(a[i] - b[i]));
  return g;
}

// The largest gap between the splines and the surface's iso-lines (flag 0:
// u = value, the spline running in v; flag 1: v = value): of points at
// every distinct knot, of first derivatives along at the ends (from
// inside) and at interior knots of multiplicity 2 (from the right) and 3
// or more (from both sides).
struct Gaps {
  double point = 0, derivative = 0;
};
Gaps gapsAtKnots(const nu_surface* srf, nu_list* list, const std::vector<double>& values, int flag)
{
  const SurfaceFixture sf = nurbs_test::readBack(srf);
  const ReferenceSurface S(sf);
  Gaps g;
  const std::vector<nu_spline*> splines = members(list);
  for (std::size_t l = 0; l < splines.size(); ++l) {
    const SplineFixture bf = nurbs_test::readBack(splines[l]);
    const ReferenceSpline C(bf);
    for (const auto& run : nurbs_test::knotRuns(splines[l])) {
      const double t = run.first;
      if (t < C.start() || t > C.end()) continue;
      const bool end = t == C.end(), interior = t > C.start() && !end;
      const double u = flag == 0 ? values[l] : t, v = flag == 0 ? t : values[l];
      for (bool left : {false, true}) {
        const auto c = C.evaluate(t, 1, left);
        const auto s = S.evaluate(u, v, flag == 1 ? 1 : 0, flag == 0 ? 1 : 0, flag == 1 && left, flag == 0 && left);
        g.point = std::max(g.point, maxGap(c[0], s[0][0]));
        const bool row = interior ? (left ? run.second >= 3 : run.second >= 2) : left == end;
        if (row) g.derivative = std::max(g.derivative, maxGap(c[1], flag == 1 ? s[1][0] : s[0][1]));
      }
    }
  }
  return g;
}

TEST_F(IsoLineInterpolationTest, ArgumentsAreCheckedInOrder)
{
  nu_surface* srf = nurbs_test::buildSurface(bicubic());
  nu_list* two = listOf({target({}, 1), target({}, 2)});
  nu_list* empty = listOf({});
  nu_list* withSurface = listOf({target({}, 1)});
  nu_add_link(withSurface, O(nurbs_test::buildSurface(bicubic())), 1);
  nu_spline* notAList = target({}, 0);
  double values[2] = {1.5, 2.5};
  struct Case {
    const char* what;
    nu_surface* srf;
    nu_list* list;
    double* values;
    int count, flag, code;
  } cases[] = {
      {"no surface", nullptr, two, values, 2, 1, -1},
      {"no values", srf, two, nullptr, 2, 1, -1},
      {"bad flag before the classes", reinterpret_cast<nu_surface*>(notAList), two, values, 2, 2, -4},
      {"not a surface", reinterpret_cast<nu_surface*>(notAList), two, values, 2, 1, -2},
      {"not a list", srf, reinterpret_cast<nu_list*>(notAList), values, 2, 1, -3},
      {"empty list", srf, empty, values, 0, 1, -5},
      {"count differs", srf, two, values, 1, 1, -6},
      {"member not a spline", srf, withSurface, values, 2, 0, -7},
  };
  for (const Case& c : cases) {
    nu_mvls_mod* mod = reinterpret_cast<nu_mvls_mod*>(srf);  // cleared on entry
    EXPECT_EQ(NUI_InitSurfaceToInterpolateIsoLines(c.srf, c.list, c.values, c.count, c.flag, &mod), c.code) << c.what;
    EXPECT_EQ(mod, nullptr) << c.what;
  }
  EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(nullptr, two), -1);
  EXPECT_EQ(NUI_DeleteModifier(nullptr), 0);
  nurbs_test::drop(srf);
  nurbs_test::drop(notAList);
  for (nu_list* l : {two, empty, withSurface}) drop(l);
}

TEST_F(IsoLineInterpolationTest, UpdateMakesTheSurfaceFollowTheSplinesAtTheirKnots)
{
  // Interior knots: a double knot (a derivative row from the right), a
  // simple one (a point row only) and a triple one (rows from both sides);
  // the surface has the splines' knots along, so a kink can be followed.
  struct Case {
    const char* what;
    int flag;
    std::vector<double> knotsA, knotsB;
  } cases[] = {
      {"no interior knots, constant v", 1, {}, {}},
      {"multiple interior knots, constant v", 1, {1, 1, 2}, {2, 3, 3, 3}},
      {"multiple interior knots, constant u", 0, {1, 1, 2}, {2, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    const SurfaceFixture before = c.knotsA.empty() ? bicubic() : bicubic({1, 1, 2, 3, 3, 3}, c.flag);
    nu_surface* srf = nurbs_test::buildSurface(before);
    nu_list* list = listOf({target(c.knotsA, 1.0), target(c.knotsB, -0.5)});
    std::vector<double> values = {1.5, 2.5};
    nu_mvls_mod* mod = nullptr;
    ASSERT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, values.data(), 2, c.flag, &mod), 0) << c.what;
    ASSERT_NE(mod, nullptr);
    ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0) << c.what;
    const Gaps g = gapsAtKnots(srf, list, values, c.flag);
    EXPECT_LT(g.point, 1e-9) << c.what;
    EXPECT_LT(g.derivative, 1e-9) << c.what;

    // The boundary rows parallel to the iso-lines stay where they were.
    const SurfaceFixture after = nurbs_test::readBack(srf);
    const int cu = before.nu() + before.mu, cv = before.nv() + before.mv;
    for (int j = 0; j < cv; ++j)
      for (int i = 0; i < cu; ++i) {
        const bool fixedRow = c.flag == 1 ? (j == 0 || j == cv - 1) : (i == 0 || i == cu - 1);
        if (!fixedRow) continue;
        for (int x = 0; x < 3; ++x) {
          const std::size_t at = static_cast<std::size_t>((j * cu + i) * 3 + x);
          EXPECT_EQ(before.points[at], after.points[at]) << c.what;
        }
      }

    // Unchanged splines change nothing; moved ones only their difference.
    EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
    EXPECT_EQ(nurbs_test::readBack(srf).points, after.points) << c.what;
    nu_spline* first = members(list)[0];
    first->node0->next->Pw[2] += 0.75;
    ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
    const Gaps moved = gapsAtKnots(srf, list, values, c.flag);
    EXPECT_LT(moved.point, 1e-9) << c.what;
    EXPECT_LT(moved.derivative, 1e-9) << c.what;

    EXPECT_EQ(NUI_DeleteModifier(mod), 0);
    drop(list);
    nurbs_test::drop(srf);
  }
}

// The set-up's own steps fail with their codes: two iso-lines at one value
// repeat each other's exact rows, so the system has no unique solution
// (the solve, -19); the host's abort answer stops the set-up at the first
// row it submits (-17). Nothing is handed back or left allocated (the test's allocator
// checks), and the surface is unchanged.
int abortAlways() { return 1; }

TEST_F(IsoLineInterpolationTest, AFailingSetUpStepGivesItsCodeAndNoModifier)
{
  struct Case {
    const char* what;
    std::vector<double> values;
    bool abort;
    int code;
  } cases[] = {
      {"two iso-lines at one value", {1.5, 1.5}, false, -19},
      {"the host aborts", {1.5, 2.5}, true, -17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfaceFixture before = bicubic();
    nu_surface* srf = nurbs_test::buildSurface(before);
    nu_list* list = listOf({target({}, 1.0), target({}, -0.5)});
    std::vector<double> values = c.values;
    if (c.abort) nu_check_abort_func = abortAlways;
    nu_mvls_mod* mod = reinterpret_cast<nu_mvls_mod*>(&values);
    EXPECT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, values.data(), 2, 1, &mod), c.code);
    nu_check_abort_func = nullptr;
    EXPECT_EQ(mod, nullptr);
    EXPECT_EQ(nurbs_test::readBack(srf).points, before.points);
    drop(list);
    nurbs_test::drop(srf);
  }
}

// One spline listed twice stands for two iso-lines, each at its own
// value: after Update the surface follows it at v = 1 and at v = 3 (the
// reference evaluators' gaps at its knots), and after the spline moves,
// at both again.
TEST_F(IsoLineInterpolationTest, ASplineListedTwiceGetsEachOfItsValues)
{
  nu_surface* srf = nurbs_test::buildSurface(bicubic());
  nu_spline* bs = target({2}, 0.75);
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_add_link(list, O(bs), 1);
  nu_add_link(list, O(bs), 0);
  std::vector<double> values = {1, 3};
  nu_mvls_mod* mod = nullptr;
  ASSERT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, values.data(), 2, 1, &mod), 0);
  ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
  for (int pass = 0; pass < 2; ++pass) {
    const Gaps g = gapsAtKnots(srf, list, values, 1);
    EXPECT_LT(g.point, 1e-9) << pass;
    EXPECT_LT(g.derivative, 1e-9) << pass;
    bs->node0->next->Pw[2] -= 0.5;
    ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
  }
  EXPECT_EQ(NUI_DeleteModifier(mod), 0);
  drop(list);
  nurbs_test::drop(srf);
}

// The iso-lines of another surface with the same boundary rows: targets
// every row can meet at once.
std::vector<nu_spline*> isoLinesOfDeformed(const std::vector<double>& values)
{
  SurfaceFixture f = bicubic();
  const int cu = f.nu() + f.mu, cv = f.nv() + f.mv;
  for (int j = 1; j + 1 < cv; ++j)
    for (int i = 0; i < cu; ++i) f.points[static_cast<std::size_t>((j * cu + i) * 3 + 2)] += 0.3 * std::sin(i + 2.0 * j);
  nu_surface* deformed = nurbs_test::buildSurface(f);
  std::vector<nu_spline*> out;
  for (double v : values) out.push_back(nu_bs_srf_v(v, deformed, nullptr));
  nurbs_test::drop(deformed);
  return out;
}

TEST_F(IsoLineInterpolationTest, MoreIsoLinesThanFreeRowsAreMetInTheLeastSquaresSense)
{
  // Two lines: exact rows; six lines on five free rows: weighted rows, close
  // to targets that are all reachable, but no longer exact.
  for (const std::vector<double>& values : {std::vector<double>{1.0, 3.0},
                                             std::vector<double>{0.5, 1.0, 1.5, 2.5, 3.0, 3.5}}) {
    nu_surface* srf = nurbs_test::buildSurface(bicubic());
    nu_list* list = listOf(isoLinesOfDeformed(values));
    const Gaps start = gapsAtKnots(srf, list, values, 1);
    nu_mvls_mod* mod = nullptr;
    const int n = static_cast<int>(values.size());
    ASSERT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, const_cast<double*>(values.data()), n, 1, &mod), 0) << n;
    ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
    const Gaps g = gapsAtKnots(srf, list, values, 1);
    if (n == 2) {
      EXPECT_LT(g.point, 1e-9);
    } else {
      EXPECT_LT(g.point, 0.1 * start.point);
      EXPECT_GT(g.point, 1e-7) << "soft rows are not met exactly against the keep-in-place terms";
    }
    NUI_DeleteModifier(mod);
    drop(list);
    nurbs_test::drop(srf);
  }
}

TEST_F(IsoLineInterpolationTest, ClosedSurfaceKeepsItsSeamAndClosedSplinesHaveOneEndRow)
{
  // Closed in u: the first and last control columns coincide.
  SurfaceFixture f = nurbs_test::gridSurface("closed", 3, 3, nurbs_test::clamped(3, {1, 2, 3}, 0, 4),
                                             nurbs_test::clamped(3, {1, 2, 3}, 0, 4), [](int i, int j) {
                                               const double a = (i % 6) * 2 * M_PI / 6;
                                               return std::array<double, 3>{std::cos(a), std::sin(a), double(j)};
                                             });
  f.formu = 1;
  nu_surface* srf = nurbs_test::buildSurface(f);
  std::vector<nu_spline*> splines;
  for (double lift : {0.5, 1.5}) {
    SplineFixture s = nurbs_test::makeFixture("closed target", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2, 3}, 0, 4));
    for (int x = 0; x < 3; ++x) s.points[18 + static_cast<std::size_t>(x)] = s.points[static_cast<std::size_t>(x)];
    for (std::size_t i = 2; i < s.points.size(); i += 3) s.points[i] += lift;
    nu_spline* bs = nurbs_test::buildSpline(s);
    bs->form = 1;
    splines.push_back(bs);
  }
  nu_list* list = listOf(splines);
  std::vector<double> values = {1.5, 2.5};
  nu_mvls_mod* mod = nullptr;
  ASSERT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, values.data(), 2, 1, &mod), 0);
  ASSERT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);
  const Gaps g = gapsAtKnots(srf, list, values, 1);
  EXPECT_LT(g.point, 1e-9);
  EXPECT_LT(g.derivative, 1e-9);
  const SurfaceFixture after = nurbs_test::readBack(srf);
  const int cu = after.nu() + after.mu, cv = after.nv() + after.mv;
  for (int j = 0; j < cv; ++j)
    for (int x = 0; x < 3; ++x)
      EXPECT_NEAR(after.points[static_cast<std::size_t>((j * cu) * 3 + x)],
                  after.points[static_cast<std::size_t>((j * cu + cu - 1) * 3 + x)], 1e-12)
          << "row " << j;
  // The same splines marked open ask for an end row more than was set up.
  for (nu_spline* bs : splines) bs->form = 0;
  EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), -4);
  NUI_DeleteModifier(mod);
  drop(list);
  nurbs_test::drop(srf);
}

TEST_F(IsoLineInterpolationTest, ListsOfAnotherStructureAreRefusedBeforeAnythingMoves)
{
  nu_surface* srf = nurbs_test::buildSurface(bicubic());
  nu_list* list = listOf({target({2}, 1.0), target({}, -0.5)});
  std::vector<double> values = {1.5, 2.5};
  nu_mvls_mod* mod = nullptr;
  ASSERT_EQ(NUI_InitSurfaceToInterpolateIsoLines(srf, list, values.data(), 2, 1, &mod), 0);
  const std::vector<double> kept = nurbs_test::readBack(srf).points;

  nu_list* more = listOf({target({1, 2}, 1.0), target({}, -0.5)});         // an extra point row
  nu_list* fewer = listOf({target({}, 1.0), target({}, -0.5)});            // one point row short
  nu_list* longer = listOf({target({2}, 1.0), target({}, -0.5), target({}, 0)});  // a third line
  for (nu_list* other : {more, fewer, longer}) {
    EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, other), -4);
    EXPECT_EQ(nurbs_test::readBack(srf).points, kept);
  }
  nu_list* withSurface = listOf({target({2}, 1.0)});
  nu_add_link(withSurface, O(nurbs_test::buildSurface(bicubic())), 1);
  EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, withSurface), -3);
  EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, reinterpret_cast<nu_list*>(srf)), -2);
  EXPECT_EQ(nurbs_test::readBack(srf).points, kept);
  EXPECT_EQ(NUI_UpdateSurfaceToInterpolateIsoLines(mod, list), 0);

  NUI_DeleteModifier(mod);
  for (nu_list* l : {list, more, fewer, longer, withSurface}) drop(l);
  nurbs_test::drop(srf);
}

}  // namespace

namespace {

// With the high-level result check on, objects the kernel's check refuses
// are refused; with it off they are not looked at.
template <int id>
class IsoLineCheckTest : public nurbs_test::PatchedClassTest<id> {
protected:
  int run(int check)
  {
    const int was = nu__hl_set_check(check);
    nu_surface* srf = nurbs_test::buildSurface(bicubic());
    nu_list* list = listOf({target({}, 1), target({}, 2)});
    double values[2] = {1.5, 2.5};
    this->record_->check = nullptr;  // the check cannot run: a negative result
    nu_mvls_mod* mod = nullptr;
    const int code = NUI_InitSurfaceToInterpolateIsoLines(srf, list, values, 2, 1, &mod);
    this->record_->check = this->saved_.check;
    NUI_DeleteModifier(mod);
    drop(list);
    nurbs_test::drop(srf);
    nu__hl_set_check(was);
    return code;
  }
};

using IsoLineSurfaceCheckTest = IsoLineCheckTest<NU_SURFACE_ID>;
using IsoLineSplineCheckTest = IsoLineCheckTest<NU_SPLINE_ID>;

TEST_F(IsoLineSurfaceCheckTest, IsoLinesOnASurfaceThatFailsTheCheck)
{
  EXPECT_EQ(run(1), -8);
  EXPECT_EQ(run(0), 0);
}

TEST_F(IsoLineSplineCheckTest, IsoLinesThatFailTheCheck)
{
  EXPECT_EQ(run(1), -9);
  EXPECT_EQ(run(0), 0);
}

}  // namespace
