/*
 * Checks the lists of iso-line parameters that the tessellator builds for a surface direction,
 * from plain uniform lists to knots forced in by a crease or a jump in speed. The list tests share
 * one path: a fixture becomes a surface, a setup receives type, count and spacing, makeList runs
 * the kernel call, and expectValues compares the copied result. The later tests call the helpers
 * beneath that path directly: merging a forced value, looking a value up, moving values off mesh
 * vertices, and the average iso length. Forced values live in the setup and outlast a list, so the
 * order of calls on one setup matters.
 */
#include "nurbs/builtin_tess/tss_iso_lists.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TssIsoListTest = nurbs_test::KernelTest;

// Degree 2 in u on [0, 1] with a double knot at 0.5 (the control point
// there lies on the surface), degree 1 in v on [0, 1]; the u profile in the
// xz-plane either bends at that point or runs straight through it.
nurbs_test::SurfaceFixture doubleKnot(bool crease)
{
  // Degree 2 with these six knots takes five control points in u, and the one at index 2 is the
  // surface point at u = 0.5. With crease set, the profile arrives there along (0.5, 0) and leaves
  // along (0.5, 1), so the tangent direction breaks. With crease unset, both sides run along x.
  const double x[5] = {0, 0.5, 1, 1.5, 2};
  const double z[5] = {0, 0, 0, crease ? 1.0 : 0.0, crease ? 2.0 : 0.0};
  return nurbs_test::gridSurface(crease ? "crease" : "straight", 2, 1, {0, 0, 0.5, 0.5, 1, 1}, {0, 1},
                                 [&](int i, int j) { return std::array<double, 3>{x[i], double(j), z[i]}; });
}

// x = u² along u on [0, 1]: arc length grows with u².
nurbs_test::SurfaceFixture quadraticSpeed()
{
  // With end knots 0, 0, 1, 1 the three control points act as Bézier points, and x values of 0, 0,
  // 1 leave just the last basis function, u².
  return nurbs_test::gridSurface("u squared", 2, 1, {0, 0, 1, 1}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{i == 2 ? 1.0 : 0.0, double(j), 0.0};
  });
}

// Flat, degree 1 in u on knots 0, 1, 2 whose second span is a thousand
// times faster than the first.
nurbs_test::SurfaceFixture speedJump()
{
  // One knot unit covers length 1 on [0, 1] and length 1000 on [1, 2]. The surface stays flat and
  // straight in u, so the knot at 1 differs from its surroundings in speed and not in direction.
  return nurbs_test::gridSurface("speed jump", 1, 1, {0, 1, 2}, {0, 1}, [](int i, int j) {
    const double x[3] = {0, 1, 1001};
    return std::array<double, 3>{x[i], double(j), 0.0};
  });
}

// Transposing the sphere turns its poles into the two ends of u. The pole fields are then set by
// hand to agree with the swapped directions.
nurbs_test::SurfaceFixture bothPolesInU()
{
  auto f = nurbs_test::transposed(nurbs_test::sphere());
  f.poleu = 3;
  f.polev = 0;
  return f;
}

// A copy of one kernel result that stays valid after the kernel's array is freed. A code of -1
// means the call has not run yet, and cap is the allocated size, which may exceed the number of
// values.
struct List {
  int code = -1;
  std::vector<double> values;
  int cap = 0;
};

// Runs the list call on a bare surface and returns a copy of what it produced. The values stay
// empty when the call hands back no array, which the tests use to recognise a failed or unknown
// request. Forced isos found on the way remain in the caller's setup.
List makeList(nu_surface* srf, nu_tss_setup* setup, int direction = 0)
{
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  double* values = nullptr;
  List l;
  int n = 0;
  l.code = nu_tss_iso_param_list(direction, &values, &ctx, setup, &n, &l.cap);
  if (values) l.values.assign(values, values + n);
  // The array is released by its capacity and not by n, the number of values in use, so l.cap has
  // to come from the same call.
  if (values) nu_dal_dbl(&values, l.cap);
  return l;
}

// Compares two lists value by value. The size check leaves this helper before any indexing when
// the lengths differ, but the calling test carries on. A tolerance of 0 demands exact equality.
void expectValues(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " value " << i;
}

// Walks through the list types, as the cases show them: 0 goes by spacing, 1 by count in arc
// length, 2 by count in equal parameter steps, and 3 by a number of steps in each knot span. An
// unknown type is no error: the code is 0 and the list is empty. A uniform count of 2 gives just
// the domain ends on the cylinder, but a middle value is added when u is singular at both ends,
// since those two lines alone would both be points.
TEST_F(TssIsoListTest, ListsByType)
{
  struct Case {
    const char* what;
    nurbs_test::SurfaceFixture surface;
    int type, count;
    double spacing;
    std::vector<double> values;
    double tol;
  } const cases[] = {
      {"uniform count 2 on a u singular at both ends", bothPolesInU(), 2, 2, 0, {0, 1, 2}, 0},
      {"uniform count 2", nurbs_test::cylinder(), 2, 2, 0, {0, 4}, 0},
      {"uniform count 5", nurbs_test::cylinder(), 2, 5, 0, {0, 1, 2, 3, 4}, 1e-15},
      {"per span, count 2 on 4 spans", nurbs_test::cylinder(), 3, 2, 0, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}, 1e-15},
      {"per span, count 0 counts as 1", nurbs_test::cylinder(), 3, 0, 0, {0, 1, 2, 3, 4}, 0},
      {"per span over a zero-length span", doubleKnot(false), 3, 1, 0, {0, 0.5, 1}, 0},
      {"spacing 0", nurbs_test::cylinder(), 0, 0, 0.0, {0, 2, 4}, 1e-9},
      // Quarter circles of equal length: arc-length quarters are the knots.
      {"by count on the cylinder", nurbs_test::cylinder(), 1, 5, 0, {0, 1, 2, 3, 4}, 1e-9},
      // The average iso length around is 4 (see below): 4 / 0.75 gives 5.
      {"by spacing on the cylinder", nurbs_test::cylinder(), 0, 0, 0.75, {0, 1, 2, 3, 4}, 1e-9},
      // x = u²: half the length at u = sqrt(1/2), up to the polyline error.
      {"by count on a quadratic speed", quadraticSpeed(), 1, 3, 0, {0, std::sqrt(0.5), 1}, 0.01},
      {"count below 2", quadraticSpeed(), 1, 1, 0, {0, 1}, 0},
      {"unknown type", nurbs_test::cylinder(), 7, 3, 0, {}, 0},
  };
  // Each case fetches its own setup, because a forced iso found on one surface would otherwise
  // show up in the list of the next.
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(c.surface);
    nu_tss_setup* setup = nu_tss_fetch_setup();
    // The list is requested for direction 0, so the case's own type, count and spacing decide the
    // expected values.
    nu_tss_setup_ini_mesh_isoparam(setup, c.type, c.count, c.spacing, 2, 2, 0);
    const List l = makeList(srf, setup);
    EXPECT_EQ(l.code, 0) << c.what;
    expectValues(l.values, c.values, c.tol, c.what);
    // The capacity has to cover the values whenever there are some. For the empty list nothing is
    // asked of it.
    if (!c.values.empty()) {
      EXPECT_GE(l.cap, static_cast<int>(c.values.size())) << c.what;
    }
    nu_tss_return_setup(&setup);
    nurbs_test::drop(srf);
  }
}

// Equal knots held in two records (a surface nobody cleaned up) make the
// span count take a zero-length span: the per-span list still holds only
// the values of its spans by knot value, none left unset.
TEST_F(TssIsoListTest, PerSpanListOverEqualKnotsHeldApart)
{
  nu_surface* srf = nurbs_test::buildSurface(doubleKnot(false));
  nu_snode* second = nullptr;
  // The comparison of n->unext->u with n->u is between pointers: a properly built double knot is
  // two neighbouring nodes sharing one knot record. The search stops at the first such pair at 0.5
  // and keeps its second node.
  for (nu_snode* n = nu_srf_first_node(srf); n && n->unext && !second; n = n->unext)
    if (n->unext->u == n->u && *n->u == 0.5) second = n->unext;
  ASSERT_NE(second, nullptr);
  double* own = nu_bld_knot(0.5);
  // The whole column of nodes in v is moved to the new record, because nodes along one u knot line
  // have to share their knot pointer. Moving a single node would leave the grid inconsistent.
  for (nu_snode* n = second; n; n = n->vnext) n->u = own;
  // By knot record the spans are now [0, 0.5], [0.5, 0.5] and [0.5, 1]. The list below must still
  // have three values, not the four that three real spans would give.
  ASSERT_EQ(nu_n_spu_in_srf(srf), 3);
  nu_tss_setup* setup = nu_tss_fetch_setup();
  nu_tss_setup_ini_mesh_isoparam(setup, 3, 1, 0, 2, 2, 0);
  const List l = makeList(srf, setup);
  EXPECT_EQ(l.code, 0);
  expectValues(l.values, {0, 0.5, 1}, 0, "equal knots held apart");
  nu_tss_return_setup(&setup);
  nurbs_test::drop(srf);
}

// A long list by count on x = u², whose arc length from 0 is u²: value r
// of n lies at sqrt(r / (n - 1)) however many values are asked for.
TEST_F(TssIsoListTest, LongArcLengthListsKeepTheirSpacing)
{
  nu_surface* srf = nurbs_test::buildSurface(quadraticSpeed());
  nu_tss_setup* setup = nu_tss_fetch_setup();
  // The divisor n - 1 is then 100000, so value 25000 is expected at sqrt(0.25) = 0.5. Errors that
  // add up from one value to the next would show towards the end of a list this long.
  const int n = 100001;
  nu_tss_setup_ini_mesh_isoparam(setup, 1, n, 0, 2, 2, 0);
  const List l = makeList(srf, setup);
  // The loop below indexes n values, so a shorter list has to end the test here.
  ASSERT_EQ(l.values.size(), static_cast<std::size_t>(n));
  double worst = 0;
  for (int r = 0; r < n; ++r)
    worst = std::max(worst, std::fabs(l.values[static_cast<std::size_t>(r)] - std::sqrt(double(r) / (n - 1))));
  // One comparison of the largest deviation stands for all 100001 values, and the bound is far
  // tighter than the 0.01 allowed for the three-value list on the same surface.
  EXPECT_LT(worst, 1e-9);
  nu_tss_return_setup(&setup);
  nurbs_test::drop(srf);
}

// A uniform count of 2 asks for the two domain ends alone, so the 0.5 in the crease list can come
// from nothing but the knot. The straight surface has the same double knot and gets no forced iso:
// the bend decides, not the multiplicity.
TEST_F(TssIsoListTest, CreaseKnotBecomesAForcedIso)
{
  struct Case {
    bool crease;
    std::vector<double> values;
    int forced;
  } const cases[] = {{true, {0, 0.5, 1}, 1}, {false, {0, 1}, 0}};
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(doubleKnot(c.crease));
    nu_tss_setup* setup = nu_tss_fetch_setup();
    nu_tss_setup_ini_mesh_isoparam(setup, 2, 2, 0, 2, 2, 0);
    const List l = makeList(srf, setup);
    expectValues(l.values, c.values, 0, c.crease ? "crease" : "straight");
    // Stops the test before u_isos[0] is read from a setup that holds no forced value.
    ASSERT_EQ(setup->num_forced_u_isos, c.forced);
    if (c.forced) {
      EXPECT_EQ(setup->u_isos[0], 0.5);
    }
    EXPECT_EQ(setup->num_forced_v_isos, 0);
    // An iso is pinned just at the crease. At 0.3, where there is no knot, and at the domain end
    // 1.0 the answer is that it may move.
    EXPECT_EQ(nu_tss_q_iso_may_move(0, srf, 0.5), c.crease ? 0 : 1);
    EXPECT_EQ(nu_tss_q_iso_may_move(0, srf, 0.3), 1);
    EXPECT_EQ(nu_tss_q_iso_may_move(0, srf, 1.0), 1);
    nu_tss_return_setup(&setup);
    nurbs_test::drop(srf);
  }
}

// Initialising the iso parameters again replaces type, count and spacing but leaves the forced
// values in the setup. A caller that meshes several faces with one setup therefore carries the
// forced isos of earlier faces along.
TEST_F(TssIsoListTest, ForcedIsosStayForTheNextFace)
{
  nu_surface* crease = nurbs_test::buildSurface(doubleKnot(true));
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_setup* setup = nu_tss_fetch_setup();
  nu_tss_setup_ini_mesh_isoparam(setup, 2, 2, 0, 2, 2, 0);
  // The returned list is dropped on purpose: the call is made for its side effect of storing 0.5
  // as a forced u iso.
  makeList(crease, setup);
  nu_tss_setup_ini_mesh_isoparam(setup, 3, 1, 0, 2, 2, 0);
  const List l = makeList(cyl, setup);
  expectValues(l.values, {0, 0.5, 1, 2, 3, 4}, 0, "the crease's 0.5 joins the cylinder's list");
  // The capacity is exact here: five values from the cylinder's four spans plus one slot for the
  // forced value.
  EXPECT_EQ(l.cap, 6);
  nu_tss_return_setup(&setup);
  nurbs_test::drop(crease);
  nurbs_test::drop(cyl);
}

// The jump in speed at the knot 1 is looked for when a subdivision criterion such as ftol is set.
// Without one the list stays at the two ends, {0, 2}; with one the knot joins it as {0, 1, 2}. A
// crease, by contrast, is forced in even when no criterion is set.
TEST_F(TssIsoListTest, SpeedJumpBecomesAForcedIsoWhenACriterionIsOn)
{
  for (bool criterion : {false, true}) {
    nu_surface* srf = nurbs_test::buildSurface(speedJump());
    nu_tss_setup* setup = nu_tss_fetch_setup();
    nu_tss_setup_ini_mesh_isoparam(setup, 2, 2, 0, 2, 2, 0);
    if (criterion) nu_tss_setup_subd_crit_ftol(setup, 0.01);
    const List l = makeList(srf, setup);
    EXPECT_EQ(l.code, 0);
    expectValues(l.values, criterion ? std::vector<double>{0, 1, 2} : std::vector<double>{0, 2}, 0,
                 criterion ? "with ftol" : "without criteria");
    nu_tss_return_setup(&setup);
    nurbs_test::drop(srf);
  }
}

// The speed comparison works on intervals between distinct knots. Two equal knots must not count
// as an interval of length zero, and a knot smaller than the one before it ends the call with code
// 7 and no list.
TEST_F(TssIsoListTest, KnotIntervalsOfTheSpeedTest)
{
  // Degree 1 takes one control point per knot, at x = i whatever the knot values are. The geometry
  // therefore stays regular and the knots alone can cause the failure: in {0, 2, 1, 3} the step
  // from 2 to 1 goes back.
  auto flat = [](std::vector<double> uk) {
    return nurbs_test::gridSurface("flat", 1, 1, std::move(uk), {0, 1}, [](int i, int j) {
      return std::array<double, 3>{double(i), double(j), 0.0};
    });
  };
  struct Case {
    const char* what;
    nurbs_test::SurfaceFixture surface;
    int code;
  } const cases[] = {
      {"a double knot is one knot", doubleKnot(false), 0},
      {"knots going back", flat({0, 2, 1, 3}), 7},
  };
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(c.surface);
    nu_tss_setup* setup = nu_tss_fetch_setup();
    nu_tss_setup_ini_mesh_isoparam(setup, 2, 3, 0, 2, 2, 0);
    // A criterion has to be on, because the speed test that reads the knot intervals is skipped
    // without one.
    nu_tss_setup_subd_crit_chord_height_ratio(setup, 0.1);
    const List l = makeList(srf, setup);
    EXPECT_EQ(l.code, c.code) << c.what;
    EXPECT_EQ(l.values.empty(), c.code != 0) << c.what;
    nu_tss_return_setup(&setup);
    nurbs_test::drop(srf);
  }
}

// The steps run in order on the same list and setup, so each expected list builds on the one
// before. A new forced value takes the place of an older forced value close by, as 1.052 does with
// 1.05, while the ordinary value 1 beside them stays.
TEST_F(TssIsoListTest, MergingForcedValues)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_setup* setup = nu_tss_fetch_setup();
  // Insertion works in place, so the array needs spare room behind the n values in use. Five
  // values and four free slots are enough here, as the list ends with seven.
  std::vector<double> list = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  int n = 5;
  struct Step {
    const char* what;
    double forced;
    std::vector<double> after;
  } const steps[] = {
      {"beside an ordinary value", 1.05, {0, 1, 1.05, 2, 3, 4}},
      {"replacing a nearby forced value", 1.052, {0, 1, 1.052, 2, 3, 4}},
      {"at the domain's end: ignored", 4.0, {0, 1, 1.052, 2, 3, 4}},
      {"outside the domain: ignored", -1.0, {0, 1, 1.052, 2, 3, 4}},
      {"equal to a value of the list: not doubled", 3.0, {0, 1, 1.052, 2, 3, 4}},
      {"far from every value", 2.5, {0, 1, 1.052, 2, 2.5, 3, 4}},
  };
  for (const Step& s : steps) {
    // The setup keeps the forced values of earlier steps, so the new one need not be at index 0.
    // The search below finds its position, which the insert call takes instead of the value
    // itself.
    nu_tss_setup_forced_u_isos(setup, 1, &s.forced);
    int index = 0;
    while (setup->u_isos[index] != s.forced) ++index;
    nu_tss_insert_forced_iso(setup, cyl, list.data(), 0, index, &n);
    expectValues(std::vector<double>(list.begin(), list.begin() + n), s.after, 0, s.what);
  }
  // The lookup has a tolerance between these two offsets: 1e-11 still counts as the same value,
  // 1e-9 does not.
  EXPECT_EQ(nu_tss_q_value_in_list(n, list.data(), 2.5 + 1e-11), 1);
  EXPECT_EQ(nu_tss_q_value_in_list(n, list.data(), 2.5 + 1e-9), 0);
  // With a count of 0 the answer is no, although the array's first element is 0.
  EXPECT_EQ(nu_tss_q_value_in_list(0, list.data(), 0), 0);
  nu_tss_return_setup(&setup);
  nurbs_test::drop(cyl);
}

TEST_F(TssIsoListTest, InteriorValuesMoveOffBoundaryVertices)
{
  struct Case {
    const char* what;
    bool crease;
    double vertexU;
    bool forced;
    double after;
  } const cases[] = {
      {"vertex just below: a quarter gap up", false, 0.499, false, 0.75 * 0.499 + 0.25 * 1.0},
      {"vertex just above: a quarter gap down", false, 0.501, false, 0.75 * 0.501},
      {"vertex on the value: up", false, 0.5, false, 0.75 * 0.5 + 0.25},
      {"vertex farther than a hundredth of the gap", false, 0.49, false, 0.5},
      {"value on a crease stays", true, 0.499, false, 0.5},
      {"forced value stays", false, 0.499, true, 0.5},
  };
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(doubleKnot(c.crease));
    nu_tss_setup* setup = nu_tss_fetch_setup();
    if (c.forced) {
      const double half = 0.5;
      nu_tss_setup_forced_u_isos(setup, 1, &half);
    }
    auto m = nurbs_test::polygonMesh({{0, 0}, {c.vertexU, 0.2}, {1, 1}});
    double list[3] = {0, 0.5, 1};
    // The return value is the number of values moved, here at most one, since the list has a
    // single interior value.
    const int moved = nu_tss_iso_list_off_verts(0, list, 3, setup, srf, m.mesh);
    EXPECT_EQ(moved, list[1] != 0.5 ? 1 : 0) << c.what;
    EXPECT_NEAR(list[1], c.after, 1e-15) << c.what;
    // Both ends have mesh vertices exactly on them, at u = 0 and u = 1, and still must not move,
    // or the list would no longer span the domain.
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[2], 1);
    nu_tss_return_mesh(&m.mesh);
    nu_tss_return_setup(&setup);
    nurbs_test::drop(srf);
  }
}

// The length is measured along a coarse polyline. Around the cylinder that gives the diameter
// twice, 2 + 2 = 4, and not the circumference of about 6.28. The by-spacing case in ListsByType
// depends on this 4.
TEST_F(TssIsoListTest, AverageIsoLength)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(cyl), &ctx);
  // Around the unit circle: 4 m - 2 = 2 steps (m = 1 span in v) per line,
  // there and back across the diameter.
  EXPECT_NEAR(nu_tss_iso_avg_length(&ctx, 0), 4.0, 1e-12);
  // Lines along v are straight, so the polyline has no chord error and gives the cylinder's
  // height.
  EXPECT_NEAR(nu_tss_iso_avg_length(&ctx, 1), 2.0, 1e-12);
  nurbs_test::drop(cyl);
}

}  // namespace
