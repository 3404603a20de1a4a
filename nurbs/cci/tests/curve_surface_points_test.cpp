/*
 * Tests how intersection nodes are merged, ordered, given side codes and thinned, using nodes
 * written by hand instead of a real intersection run. A node is either linked into the header's
 * circular list or folded into a node already there; the steps that set end codes, finish the
 * sides and thin the contacts then work on that list. The fixture holds one header at a time:
 * headerOn frees the last one and starts afresh, while h reuses it. The nodes are made up, so
 * their points need not lie on the curve, but the header's curve and surface still matter for
 * speed, domain and tangent.
 */
#include "nurbs/cci/curve_surface_points.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using nurbs_test::CtrlPt;

// A plane z = 0 over [0, 1]² (u along x, v along y) and a straight curve
// y = 0.5 across it on [0, 1], from x = -1 to x = 2.
class CurveSurfacePointsTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Along this line x = -1 + 3t, so on the plane u = 3t - 1 and the speed is 3; t = 0.5 lies at
    // u = 0.5.
    line = curve({{-1, 0.5, 0}, {2, 0.5, 0}});
  }
  void TearDown() override
  {
    // The header goes first, because it refers to the curve and surface deleted after it.
    nu_db_csxh_eps(&header);
    for (nu_curve*& c : curves) drop(c);
    nurbs_test::drop(plane);
    if (other) nurbs_test::drop(other);
    KernelTest::TearDown();
  }
  // Takes the pointer by reference to clear it, so the fixture's list keeps no dangling entry.
  // Inside the class it hides nurbs_test::drop, which is why the surfaces are dropped with the
  // namespace spelled out.
  static void drop(nu_curve*& c)
  {
    nu_ob* ob = O(c);
    nu_delete(&ob);
    c = nullptr;
  }
  nu_curve* curve(const std::vector<CtrlPt>& P, int degree = 1)
  {
    curves.push_back(nurbs_test::curveOf({nurbs_test::clampedSpline(degree, P, 3)}));
    return curves.back();
  }
  // Frees the header of the previous call, so pointers into it, nodes included, are dead
  // afterwards.
  nu_xcs_header* headerOn(nu_curve* c, nu_surface* s)
  {
    nu_db_csxh_eps(&header);
    header = nu_bld_csxh_eps(O(c), O(s), 0.001, nullptr);
    return header;
  }
  nu_xcs_header* h() { return header ? header : headerOn(line, plane); }

  nu_surface* plane = nullptr;
  nu_surface* other = nullptr;
  nu_curve* line = nullptr;
  std::vector<nu_curve*> curves;
  nu_xcs_header* header = nullptr;
};

struct Pt {
  double t, u, v;
  // Unless a row says otherwise, a node is an exact hit that passes from side 1 to side -1.
  double dist = 0;
  int from = 1, to = -1;
};

// A lone node at the plane's point (u, v), the curve point dist above it.
nu_csxd_eps* node(const Pt& p)
{
  nu_csxd_eps* n = nu_bld_csxd_eps(nullptr, nullptr);
  n->t = p.t;
  n->uv[0] = p.u;
  n->uv[1] = p.v;
  const double S[3] = {p.u, p.v, 0};
  // C starts equal to S and is then lifted in z by dist, so the stored distance agrees with the
  // two points.
  for (int k = 0; k < 3; ++k) n->S[k] = n->C[k] = S[k];
  n->C[2] = p.dist;
  n->dist = p.dist;
  n->from = p.from;
  n->to = p.to;
  return n;
}

// Merges the node, freeing it when folded; the merge's answer.
int add(nu_xcs_header* h, const Pt& p)
{
  // An answer of 1 means the header has taken the node over; 0 means it was folded and still
  // belongs to the caller, who must free it.
  nu_csxd_eps* n = node(p);
  const int linked = nu_csxd_add_data(n, h);
  if (!linked) nu_db_csxd_eps(&n);
  return linked;
}

std::vector<nu_csxd_eps*> ring(const nu_xcs_header* h)
{
  std::vector<nu_csxd_eps*> out;
  nu_csxd_eps* p = h->data;
  if (!p) return out;
  do {
    // Each back link must match its forward link; the walk itself follows next and would not
    // notice a bad prev.
    EXPECT_EQ(p->next->prev, p);
    out.push_back(p);
    p = p->next;
  } while (p != h->data);
  return out;
}

std::vector<double> params(const nu_xcs_header* h)
{
  std::vector<double> t;
  for (nu_csxd_eps* p : ring(h)) t.push_back(p->t);
  return t;
}

TEST_F(CurveSurfacePointsTest, NodesArriveInAnyOrderAndLeaveAscending)
{
  const std::vector<std::vector<double>> orders = {
      {0.5, 0.2, 0.8}, {0.8, 0.5, 0.2}, {0.2, 0.8, 0.5}, {0.5, 0.8, 0.2, 0.35}, {0.6}};
  for (const auto& order : orders) {
    nu_xcs_header* x = headerOn(line, plane);
    for (double t : order) EXPECT_EQ(add(x, {t, 3 * t - 1, 0.5}), 1);
    std::vector<double> expected = order;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(params(x), expected);
  }
}

TEST_F(CurveSurfacePointsTest, SamePointFoldsIntoTheNearerNode)
{
  // The line's speed is 3, so NU_tol_dist / 3 is the parameter step that
  // moves it by NU_tol_dist.
  const double step = NU_tol_dist / 3;
  // Folding depends on the gap in t and on how the distances compare. Half a step apart, 1e-9
  // against 2e-9 leaves two nodes, while 1e-6 against 1e-9 folds and moves the node to the nearer
  // point. At equal t the rows fold and keep the nearer point, unless the uv differ.
  struct Row {
    const char* what;
    Pt stored, added;
    int nodes;
    double keptDist, keptT;
  } rows[] = {
      {"equal t, nearer new point", {0.5, 0.5, 0.5, 1e-6}, {0.5 + 0.2 * NU_tol_knot, 0.5, 0.5, 1e-8}, 1, 1e-8,
       0.5 + 0.2 * NU_tol_knot},
      {"equal t, farther new point", {0.5, 0.5, 0.5, 1e-8}, {0.5, 0.5, 0.5, 1e-6}, 1, 1e-8, 0.5},
      {"near t, distances alike", {0.5, 0.5, 0.5, 1e-9}, {0.5 + 0.5 * step, 0.5, 0.5, 2e-9}, 2, 1e-9, 0.5},
      {"near t, one far nearer", {0.5, 0.5, 0.5, 1e-6}, {0.5 + 0.5 * step, 0.5, 0.5, 1e-9}, 1, 1e-9,
       0.5 + 0.5 * step},
      {"t beyond the step", {0.5, 0.5, 0.5, 1e-6}, {0.5 + 2 * step, 0.5, 0.5, 1e-9}, 2, 1e-6, 0.5},
      {"equal t, uv apart", {0.5, 0.1, 0.5, 0}, {0.5, 0.9, 0.5, 0}, 2, 0, 0.5},
  };
  for (const Row& r : rows) {
    nu_xcs_header* x = headerOn(line, plane);
    add(x, r.stored);
    EXPECT_EQ(add(x, r.added), r.nodes == 2 ? 1 : 0) << r.what;
    const auto nodes = ring(x);
    ASSERT_EQ(static_cast<int>(nodes.size()), r.nodes) << r.what;
    // In the rows that keep two nodes the stored one has the smaller t, or the same t and distance
    // as the added one, so the first node must show the stored values.
    EXPECT_EQ(nodes[0]->dist, r.keptDist) << r.what;
    EXPECT_EQ(nodes[0]->t, r.keptT) << r.what;
    EXPECT_EQ(nodes[0]->C[2], r.keptDist) << r.what << ": the point goes with its distance";
  }
}

TEST_F(CurveSurfacePointsTest, WhereTheCurveStandsStillOnlyEqualParametersAreOnePoint)
{
  // The curve's speed vanishes at t = 1 (a doubled last control point):
  // a parameter step of NU_tol_dist over the speed would take in the whole
  // curve and fold a distinct hit at t = 0.5 into the one at the end.
  nu_curve* still = curve({{0, 0.5, -1}, {0.5, 0.5, 0}, {0.5, 0.5, 0}}, 2);
  nu_xcs_header* x = headerOn(still, plane);
  // The tangent at t = 1 is twice the difference of the last two control points, which is 0. Both
  // nodes get the same uv and very unequal distances, so only the gap in t keeps them apart.
  add(x, {0.5, 0.5, 0.5, 1e-6});
  EXPECT_EQ(add(x, {1, 0.5, 0.5, 1e-9}), 1);
  EXPECT_EQ(params(x), (std::vector<double>{0.5, 1}));
}

TEST_F(CurveSurfacePointsTest, FoldedNodeKeepsEveryFlagOfBoth)
{
  nu_xcs_header* x = h();
  // Apart in t by more than NU_tol_knot (so the side codes are not
  // reconciled) but within NU_tol_dist of curve length.
  nu_csxd_eps* a = node({0.5, 0.5, 0.5, 1e-9, 0, 0});
  // The two nodes set different flags, so the sum of 6 below is reached only if all of them
  // survive. at_t_knot, set on b alone, is left out of the sum because it belongs to the parameter
  // that is dropped.
  a->at_u_knot = 1;
  a->md_C_to_su = 1;
  nu_csxd_add_data(a, x);
  nu_csxd_eps* b = node({0.5 + 1e-8, 0.5, 0.5, 1e-6, 0, 1});
  b->at_t_knot = 1;
  b->at_v_knot = 1;
  b->md_C_to_sv = 1;
  b->md_S_to_C = 1;
  b->parallel = 1;
  ASSERT_EQ(nu_csxd_add_data(b, x), 0);
  nu_db_csxd_eps(&b);
  const nu_csxd_eps* k = x->data;
  EXPECT_EQ(k->at_t_knot, 0) << "the knot flag of t goes with the kept point";
  EXPECT_EQ(k->at_u_knot + k->at_v_knot + k->md_C_to_su + k->md_C_to_sv + k->md_S_to_C + k->parallel, 6);
  EXPECT_EQ(k->t, 0.5) << "the nearer point stays";
  EXPECT_EQ(k->to, 1) << "a within code gives way to a decided one";
}

TEST_F(CurveSurfacePointsTest, SideCodesOfOnePlaceAreReconciled)
{
  // Both nodes share t, uv and distance, so they fold and only the codes matter. A row puts its
  // code on both sides, which tests from and to at once. The pair 2 and 1 gives 2 in either order
  // of arrival.
  struct Row {
    int stored, added, kept;
  } rows[] = {
      {4, 3, 3},    // undecided takes a sample's code
      {3, 4, 3},    {4, -1, -1}, {-3, 1, 1},  // provisional gives way
      {2, 1, 2},    {1, 2, 2},   {-2, 2, 2},  // leaving the domain wins
      {-2, 1, 1},   {1, -1, 1},  {-1, 3, -1}, // a final stored code stays
  };
  for (const Row& r : rows) {
    nu_xcs_header* x = headerOn(line, plane);
    add(x, {0.5, 0.5, 0.5, 1e-9, r.stored, r.stored});
    add(x, {0.5, 0.5, 0.5, 1e-9, r.added, r.added});
    ASSERT_EQ(ring(x).size(), 1u);
    EXPECT_EQ(x->data->from, r.kept) << r.stored << " + " << r.added;
    EXPECT_EQ(x->data->to, r.kept) << r.stored << " + " << r.added;
  }
}

TEST_F(CurveSurfacePointsTest, AClosedCurvesStartAndEndStayTwoWithAgreeingCodes)
{
  // A closed cubic loop through (0.5, 0.5, 0) at both ends, crossing the
  // plane there.
  nu_curve* loop = curve({{0.5, 0.5, 0}, {1.5, 0.5, 1}, {-0.5, 0.5, 1}, {0.5, 0.5, 0}}, 3);
  for (bool startFirst : {true, false}) {
    nu_xcs_header* x = headerOn(loop, plane);
    // The start lacks its before side and the end its after side, both marked 4. On a closed curve
    // each has what the other lacks, so the end's from of 1 goes to the start and the start's to
    // of 3 goes to the end, while both nodes stay in the list.
    const Pt start{0, 0.5, 0.5, 0, 4, 3}, end{1, 0.5, 0.5, 0, 1, 4};
    add(x, startFirst ? start : end);
    EXPECT_EQ(add(x, startFirst ? end : start), 1);
    const auto nodes = ring(x);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->t, 0);
    EXPECT_EQ(nodes[1]->t, 1);
    EXPECT_EQ(nodes[0]->from, 1) << "the undecided start takes the end's code";
    EXPECT_EQ(nodes[1]->to, 3) << "the undecided end takes the start's sample";
  }
}

TEST_F(CurveSurfacePointsTest, ANodeEnteringTheDomainFollowsTheOneLeavingAtItsParameter)
{
  // Crossing a seam: the curve leaves the domain at u = 1 and comes back
  // at u = 0 at the same t; whatever the arrival order, leaving comes
  // first.
  const Pt before{0.1, 0.2, 0.5}, leaving{0.5, 1, 0.5, 0, -1, 2}, entering{0.5, 0, 0.5, 0, 2, 1},
      after{0.9, 0.6, 0.5};
  const std::vector<std::vector<Pt>> orders = {{leaving, entering},       {entering, leaving},
                                               {before, leaving, entering}, {before, entering, leaving},
                                               {entering, before, leaving}, {leaving, after, entering},
                                               {entering, after, before, leaving}};
  for (const auto& order : orders) {
    nu_xcs_header* x = headerOn(line, plane);
    for (const Pt& p : order) add(x, p);
    // Ascending t cannot order two nodes that both lie at 0.5, so their after codes tell them
    // apart: 2 for the one leaving, 1 for the one entering.
    std::vector<int> codes;
    for (nu_csxd_eps* p : ring(x))
      if (p->t == 0.5) codes.push_back(p->to);
    EXPECT_EQ(codes, (std::vector<int>{2, 1})) << order.size() << " nodes";
    const auto t = params(x);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
  }
}

TEST_F(CurveSurfacePointsTest, NodesAtAPoleCarryTheMiddleOfTheFreeParameter)
{
  other = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_curve* axis = curve({{0, 0, -2}, {0, 0, 2}});
  double d[4];
  ASSERT_EQ(nu_domain(O(other), d), 0);
  struct Row {
    // Each pole is added twice with a different u. On the plane a pair with uv that far apart
    // stays two nodes; here both must end with the middle u and count as one point.
    double t, u, v;
  } rows[] = {{0.25, 0.3, d[1]}, {0.25, 3.7, d[1]}, {0.75, 1.1, d[3]}, {0.75, 2.9, d[3]}};
  nu_xcs_header* x = headerOn(axis, other);
  for (const Row& r : rows) add(x, {r.t, r.u, r.v});
  const auto nodes = ring(x);
  ASSERT_EQ(nodes.size(), 2u) << "one node per pole";
  for (nu_csxd_eps* p : nodes) EXPECT_EQ(p->uv[0], 0.5 * (d[0] + d[2]));
}

TEST_F(CurveSurfacePointsTest, MergingARingHandsOnOrFreesEveryNode)
{
  nu_csxd_eps* r = node({0.7, 0.5, 0.5});
  nu_csxd_eps* dup = node({0.7, 0.5, 0.5, 1e-9});
  nu_csxd_eps* first = node({0.3, 0.5, 0.5});
  // Splices each node in just before r, at the tail of the ring. This needs a new node to be
  // linked to itself, since r->prev is followed before any link of r has been set.
  for (nu_csxd_eps* n : {dup, first}) {
    n->next = r;
    n->prev = r->prev;
    r->prev->next = n;
    r->prev = n;
  }
  // The merge takes over the whole ring and clears the caller's pointer, so the nodes must not be
  // touched through dup or first again. Repeated calls of h() give the same header, where headerOn
  // would replace it.
  nu_csxd_mrg_eps(h(), &r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(params(h()), (std::vector<double>{0.3, 0.7}));
  EXPECT_EQ(h()->data->next->dist, 0) << "the nearer of two equal points is kept";
  nu_csxd_mrg_eps(h(), &r);  // an empty ring does nothing
}

TEST_F(CurveSurfacePointsTest, EndCodesMarkTheCurvesEnds)
{
  nu_xcs_header* x = h();
  for (double t : {0.0, 0.5, 1.0}) add(x, {t, 3 * t - 1, 0.5, 0, 3, 3});
  // Half a knot tolerance before the end still counts as the end, so this node also gets -2 after
  // it. Its v of 0.6 instead of 0.5 keeps it from folding into the node at t = 1.
  add(x, {1 - 0.5 * NU_tol_knot, 2, 0.6, 0, 3, 3});
  nu_csxd_set_lr(x);
  std::vector<std::pair<int, int>> codes;
  for (nu_csxd_eps* p : ring(x)) codes.push_back({p->from, p->to});
  EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{-2, 3}, {3, 3}, {3, -2}, {3, -2}}));
}

TEST_F(CurveSurfacePointsTest, FinishedCodesAreFinalAndTangentsLeavingTheDomainGiveTwo)
{
  // Codes -3 and 3 become -1 and 1, 4 becomes 0 and -4 becomes -2. A tangential node on the
  // domain's border is also judged by the curve's direction: at u = 1 with the tangent along +x
  // the after side lies outside, so a to of 4 ends as 2. A decided side only gets its final form,
  // and a node inside the domain or with parallel 0 gets no domain code.
  struct Row {
    const char* what;
    std::vector<CtrlPt> line;  // a segment through the node, t 0.5 at its middle
    double u, v;
    int parallel, from, to;
    int wantFrom, wantTo;
  } rows[] = {
      {"provisional codes", {{0, 0, -1}, {1, 1, 1}}, 0.5, 0.5, 0, -3, 3, -1, 1},
      {"undecided and knot", {{0, 0, -1}, {1, 1, 1}}, 0.5, 0.5, 0, 4, -4, 0, -2},
      {"leaves through u max", {{0.5, 0.5, 0}, {1.5, 0.5, 0}}, 1, 0.5, 1, 0, 4, 0, 2},
      {"enters through u max", {{1.5, 0.5, 0}, {0.5, 0.5, 0}}, 1, 0.5, 1, 4, 0, 2, 0},
      {"leaves through u min", {{0.5, 0.5, 0}, {-0.5, 0.5, 0}}, 0, 0.5, 1, 0, 0, 0, 2},
      {"enters through v min", {{0.5, -0.5, 0}, {0.5, 0.5, 0}}, 0.5, 0, 1, 0, 0, 2, 0},
      {"leaves through v max", {{0.5, 0.5, 0}, {0.5, 1.5, 0}}, 0.5, 1, 1, 0, 0, 0, 2},
      {"a decided side stays", {{0.5, 0.5, 0}, {1.5, 0.5, 0}}, 1, 0.5, 1, 0, 3, 0, 1},
      {"not tangential", {{0.5, 0.5, 0}, {1.5, 0.5, 0}}, 1, 0.5, 0, 0, 0, 0, 0},
      {"inside the domain", {{0, 0.5, 0}, {1, 0.5, 0}}, 0.5, 0.5, 1, 0, 0, 0, 0},
      {"along an edge, across the corner", {{0.5, 1, 0}, {1.5, 1, 0}}, 1, 1, 1, 0, 0, 0, 2},
  };
  for (const Row& r : rows) {
    nu_xcs_header* x = headerOn(curve(r.line), plane);
    nu_csxd_eps* n = node({0.5, r.u, r.v, 0, r.from, r.to});
    n->parallel = r.parallel;
    nu_csxd_add_data(n, x);
    nu_csxd_fix_sides(x);
    EXPECT_EQ(x->data->from, r.wantFrom) << r.what;
    EXPECT_EQ(x->data->to, r.wantTo) << r.what;
  }
}

struct ThinRow {
  const char* what;
  std::vector<Pt> nodes;
  std::vector<std::pair<int, int>> kept;  // (from, to) of the nodes left
  std::vector<double> dists;
};

TEST_F(CurveSurfacePointsTest, ThinningKeepsOnePointPerContact)
{
  // Nodes 1e-4 apart in t lie 3e-4 apart on the line. The rows count on this being too far for the
  // merge to fold them, yet near enough for thinning to take them as one contact.
  const double e = NU_tol_dist;
  // Inside an overlap the nodes with 0 on both sides go and the ends stay. Of two nodes at one
  // contact the nearer stays, but one leaving the domain is preferred while the distances are
  // close: 0.0005 e wins over 0.0001 e. Against an exact point 0.1 e loses, and only its after
  // code of 2 is handed on.
  const ThinRow rows[] = {
      {"an overlap keeps its ends",
       {{0.3, 0.1, 0.5, 0, 1, 0}, {0.4, 0.2, 0.5, 0, 0, 0}, {0.5, 0.5, 0.5, 0, 0, 0}, {0.6, 0.8, 0.5, 0, 0, -1}},
       {{1, 0}, {0, -1}},
       {0, 0}},
      {"two overlaps in a row",
       {{0.1, 0.1, 0.5, 0, 1, 0}, {0.2, 0.2, 0.5, 0, 0, 0}, {0.3, 0.3, 0.5, 0, 0, 1},
        {0.6, 0.6, 0.5, 0, 1, 0}, {0.7, 0.7, 0.5, 0, 0, 0}, {0.8, 0.8, 0.5, 0, 0, -1}},
       {{1, 0}, {0, 1}, {1, 0}, {0, -1}},
       {0, 0, 0, 0}},
      {"the nearer of two at one point",
       {{0.5, 0.5, 0.5, 0.4 * e, 1, -1}, {0.5 + 1e-4, 0.5, 0.5, 0.1 * e, 1, -1}},
       {{1, -1}},
       {0.1 * e}},
      {"the one leaving the domain though farther",
       {{0.5, 0.5, 0.5, 0.0001 * e, 1, -1}, {0.5 + 1e-4, 0.5, 0.5, 0.0005 * e, 1, 2}},
       {{1, 2}},
       {0.0005 * e}},
      {"a far preference lapses against an exact point, which takes the after side",
       {{0.5, 0.5, 0.5, 0, 1, -1}, {0.5 + 1e-4, 0.5, 0.5, 0.1 * e, 1, 2}},
       {{1, 2}},
       {0}},
      {"the curve's start stays, with the other's after side",
       {{0, 0.5, 0.5, 0.2 * e, -2, 0}, {1e-4, 0.5, 0.5, 0.1 * e, 1, -1}},
       {{-2, -1}},
       {0.2 * e}},
      {"points apart in t stay",
       {{0.1, 0.5, 0.5, 0, 1, -1}, {0.5, 0.5, 0.5, 0, -1, 1}},
       {{1, -1}, {-1, 1}},
       {0, 0}},
  };
  for (const ThinRow& r : rows) {
    nu_xcs_header* x = headerOn(line, plane);
    for (const Pt& p : r.nodes) add(x, p);
    // If the merge had already folded nodes, the row would no longer show what thinning does, so a
    // wrong count ends the test here.
    ASSERT_EQ(ring(x).size(), r.nodes.size()) << r.what << ": no folding before thinning";
    nu_thin_Hcs(x);
    std::vector<std::pair<int, int>> kept;
    std::vector<double> dists;
    for (nu_csxd_eps* p : ring(x)) {
      kept.push_back({p->from, p->to});
      dists.push_back(p->dist);
    }
    EXPECT_EQ(kept, r.kept) << r.what;
    EXPECT_EQ(dists, r.dists) << r.what;
  }
}

TEST_F(CurveSurfacePointsTest, ThinningGivesSeamCrossingsTheirSides)
{
  // A periodic-in-u surface: a tangential run at one t across the seam
  // takes its above/below codes for the domain codes.
  nurbs_test::SurfaceFixture f = nurbs_test::sphere();
  other = nurbs_test::buildSurface(f);
  for (int formu : {1, 0}) {
    // One surface serves both passes with only formu changed. The header is made anew each time,
    // because thinning has altered the old list.
    other->formu = formu;
    nu_xcs_header* x = headerOn(line, other);
    // The seam is crossed from u = 4 to u = 0 at one t. With formu 1 the 2 after this node becomes
    // the next node's -1, and the 2 before the next node becomes this node's 1; with formu 0 both
    // codes stay 2.
    nu_csxd_eps* a = node({0.5, 4, 1, 0, 1, 2});
    a->parallel = 1;
    nu_csxd_add_data(a, x);
    add(x, {0.5, 0, 1, 0, 2, -1});
    add(x, {0.9, 2, 1, 0, 1, -1});
    nu_thin_Hcs(x);
    std::vector<std::pair<int, int>> codes;
    for (nu_csxd_eps* p : ring(x)) codes.push_back({p->from, p->to});
    if (formu)
      EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{1, -1}, {1, -1}, {1, -1}}));
    else
      EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{1, 2}, {2, -1}, {1, -1}}));
  }
}

}  // namespace
