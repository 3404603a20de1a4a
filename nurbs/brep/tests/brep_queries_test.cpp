/*
 * Checks the boundary and edge queries on small faces and shells whose answers can be worked out
 * by hand: loop orientation, twins and open edges, the true end of a tedge, a point on a face's
 * edge, and a loop that fills its surface's domain. Several tests walk a table of rows, build a
 * fresh object for each, query it and release it with dropObject. Failure shows as a special
 * return value, a nonzero status or a record in the error list, so these are checked beside the
 * answers.
 */
#include "nurbs/brep/brep_queries.h"

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using BrepQueriesTest = nurbs_test::KernelTest;
using nurbs_test::dropObject;
using nurbs_test::planeSurface;
using nurbs_test::polygonBoundary;
using UV = std::array<double, 2>;

nu_face* polygonFace(const std::vector<UV>& loop) { return nurbs_test::polygonFace(loop, {}, -1); }

// The same vertices in opposite order trace the same polygon the other way round.
std::vector<UV> reversed(std::vector<UV> loop) { return {loop.rbegin(), loop.rend()}; }

TEST_F(BrepQueriesTest, LoopOrientationFromTheLowestCrossing)
{
  // Puts an extra vertex on the bottom side at u = 4c, about 2.63 of 4, which splits that side in
  // two without changing the shape.
  const double c = 0.65717610598;
  struct {
    const char* name;
    std::vector<UV> loop;
  } loops[] = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"wide rectangle (lines of constant u)", {{0, 1}, {4, 1}, {4, 2}, {0, 2}}},
      {"tall rectangle (lines of constant v)", {{1, 0}, {2, 0}, {2, 4}, {1, 4}}},
      {"L shape", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}},
      {"first line through a vertex, looked for further in", {{0, 0}, {4 * c, 0}, {4, 0}, {4, 3}, {0, 3}}},
  };
  for (const auto& l : loops)
    for (int clockwise = 0; clockwise < 2; ++clockwise) {
      nu_face* face = polygonFace(clockwise ? reversed(l.loop) : l.loop);
      int status = 0;
      // The loops are listed counterclockwise, so the expected answer equals the flag itself: 0 as
      // listed, 1 when reversed.
      EXPECT_EQ(nu_q_bnd_type_x(face->ob, &status), clockwise) << l.name << (clockwise ? " reversed" : "");
      EXPECT_EQ(status, 0) << l.name;
      EXPECT_EQ(nu_q_bnd_type(face->ob), clockwise) << l.name;
      dropObject(face);
    }
  // The natural boundaries of a closed surface and of a surface with a
  // hole's inner loop.
  nu_face* cylinder = nurbs_test::cylinderFace();
  EXPECT_EQ(nu_q_bnd_type(cylinder->ob), 0);
  dropObject(cylinder);
  nu_face* holed = nurbs_test::faceWithHole();
  EXPECT_EQ(nu_q_bnd_type(holed->ob), 0);
  // The hole's loop follows the outer one in the boundary ring and runs the opposite way.
  EXPECT_EQ(nu_q_bnd_type(holed->ob->next), 1);
  dropObject(holed);
  EXPECT_TRUE(nurbs_test::errors().empty());
}

TEST_F(BrepQueriesTest, LoopOrientationFailuresAreReportedNotReadAsInner)
{
  EXPECT_EQ(nu_q_bnd_type(nullptr), -2);
  nu_boundary* empty = nu_bld_bnd(nullptr, nullptr, nullptr, -1, nullptr);
  int status = 0;
  // A clockwise loop also answers 1, so only the nonzero status tells a caller that the empty
  // boundary could not be judged.
  EXPECT_EQ(nu_q_bnd_type_x(empty, &status), 1);
  EXPECT_NE(status, 0);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 7760);
  EXPECT_EQ(nurbs_test::errors()[0].subcode, 1);
  EXPECT_EQ(nurbs_test::errors()[0].category, 904);
  dropObject(empty);
}

TEST_F(BrepQueriesTest, TwinsAndOpenEdges)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_shell* pair = nurbs_test::twoFaceShell();
  nu_face* cylinder = nurbs_test::cylinderFace();
  int other = -1;
  // The return value counts tedges with a twin, while other tells whether a twin belongs to a
  // different boundary. All 4 sides of the box face qualify, but only 1 side of the pair's first
  // face.
  EXPECT_EQ(nu_q_bnd_has_neigh(box->face->ob, &other), 4);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(nu_q_bnd_has_neigh(pair->face->ob, &other), 1);
  EXPECT_EQ(other, 1);
  // The seam tedges are twins within one boundary.
  EXPECT_EQ(nu_q_bnd_has_neigh(cylinder->ob, &other), 2);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(nu_q_bnd_has_neigh(nullptr, &other), 0);

  EXPECT_EQ(nu_n_sh_null_twin(box, 0), 0);
  // With 0 the answer is 6 for the pair, against 0 for the closed box; with 1 the same open shell
  // answers just 1.
  EXPECT_EQ(nu_n_sh_null_twin(pair, 0), 6);
  EXPECT_EQ(nu_n_sh_null_twin(pair, 1), 1);
  EXPECT_EQ(nu_n_sh_null_twin(nullptr, 0), 0);
  dropObject(box);
  dropObject(pair);
  dropObject(cylinder);
}

TEST_F(BrepQueriesTest, TrueEndOfATedge)
{
  // The first tedge of the box's first face holds its edge on [0, 1]; its
  // twin runs against it.
  struct {
    double t;
    int flipnorm;
    bool onTwin;
    int atEnd;
  } cases[] = {
      {0.9, 0, false, 1}, {0.1, 0, false, 0}, {0.5, 0, false, 0},  // a tie counts as the start
      {0.9, 1, false, 0}, {0.1, 1, false, 1}, {0.5, 1, false, 1},
      {0.9, 0, true, 0},  {0.1, 0, true, 1},
  };
  for (const auto& c : cases) {
    nu_shell* box = nurbs_test::unitBoxShell();
    nu_tedge* te = box->face->ob->te0;
    if (c.onTwin) te = te->twin;
    // Set after the step to the twin, so the flag lands on the face that owns the tedge being
    // asked about. Writing to the face is also why each row builds its own box.
    nu_face_of_te(te)->flipnorm = c.flipnorm;
    // At 0.9 the nearer end is 1, so the answer is 1; either flipnorm or the twin's opposite run
    // turns it into 0. The tie at 0.5 is settled before the flip, so it gives 0 plain and 1
    // flipped, just as 0.1 does.
    EXPECT_EQ(nu_at_true_end(c.t, te), c.atEnd) << c.t << " " << c.flipnorm << " " << c.onTwin;
    dropObject(box);
  }
  EXPECT_EQ(nu_at_true_end(0.5, nullptr), 0);
}

TEST_F(BrepQueriesTest, PointOnAnEdgeOfAFace)
{
  // The box's first face (z = 0) holds the edges of its tedges, running
  // (0,0,0) (0,1,0) (1,1,0) (1,0,0); its last face (x = 1) holds none: its
  // first tedge (1,0,0) to (1,1,0) runs against its twin's edge.
  struct {
    const char* name;
    bool lastFace;
    nurbs_test::Vec3 P;
    // 0 on no edge, 1 inside an edge, 2 at a corner.
    int answer;
    int tedge;  // index in the face's ring
    double t;
  } cases[] = {
      {"middle of the first edge", false, {0, 0.5, 0}, 1, 0, 0.5},
      {"near the middle, within the distance tolerance", false, {0, 0.5, 0.5e-6}, 1, 0, 0.5},
      {"a corner: the start of the first edge", false, {0, 0, 0}, 2, 0, 0.0},
      {"a corner: the end of the first edge", false, {0, 1, 0}, 2, 0, 1.0},
      {"middle of an edge held by the twin", true, {1, 0.5, 0}, 1, 0, 0.5},
      {"inside the face", false, {0.5, 0.5, 0}, 0, -1, 0},
      {"beyond the tolerance", false, {0, 0.5, 3e-6}, 0, -1, 0},
  };
  for (const auto& c : cases) {
    nu_shell* box = nurbs_test::unitBoxShell();
    // The faces form a ring, so prev of the first face is the last one.
    nu_face* face = c.lastFace ? box->face->prev : box->face;
    std::vector<nu_tedge*> tedges = nurbs_test::tedgesOf(face);
    nu_tedge* te = nullptr;
    double t = -1;
    int status = 0;
    EXPECT_EQ(nu_q_pt_on_e_of_f(c.P.data(), face, &te, &t, &status), c.answer) << c.name;
    // Rows that expect 0 carry tedge -1, which must not be used as an index.
    if (c.answer) {
      // The answer is the face's own tedge, even where its twin holds the edge.
      EXPECT_EQ(te, tedges[static_cast<std::size_t>(c.tedge)]) << c.name;
      EXPECT_NEAR(t, c.t, 1e-6) << c.name;
      if (c.answer == 2) {
        // At a corner the parameter must be exactly 0 or 1, not merely close to it.
        EXPECT_EQ(t, c.t) << c.name;
      }
    }
    // A status already set on entry makes the query answer 0, even for points that do lie on an
    // edge.
    status = 1;
    EXPECT_EQ(nu_q_pt_on_e_of_f(c.P.data(), face, &te, &t, &status), 0) << c.name << " with a status set";
    dropObject(box);
  }
}

TEST_F(BrepQueriesTest, BoundaryIsTheWholeDomain)
{
  auto naturalFace = [](nu_surface* srf) {
    return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  };
  // A natural boundary, on a plane and on the cylinder (closed: its seam
  // tedge holds no edge of its own).
  nu_face* plane = naturalFace(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 2));
  EXPECT_EQ(nu_q_f_bnd_eq_srf(plane), 1);
  dropObject(plane);
  nu_face* cylinder = nurbs_test::cylinderFace();
  EXPECT_EQ(nu_q_f_bnd_eq_srf(cylinder), 1);
  dropObject(cylinder);
  nu_shell* box = nurbs_test::unitBoxShell();
  for (nu_face* f : nu_ring::members(box->face)) EXPECT_EQ(nu_q_f_bnd_eq_srf(f), 1);
  dropObject(box);

  struct {
    const char* name;
    std::vector<UV> loop;
  } partial[] = {
      {"an inner square", {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
      {"a triangle across the diagonal", {{0, 0}, {4, 0}, {4, 4}}},
      {"five sides", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}},
  };
  for (const auto& p : partial) {
    nu_face* face = polygonFace(p.loop);
    face->ob->btype = 0;
    EXPECT_EQ(nu_q_f_bnd_eq_srf(face), 0) << p.name;
    dropObject(face);
  }
  nu_face* hole = nurbs_test::faceWithHole();
  EXPECT_EQ(nu_q_f_bnd_eq_srf(hole), 0);
  // The outer loop alone fills the domain; it is the hole that makes the answer for the whole face
  // 0.
  EXPECT_EQ(nu_q_bnd_eq_srf(hole->ob, hole->srf), 1);
  dropObject(hole);
}

TEST_F(BrepQueriesTest, PedgesWithoutEdgesMustRunBetweenDomainCorners)
{
  // Without 3-D edges nothing but the pedges ties the loop to the domain: a
  // straight inner square is not the whole domain.
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_boundary* natural = nu_bld_srf_bnd(srf, 0);
  EXPECT_EQ(nu_q_bnd_eq_srf(natural, srf), 1);
  nu_boundary* inner = polygonBoundary(srf, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0);
  // Leaves only the pedges to judge by. They are straight and parallel to the domain's sides, but
  // run between 1 and 3 instead of 0 and 4.
  for (nu_tedge* te : nu_ring::members(inner->te0)) nu_delete(&te->edge);
  EXPECT_EQ(nu_q_bnd_eq_srf(inner, srf), 0);
  dropObject(natural);
  dropObject(inner);
  // No face was built to hold this surface, so it is dropped by itself, after the boundaries made
  // on it.
  dropObject(srf);
}

}  // namespace
