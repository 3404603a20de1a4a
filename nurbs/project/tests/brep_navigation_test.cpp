// Walks and queries over faces and shells, the natural boundary of a
// surface, the boundary free list, twin continuity and face copies.

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/tedge_continuity.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;

class BrepNavigationTest : public KernelTest {};

// The face takes over both the surface and the boundary: tests drop only the face, never srf or b
// on their own.
nu_face* faceOf(nu_surface* srf, nu_boundary* b) { return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b); }

TEST_F(BrepNavigationTest, NaturalBoundaryOfPeriodicSurfacesTwinsTheSeams)
{
  const struct {
    SurfaceFixture fixture;
    int with3d;
    // Tedges run counterclockwise in uv: 0 along v min, 1 along u max, 2 along v max, 3 along u
    // min. A closed direction therefore pairs opposite sides.
    int seams;  // tedge pairs (0, 2) when v closes, (1, 3) when u closes
  } table[] = {{cylinder(), 1, 1}, {cylinder(), 0, 1}, {torus(), 1, 2}, {torus(), 0, 2},
               {makeSurface("patch", 3, 3, 3, 0, clamped(3, {}, 0, 1), clamped(3, {}, 0, 2)), 1, 0}};
  for (const auto& c : table) {
    nu_surface* srf = buildSurface(c.fixture);
    nu_face* face = faceOf(srf, nu_bld_srf_bnd(srf, c.with3d));
    std::vector<nu_tedge*> te = tedgesOf(face);
    ASSERT_EQ(te.size(), 4u) << c.fixture.name;
    EXPECT_EQ(nu_get_bnd_dir(face->ob), 1) << c.fixture.name;
    EXPECT_EQ(face->ob->btype, 0);
    const bool vClosed = c.fixture.formv > 0, uClosed = c.fixture.formu > 0;
    // Twins are expected even in the rows built without 3D edges, since the pairing depends only
    // on which directions close.
    EXPECT_EQ(te[2]->twin, vClosed ? te[0] : nullptr) << c.fixture.name;
    EXPECT_EQ(te[3]->twin, uClosed ? te[1] : nullptr) << c.fixture.name;
    for (int k = 0; k < 4; ++k) {
      const bool seam = (k == 2 && vClosed) || (k == 3 && uClosed);
      // One edge serves both sides of a seam. The lower-numbered tedge holds it, and the other
      // reaches it through its twin.
      EXPECT_EQ(te[k]->edge != nullptr, c.with3d && !seam) << c.fixture.name << k;
      // -1 means there is no 3D edge to compare with. On a seam, tedges 2 and 3 run against the
      // edge held by their twin, hence 1; a tedge holding its own edge runs along it, hence 0.
      EXPECT_EQ(te[k]->revedge, !c.with3d ? -1 : seam ? 1 : 0) << c.fixture.name << k;
      EXPECT_EQ(te[k]->gcon, -1);
      EXPECT_EQ(te[k]->mono, 1);
      EXPECT_EQ(nu_q_te_nat(te[k]), k) << c.fixture.name;
    }
    if (c.with3d) {
      EXPECT_EQ(nu_check(O(face)), 0) << c.fixture.name;
      EXPECT_EQ(nu_q_bnd_nat(face->ob), 1) << c.fixture.name;
    }
    dropObject(face);
  }
  EXPECT_EQ(nu_bld_srf_bnd(nullptr, 1), nullptr);
}

TEST_F(BrepNavigationTest, NaturalBoundaryQuery)
{
  const std::vector<std::array<double, 2>> ccw = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  const std::vector<std::array<double, 2>> cw = {{0, 0}, {0, 1}, {2, 1}, {2, 0}};
  const struct {
    std::vector<std::array<double, 2>> uv;
    bool tolerant;
    // The sign gives the direction in uv, positive for counterclockwise, and a magnitude of 2
    // marks a tolerant boundary. Anything but four tedges covering the four sides gives 0: the row
    // with (1, 0) still traces the full rectangle, yet that point splits its lower side and makes
    // five tedges.
    int expected;
  } table[] = {
      {ccw, false, 1},
      {ccw, true, 2},
      {cw, false, -1},
      {cw, true, -2},
      {{{0, 0}, {2, 0}, {2, 1}}, false, 0},                   // three tedges
      {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, false, 0},   // five tedges
      {{{0, 0}, {2, 0}, {0, 0}, {2, 0}}, false, 0},           // one side twice
      {{{0, 0}, {2, 0}, {2, 0.5}, {0, 1}}, false, 0},          // not the rectangle
  };
  for (const auto& c : table) {
    nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
    nu_face* face = faceOf(srf, polygonBoundary(srf, c.uv, 0));
    // A positive tolerance on a single tedge is enough to turn 1 into 2, or -1 into -2.
    if (c.tolerant) face->ob->te0->next->pe_tol = 1e-9;
    EXPECT_EQ(nu_q_bnd_nat(face->ob), c.expected) << c.uv.size() << " " << c.tolerant;
    dropObject(face);
  }
  EXPECT_EQ(nu_q_bnd_nat(nullptr), 0);
}

TEST_F(BrepNavigationTest, SingularTedgesAtPoles)
{
  // Sphere: both v ends collapse; the pole tedges have no edge.
  nu_surface* sphere = buildSurface(nurbs_test::sphere());
  nu_face* face = faceOf(sphere, nu_bld_srf_bnd(sphere, 1));
  std::vector<nu_tedge*> te = tedgesOf(face);
  double P[3] = {};
  // The result is the number of the collapsed side counted from 1, so te[0] gives 1 and te[2]
  // gives 3, while 0 means not singular. P receives the 3D point the side shrinks to, here the
  // lower pole at z = -1.
  EXPECT_EQ(nu_q_te_sing(te[0], 1, P), 1);
  EXPECT_NEAR(P[2], -1, 1e-12);
  EXPECT_EQ(nu_q_te_sing(te[2], 1, P), 3);
  EXPECT_NEAR(P[2], 1, 1e-12);
  EXPECT_EQ(nu_q_te_sing(te[1], 1, P), 0);  // holds an edge
  EXPECT_EQ(nu_q_te_sing(te[3], 1, P), 0);  // has a twin
  EXPECT_EQ(nu_check(O(face)), 0);
  int flags[4] = {};
  // The side v = 0 is the lower pole whatever u is, so flags[0] is set; at v = 1 the same u is an
  // ordinary point.
  EXPECT_EQ(nu_q_ob_singular_pt(O(face), 1.0, 0.0, flags), 1);  // through the face's surface
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(nu_q_ob_singular_pt(O(face), 1.0, 1.0, flags), 0);
  dropObject(face);

  // A surface collapsed at u min by its pole flag.
  SurfaceFixture f{"fan", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0}};
  // Both control points at u = 0 are the origin, which agrees with the flag.
  f.poleu = 1;
  nu_surface* fan = buildSurface(f);
  // Both points lie on the collapsed side u = 0. Going from a to b runs down in v, as side 4 of a
  // counterclockwise boundary does.
  const double a[2] = {0, 1}, b[2] = {0, 0};
  nu_face* fanFace = faceOf(fan, polygonBoundary(fan, {{0, 0}, {1, 0}, {1, 1}}, 0));
  const struct {
    const double* from;
    const double* to;
    // With check set, direction counts, so b to a gives 0; with check 0, either direction on that
    // side gives 4.
    int check;
    int expected;
  } table[] = {{a, b, 1, 4}, {a, b, 0, 4}, {b, a, 1, 0}, {b, a, 0, 4}};
  for (const auto& c : table) {
    nu_curve* pedge = nu_crv_line_t2pt(0, 1, c.from, c.to, 2);
    nu_tedge* t = nu_bld_te(fanFace->ob->te0, nullptr, fanFace->ob, nullptr, 0, 0, -1, 1, O(pedge), 0, nullptr);
    EXPECT_EQ(nu_q_te_sing(t, c.check, nullptr), c.expected) << c.from[1] << c.check;
    // The trial tedge must leave the ring before it is dropped, or the boundary would keep a link
    // to freed memory and the next row would start from a broken ring.
    nu_ring::leaveRing(t, &fanFace->ob->te0);
    // Linked only to itself, t can be dropped without its neighbours being reached through next or
    // prev.
    t->next = t->prev = t;
    dropObject(t);
  }
  dropObject(fanFace);
}

TEST_F(BrepNavigationTest, TrueNeighboursSkipTedgesWithoutEdges)
{
  nu_face* face = faceWithHole();
  std::vector<nu_tedge*> te = members(face->ob->te0);
  // Tedge 1 keeps its place in the ring but loses its edge, so a walk has to step over it.
  nu_delete(&te[1]->edge);
  EXPECT_EQ(nu_te_next_true(te[0]), te[2]);
  EXPECT_EQ(nu_te_prev_true(te[2]), te[0]);
  // A flipped normal reverses the walk: next from te[0] goes straight back to te[3], and prev goes
  // forward past the bare te[1] to te[2].
  face->flipnorm = 1;
  EXPECT_EQ(nu_te_next_true(te[0]), te[3]);
  EXPECT_EQ(nu_te_prev_true(te[0]), te[2]);
  face->flipnorm = 0;
  // Now te[0] alone holds an edge, so the walk goes once round the ring and ends where it began.
  for (int k : {2, 3}) nu_delete(&te[k]->edge);
  EXPECT_EQ(nu_te_next_true(te[0]), te[0]);
  EXPECT_EQ(nu_te_next_true(nullptr), nullptr);
  dropObject(face);
}

TEST_F(BrepNavigationTest, AccessorsAndFaceNumbers)
{
  nu_shell* s = twoFaceShell();
  // Faces are numbered from 1 in ring order. Numbers outside 1 to 2 give null here and do not wrap
  // round.
  EXPECT_EQ(nu_face_no_sh(0, s), nullptr);
  EXPECT_EQ(nu_face_no_sh(1, s), s->face);
  EXPECT_EQ(nu_face_no_sh(2, s), s->face->next);
  EXPECT_EQ(nu_face_no_sh(3, s), nullptr);
  nu_tedge* paired = nullptr;
  // Look for the side of the shared edge that does not hold it, so that the edge lookup has to go
  // through the twin.
  for (nu_tedge* te : tedgesOf(s))
    if (te->twin && !te->edge) paired = te;
  ASSERT_NE(paired, nullptr);
  EXPECT_EQ(nu_edge_of_te(paired), paired->twin->edge);
  // A missing edge alone does not make a tedge singular: this one has a twin that supplies it.
  EXPECT_EQ(nu_q_te_sing(paired, 0, nullptr), 0);
  EXPECT_EQ(nu_face_of_te(paired), s->face->next);
  EXPECT_EQ(nu_srf_of_face(s->face), s->face->srf);
  EXPECT_EQ(nu_edge_of_te(nullptr), nullptr);
  EXPECT_EQ(nu_face_of_te(nullptr), nullptr);
  EXPECT_EQ(nu_n_sp_in_bnd(s->face->ob), 4);
  // The two values differ so that swapping the edge and pcurve tolerances would show.
  nu_set_face_tol(s->face, 1e-4, 2e-4);
  for (nu_tedge* te : tedgesOf(s->face)) {
    EXPECT_EQ(te->e_tol, 1e-4);
    EXPECT_EQ(te->pe_tol, 2e-4);
  }
  dropObject(s);
}

TEST_F(BrepNavigationTest, DefinitionClassOfTedges)
{
  nu_shell* s = unitBoxShell();
  nu_tedge* holder = nullptr;
  // The holder owns the shared edge. Its twin is the one queried below, so the edge tolerance must
  // be found across the pair.
  for (nu_tedge* te : tedgesOf(s))
    if (te->edge && te->twin) holder = te;
  nu_tedge* other = holder->twin;
  EXPECT_EQ(nu_def_tedge(other), 1);  // the edge is exact, whatever the pcurves
  holder->e_tol = 1e-5;
  // The class climbs as tolerances appear: 2 for the edge alone, 3 once one pcurve is tolerant
  // too. When both pcurves are tolerant as well, continuity decides between 6 for a crease and 4
  // for a smooth join.
  EXPECT_EQ(nu_def_tedge(other), 2);
  other->pe_tol = 1e-5;
  EXPECT_EQ(nu_def_tedge(other), 3);
  holder->pe_tol = 1e-5;
  EXPECT_EQ(nu_def_tedge(other), 6);  // a crease: gcon 0 computed on the way
  EXPECT_EQ(other->gcon, 0);
  // Both twins are set because the stored value is used as it stands, without a new look at the
  // geometry.
  other->gcon = holder->gcon = 1;  // smooth
  EXPECT_EQ(nu_def_tedge(other), 4);
  nu_tedge* lone = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1, nullptr, 1e-5, nullptr);
  EXPECT_EQ(nu_def_tedge(lone), 4);  // no twin
  dropObject(lone);
  EXPECT_EQ(nu_def_tedge(nullptr), 0);
  dropObject(s);
}

TEST_F(BrepNavigationTest, BoundaryFreeList)
{
  nu_boundary* list = nullptr;
  // An empty list makes nu_bnd_get build a new boundary, whose btype starts at -1.
  nu_boundary* b = nu_bnd_get(nullptr, &list);
  EXPECT_EQ(b->btype, -1);
  EXPECT_EQ(list, nullptr);
  nu_boundary* c = nu_bnd_get(nullptr, &list);
  b->btype = 1;
  EXPECT_EQ(nu_bnd_put(b, &list), b);
  EXPECT_EQ(nu_bnd_put(nullptr, &list), nullptr);
  EXPECT_EQ(list, b);
  nu_boundary* again = nu_bnd_get(nullptr, &list);
  EXPECT_EQ(again, b);
  // A boundary taken from the list is not reset, so a caller must set every field it relies on.
  EXPECT_EQ(again->btype, 1);  // kept
  EXPECT_EQ(list, nullptr);
  // A ring of two: removing a stranger changes nothing; the only member
  // leaves an empty ring.
  again->next = again->prev = c;
  c->next = c->prev = again;
  nu_boundary* stranger = nu_bnd_get(nullptr, &list);
  // Returning the start unchanged and leaving the list empty shows that the stranger was neither
  // unlinked nor put away.
  EXPECT_EQ(nu_bnd_del(stranger, again, &list), again);
  EXPECT_EQ(list, nullptr);
  // Removing the start hands back the next member as the new start; the removed one goes to the
  // free list.
  EXPECT_EQ(nu_bnd_del(again, again, &list), c);
  EXPECT_EQ(c->next, c);
  EXPECT_EQ(nu_bnd_del(c, c, &list), nullptr);
  nu_bnd_put(stranger, &list);
  // The three are the two deleted ring members and the stranger put back by hand.
  EXPECT_EQ(members(list).size(), 3u);
  nu_bnd_ret(&list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(BrepNavigationTest, SideEdgeGivenToATedge)
{
  nu_surface* srf = buildSurface(cylinder());
  nu_face* face = faceOf(srf, nu_bld_srf_bnd(srf, 0));
  // The side index counts from 0, so 1 is the tedge after te0. The new edge follows it, which
  // moves revedge from -1 to 0, and is released with the face.
  nu_curve* e = nu_bnd_add_e(1, face->ob, srf);
  ASSERT_NE(e, nullptr);
  nu_tedge* te = face->ob->te0->next;
  EXPECT_EQ(te->edge, O(e));
  EXPECT_EQ(te->revedge, 0);
  EXPECT_EQ(nu_bnd_add_e(0, nullptr, srf), nullptr);
  dropObject(face);
}

TEST_F(BrepNavigationTest, ContinuityAcrossCreasesAndSeams)
{
  nu_shell* box = unitBoxShell();
  nu_tedge* crease = tedgesOf(box)[0];
  // A start value of 7 shows that status is really written.
  int status = 7;
  EXPECT_EQ(nu_gcon_of_te(crease, &status), 0);
  EXPECT_EQ(status, 0);
  // The answer is stored on both twins, so asking from either side later needs no new computation.
  EXPECT_EQ(crease->gcon, 0);
  EXPECT_EQ(crease->twin->gcon, 0);
  dropObject(box);

  nu_face* cyl = cylinderFace();
  std::vector<nu_tedge*> te = tedgesOf(cyl);
  EXPECT_EQ(nu_gcon_of_te(te[3], &status), 1);
  EXPECT_EQ(te[1]->gcon, 1);
  // The computed value was 1, so getting 2 back proves that the stored number wins over the
  // geometry.
  te[1]->gcon = te[3]->gcon = 2;  // a stored value is returned as it is
  EXPECT_EQ(nu_gcon_of_te(te[1], &status), 2);
  // An open end of the cylinder has no twin to compare with. -1 also means not yet known, so the
  // second call must reach the same answer again.
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(nu_gcon_of_te(te[0], &status), -1);
    EXPECT_EQ(te[0]->gcon, -1);
  }
  EXPECT_EQ(nu_gcon_of_te(nullptr, &status), -1);
  dropObject(cyl);

  // Two faces of one plane: tangent across their shared edge.
  nu_shell* flat = twoFaceShell();
  for (nu_tedge* t : tedgesOf(flat)) {
    if (t->twin) {
      EXPECT_EQ(nu_gcon_of_te(t, &status), 1);
    }
  }
  dropObject(flat);
}

TEST_F(BrepNavigationTest, FaceCopyTakesEdgesOfOtherFacesOnlyWhenAsked)
{
  nu_shell* box = unitBoxShell();
  // With flag 0 the copy gets only the edges its own tedges hold. With 1 it also gets those held
  // by neighbouring faces, so every tedge of the copy has an edge.
  for (int flag : {0, 1}) {
    nu_face* f = nu_face_copy(box->face, flag);
    ASSERT_NE(f, nullptr);
    std::vector<nu_tedge*> src = tedgesOf(box->face), copy = tedgesOf(f);
    ASSERT_EQ(src.size(), copy.size());
    for (std::size_t k = 0; k < src.size(); ++k) {
      // The neighbours are not copied, so a twin would point back into the original box.
      EXPECT_EQ(copy[k]->twin, nullptr);
      EXPECT_EQ(copy[k]->edge != nullptr, src[k]->edge != nullptr || flag) << flag << k;
      EXPECT_EQ(copy[k]->revedge, src[k]->revedge);
    }
    dropObject(f);
  }
  nu_shell* copy = nu_sh_copy(box);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->outer, 1);
  EXPECT_EQ(copy->next, copy);
  std::vector<nu_tedge*> a = tedgesOf(box), b = tedgesOf(copy);
  for (std::size_t k = 0; k < a.size(); ++k) {
    for (std::size_t j = 0; j < a.size(); ++j) {
      // Tedges correspond by position in the two lists. If k and j are twins in the box, the
      // copies at k and j must be twins of each other, not of the originals.
      if (a[k]->twin == a[j]) {
        EXPECT_EQ(b[k]->twin, b[j]);
      }
    }
  }
  dropObject(copy);
  dropObject(box);
  EXPECT_EQ(nu_face_copy(nullptr, 1), nullptr);
  EXPECT_EQ(nu_sh_copy(nullptr), nullptr);
}

}  // namespace
