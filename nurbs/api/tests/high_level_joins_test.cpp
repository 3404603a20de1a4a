/*
 * Joins small shapes whose result is known beforehand (lines round a square, two arcs of a circle,
 * unit quads side by side) and checks the status, the number of parts and the geometry of what
 * comes back. Ownership is tested along the way. The pairwise joins build a new object and leave
 * both inputs to the test, unless the output pointer already holds the input shell. Nu_join_list
 * instead works on the pointer it is given and puts the curve in place of the list.
 */
#include "nurbs/api/high_level_joins.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_queries.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/spline_division.h"
#include "testing/brep_fixtures.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::line3;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::listOf;
using nurbs_test::Point3;
using HighLevelJoinsTest = nurbs_test::HighLevelTest;

// Uses EXPECT because ASSERT works only in functions returning void. After a failed call the point
// is still returned, at the origin unless the call wrote to it.
Point3 startOf(nu_ob* ob)
{
  Point3 P{};
  EXPECT_EQ(Nu_get_start_pt(ob, P.data()), 0);
  return P;
}

Point3 endOf(nu_ob* ob)
{
  Point3 P{};
  EXPECT_EQ(Nu_get_end_pt(ob, P.data()), 0);
  return P;
}

// The face of the plane through origin spanned by a and b over [0, 1]^2
// (normal a x b), bounded by its domain.
nu_face* quadFace(Point3 origin, Point3 a, Point3 b)
{
  nu_surface* srf = nurbs_test::planeSurface(origin, a, b);
  // The corners are parameter values, not space points, so the same counter-clockwise unit square
  // bounds a plane in whatever position.
  nu_boundary* bnd = nurbs_test::polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, bnd);
}

// Every face's unit normal (its flip flag counted) at the middle.
std::vector<Point3> faceNormals(nu_shell* sh)
{
  // (0.5, 0.5) is the middle only because the quads in these tests have the domain [0, 1]^2. A
  // face with another domain would need its own middle.
  std::vector<Point3> out;
  for (nu_face* f : nu_ring::members(sh->face)) {
    Point3 N{};
    EXPECT_EQ(Nu_evaluate_srf_normal(O(f), 0.5, 0.5, N.data()), 0);
    out.push_back(N);
  }
  return out;
}

// The number of tedges whose twin lies in another face.
int sharedEdges(nu_shell* sh)
{
  // A shared edge is seen from both of its faces, so one common edge counts 2, which is why the
  // tests ask for at least 2. A twin within the same face, as at a seam, is not counted.
  int n = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(sh))
    if (te->twin && nu_face_of_te(te->twin) != nu_face_of_te(te)) ++n;
  return n;
}

TEST_F(HighLevelJoinsTest, TwoLinesJoinAtWhicheverEndsMeet)
{
  const Point3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, far{5, 5, 5};
  struct Row {
    const char* what;
    Point3 a0, a1, b0, b1;
    int status;
    Point3 start, corner, end;
  };
  // The first four rows describe the same corner y, o, x with the lines drawn in different
  // directions. The result must run from the free end of a to the free end of b. For "end to end",
  // a runs y to o and b runs x to o, so b has to be traversed backwards.
  const Row rows[] = {
      {"end to start", y, o, o, x, 0, y, o, x},
      {"start to start", o, y, o, x, 0, y, o, x},
      {"end to end", y, o, x, o, 0, y, o, x},
      {"start to end", o, y, x, o, 0, y, o, x},
      {"apart", o, y, x, far, -6, {}, {}, {}},
  };
  for (const Row& r : rows) {
    nu_ob* a = line3(r.a0, r.a1);
    nu_ob* b = line3(r.b0, r.b1);
    nu_ob* out = nullptr;
    // ASSERT, because the lines below cast and read the result.
    ASSERT_EQ(Nu_join_crv_crv(a, b, &out), r.status) << r.what;
    if (r.status == 0) {
      ASSERT_EQ(as<nu_curve>(out)->nbs, 2) << r.what;
      EXPECT_LT(distance(startOf(out), r.start), 1e-12) << r.what;
      // Each line has the domain [0, 1], so the first piece of the result ends, and the corner
      // lies, at parameter 1.
      EXPECT_LT(distance(at(out, 1), r.corner), 1e-12) << r.what;
      EXPECT_LT(distance(endOf(out), r.end), 1e-12) << r.what;
      EXPECT_EQ(nu_get_form_crv(as<nu_curve>(out)), 0) << r.what;
      nurbs_test::drop(out);
    }
    EXPECT_LT(distance(startOf(a), r.a0), 1e-12) << r.what;  // inputs untouched
    // The same object on both sides has a refusal of its own, -3, apart from the -6 for ends that
    // do not meet.
    EXPECT_EQ(Nu_join_crv_crv(a, a, &out), -3);
    nurbs_test::drop(a);
    nurbs_test::drop(b);
  }
}

TEST_F(HighLevelJoinsTest, TwoArcsCloseACircle)
{
  nu_spline* second = buildSpline(nurbs_test::rationalCircle());
  // The division returns the part before 2 and leaves the rest in second, so there are two splines
  // to drop afterwards.
  nu_spline* first = nu_bs_div(second, 2);  // [0, 2] and [2, 4]
  ASSERT_NE(first, nullptr);
  nu_ob* out = nullptr;
  // The halves meet at both ends, so a single join also closes the curve, which form 1 records.
  ASSERT_EQ(Nu_join(O(first), O(second), &out), 0);
  EXPECT_EQ(as<nu_curve>(out)->form, 1);
  const auto d = domainOf(out);
  // Samples 17 parameters with both ends included, over the domain as read back, so the test does
  // not depend on how the join numbers its parameters.
  for (int i = 0; i <= 16; ++i) {
    const Point3 P = at(out, d[0] + (d[1] - d[0]) * i / 16);
    EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-12);
  }
  // A closed curve joins nothing.
  nu_ob* line = line3({1, 0, 0}, {2, 0, 0});
  nu_ob* again = nullptr;
  // The line touches the circle at (1, 0, 0), yet the answer is the -6 of curves that lie apart,
  // since a closed curve has no free end to offer.
  EXPECT_EQ(Nu_join_crv_crv(out, line, &again), -6);
  EXPECT_EQ(Nu_join(line, out, &again), -6);
  nurbs_test::drop(line);
  nurbs_test::drop(out);
  nurbs_test::drop(first);
  nurbs_test::drop(second);
}

TEST_F(HighLevelJoinsTest, SurfacesAreNotJoined)
{
  nu_surface* a = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* b = nurbs_test::planeSurface({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_ob* out = nullptr;
  // The planes share the edge x = 1, so -5 is not about distance: two surfaces are refused even
  // when they touch. The wrong kind of object gives -3 or -4 below, by its position.
  EXPECT_EQ(Nu_join_srf_srf(O(a), O(b), &out), -5);
  EXPECT_EQ(Nu_join(O(a), O(b), &out), -5);
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(Nu_join_srf_srf(line, O(b), &out), -3);
  EXPECT_EQ(Nu_join_srf_srf(O(a), line, &out), -4);
  EXPECT_EQ(Nu_join(O(a), line, &out), -3);
  nurbs_test::drop(line);
  nurbs_test::drop(a);
  nurbs_test::drop(b);
}

TEST_F(HighLevelJoinsTest, FaceWithTheWrongNormalJoinsTransposed)
{
  nu_shell* shell = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);  // normal +z
  nu_face* face = quadFace({1, 0, 0}, {0, 1, 0}, {1, 0, 0});                        // normal -z
  nu_ob* out = nullptr;
  // The face lies beside the shell along x = 1, but its normal is y x x = -z. Swapping its two
  // parameter directions gives x x y = +z, in line with the shell.
  ASSERT_EQ(Nu_join_face_sh(O(face), O(shell), &out), 0);
  ASSERT_EQ(nu_ring::members(as<nu_shell>(out)->face).size(), 2u);
  EXPECT_GE(sharedEdges(as<nu_shell>(out)), 2);
  for (const Point3& N : faceNormals(as<nu_shell>(out))) EXPECT_LT(distance(N, {0, 0, 1}), 1e-12);
  EXPECT_EQ(nu_check(out), 0);
  // The inputs are as they were.
  EXPECT_EQ(nu_ring::members(shell->face).size(), 1u);
  // No owner and an unset flip flag show that the join turned and attached a copy, not the
  // caller's face.
  EXPECT_EQ(face->owner, nullptr);
  EXPECT_EQ(face->flipnorm, 0);
  nurbs_test::drop(out);

  // Through the dispatch, the face first either way round.
  ASSERT_EQ(Nu_join(O(shell), O(face), &out), 0);
  EXPECT_EQ(nu_ring::members(as<nu_shell>(out)->face).size(), 2u);
  nurbs_test::drop(out);
  ASSERT_EQ(Nu_join(O(face), O(shell), &out), 0);
  nurbs_test::drop(out);
  nurbs_test::dropObject(face);
  nurbs_test::dropObject(shell);
}

TEST_F(HighLevelJoinsTest, FaceJoinReplacesTheShellItWasHanded)
{
  nu_shell* shell = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  nu_face* touching = quadFace({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_face* apart = quadFace({5, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The same pointer is passed as input and as output, which asks for the shell to be replaced in
  // place.
  nu_ob* held = O(shell);
  // A failed join leaves the caller's shell where it was (mended: it was
  // cleared, and the shell lost to the caller).
  EXPECT_EQ(Nu_join_face_sh(O(apart), held, &held), -5);
  ASSERT_EQ(held, O(shell));
  // A join replaces it (the old shell is deleted: nothing is left over).
  ASSERT_EQ(Nu_join_face_sh(O(touching), held, &held), 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(nu_ring::members(as<nu_shell>(held)->face).size(), 2u);
  // The old shell is gone by now, so the variable shell dangles and only held may be used. The two
  // faces were never handed over and are dropped separately.
  nurbs_test::drop(held);
  nurbs_test::dropObject(touching);
  nurbs_test::dropObject(apart);
}

TEST_F(HighLevelJoinsTest, ShellsJoinAlongTheirSharedEdge)
{
  nu_shell* a = nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  for (bool against : {false, true}) {
    // Both variants cover the same square, with normal -z when against is true and +z otherwise.
    // The joined normals must be +z either way, so b follows a. Since a serves both rounds, a join
    // must not use up its inputs.
    nu_shell* b = against ? nurbs_test::quadShell({{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, 0)
                          : nurbs_test::quadShell({{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_join_sh_sh(O(a), O(b), &out), 0) << against;
    EXPECT_EQ(nu_ring::members(as<nu_shell>(out)->face).size(), 2u);
    EXPECT_GE(sharedEdges(as<nu_shell>(out)), 2);
    for (const Point3& N : faceNormals(as<nu_shell>(out))) EXPECT_LT(distance(N, {0, 0, 1}), 1e-12) << against;
    nurbs_test::drop(out);
    nurbs_test::dropObject(b);
  }
  nu_shell* far = nurbs_test::quadShell({{{5, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_join_sh_sh(O(a), O(far), &out), -5);
  EXPECT_EQ(out, nullptr);
  nurbs_test::dropObject(far);
  nurbs_test::dropObject(a);
}

TEST_F(HighLevelJoinsTest, ScrambledSquareJoinsIntoOneClosedCurve)
{
  const Point3 c0{0, 0, 0}, c1{1, 0, 0}, c2{1, 1, 0}, c3{0, 1, 0};
  // Going round c0, c1, c2, c3 takes the fourth line backwards, the first backwards, then the
  // third and the second as drawn. The join must therefore both reorder and reverse.
  auto square = [&] { return listOf({line3(c2, c1), line3(c3, c0), line3(c2, c3), line3(c1, c0)}); };

  // Through the conversion the list stays as it was.
  nu_ob* list = square();
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_convert_to_crv(list, &out), 0);
  EXPECT_EQ(nurbs_test::membersOf(list).size(), 4u);
  EXPECT_EQ(nu_get_form_crv(as<nu_curve>(out)), 1);
  nurbs_test::drop(out);

  ASSERT_EQ(Nu_join_list(&list), 0);
  // The pointer that held the list now holds a curve, so its id is tested before the cast.
  ASSERT_EQ(list->id, NU_CURVE_ID);
  nu_curve* crv = as<nu_curve>(list);
  EXPECT_EQ(crv->nbs, 4);
  EXPECT_EQ(nu_get_form_crv(crv), 1);
  // One corner at every junction.
  for (const Point3& c : {c0, c1, c2, c3}) {
    double nearest = 1;
    // Looks for a segment starting at each corner. Four segments and four distinct corners mean
    // that each corner starts exactly one, so none is visited twice or missed.
    for (nu_spline* s : nu_ring::members(crv->bs0)) nearest = std::min(nearest, distance(at(O(s), domainOf(O(s))[0]), c));
    EXPECT_LT(nearest, 1e-12);
  }
  nurbs_test::drop(list);

  // Members the list only refers to leave it without being deleted.
  std::vector<nu_ob*> lines = {line3(c0, c1), line3(c2, c1), line3(c2, c3)};
  // The 0 makes the list refer to the lines without owning them, so they must survive the join and
  // are checked and dropped one by one below.
  list = listOf(lines, 0);
  ASSERT_EQ(Nu_join_list(&list), 0);
  EXPECT_EQ(as<nu_curve>(list)->nbs, 3);
  for (nu_ob*& line : lines) {
    EXPECT_EQ(nu_check(line), 0);
    nurbs_test::drop(line);
  }
  nurbs_test::drop(list);

  // A list of curves is taken over by a general list.
  nu_crvs_list* curves = nu_bld_crvl(as<nu_curve>(line3(c0, c1)));
  nu_crvl_app_crv(curves, as<nu_curve>(line3(c2, c1)));
  nu_ob* ob = O(curves);
  ASSERT_EQ(Nu_join_list(&ob), 0);
  EXPECT_EQ(ob->id, NU_CURVE_ID);
  // The second line was drawn from c2 to c1, so ending at c2 shows that it was reversed to follow
  // the first.
  EXPECT_LT(distance(endOf(ob), c2), 1e-12);
  nurbs_test::drop(ob);
}

TEST_F(HighLevelJoinsTest, DisjointSegmentsStayAList)
{
  nu_ob* list = listOf({line3({0, 0, 0}, {1, 0, 0}), line3({0, 2, 0}, {1, 2, 0})});
  nu_ob* ob = list;
  // A positive 1 says there was nothing to join, which is not an error: the pointer and both
  // members stay. Nu_convert_to_crv has to deliver one curve, so it turns the same list down with
  // -3.
  EXPECT_EQ(Nu_join_list(&ob), 1);
  EXPECT_EQ(ob, list);
  EXPECT_EQ(nurbs_test::membersOf(list).size(), 2u);
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_convert_to_crv(list, &out), -3);

  nu_ob* one = listOf({line3({0, 0, 0}, {1, 0, 0})});
  ob = one;
  // One member is too few for a join and gives -3, an object that is no list gives -2, and a null
  // address gives -1. The copy in ob lets the test see that the pointer was left alone.
  EXPECT_EQ(Nu_join_list(&ob), -3);
  EXPECT_EQ(ob, one);
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  ob = line;
  EXPECT_EQ(Nu_join_list(&ob), -2);
  EXPECT_EQ(Nu_join_list(nullptr), -1);
  nurbs_test::drop(line);
  nurbs_test::drop(one);
  nurbs_test::drop(list);
}

}  // namespace
