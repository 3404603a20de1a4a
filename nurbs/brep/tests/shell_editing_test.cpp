// Faces and shells built from surfaces, orientation edits, boundary curves,
// face rings and extraction, connected components and nesting.

#include "nurbs/brep/boundary_curves.h"
#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_components.h"
#include "nurbs/brep/tests/containment_fixtures.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;

class ShellEditingTest : public KernelTest {};

// Only the first dim components count, so callers can pass four-element buffers and compare just
// x, y and z.
double dist(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// Every tedge with a 3-D curve: its pedge at the matching parameter lies on
// the edge (pedge t = edge t, or -t with revedge 1).
void expectPedgesOnEdges(nu_face* face, const char* what)
{
  for (nu_tedge* te : tedgesOf(face)) {
    nu_ob* edge = nu_edge_of_te(te);
    // Tedges without a 3-D curve are skipped, so a face that has none passes without any
    // comparison.
    if (!edge) continue;
    double dom[2];
    ASSERT_EQ(nu_dom_def_crv(as<nu_curve>(edge), dom), 0);
    for (double s : {0.0, 0.3, 0.75, 1.0}) {
      const double t = dom[0] + s * (dom[1] - dom[0]);
      double uv[2], E[4], S[4];
      // With revedge 1 the two curves run in opposite directions. For an edge on [2, 3] and a
      // pedge on [-3, -2], the sample s = 0.3 compares the edge at 2.3 with the pedge at -2.3.
      ASSERT_GE(nu_eval1_0(te->revedge ? -t : t, te->pedge, uv), 0) << what;
      nu_eval1_0(t, edge, E);
      nu_eval2_0(uv[0], uv[1], O(face->srf), S);
      EXPECT_LT(dist(E, S, 3), 1e-9) << what << " s=" << s;
    }
  }
}

// The face's effective normal at (u, v) and the point there.
void effectiveNormal(nu_face* face, double u, double v, double* P, double* N)
{
  ASSERT_GE(nu_eval_srf_0_n(u, v, face->srf, P, N), 0);
  if (face->flipnorm)
    for (int k = 0; k < 3; ++k) N[k] = -N[k];
}

// Control points and knots of every pedge, domains, revedge and boxes: what
// a round trip must restore exactly.
std::vector<double> pedgeState(nu_face* face)
{
  std::vector<double> out;
  for (nu_boundary* b : members(face->ob)) {
    out.push_back(b->btype);
    for (nu_tedge* te : members(b->te0)) {
      out.push_back(te->revedge);
      for (nu_spline* bs : members(as<nu_curve>(te->pedge)->bs0)) {
        int k = 0;
        // The walk ends after n + m nodes even if the list goes on. Each node adds its two
        // parameter coordinates, the weight if the spline is rational, and its knot.
        for (nu_cnode* c = bs->node0; c && k < bs->n + bs->m; c = c->next, ++k) {
          out.insert(out.end(), c->Pw, c->Pw + 2 + (bs->rat ? 1 : 0));
          out.push_back(*c->t);
        }
      }
    }
  }
  return out;
}

nu_face* bicubicFace()
{
  // The two directions get different ranges, [0, 1] and [0, 2], so mixing up u and v shows in the
  // results.
  return nu_face_srf(buildSurface(makeSurface("patch", 3, 3, 3, 0, clamped(3, {0.5}, 0, 1), clamped(3, {}, 0, 2))));
}

TEST_F(ShellEditingTest, FlippingAShellTwiceRestoresFlipnormAndOuter)
{
  nu_shell* box = unitBoxShell();
  // One face starts out flipped, which tells toggling apart from setting: after the first call
  // this face must have 0 while face 0 has 1.
  members(box->face)[2]->flipnorm = 1;
  // The result is the new outer flag, so 1 turns into -1 here and back into 1 on the second call.
  EXPECT_EQ(nu_sh_flipnrm(box), -1);
  EXPECT_EQ(members(box->face)[0]->flipnorm, 1);
  EXPECT_EQ(members(box->face)[2]->flipnorm, 0);
  EXPECT_EQ(nu_sh_flipnrm(box), 1);
  std::vector<int> flips;
  for (nu_face* f : members(box->face)) flips.push_back(f->flipnorm);
  EXPECT_EQ(flips, (std::vector<int>{0, 0, 1, 0, 0, 0}));
  dropObject(box);

  // Without faces there is nothing to flip: the call returns 0 and outer keeps its 1.
  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(nu_sh_flipnrm(empty), 0);
  EXPECT_EQ(empty->outer, 1);
  EXPECT_EQ(nu_sh_flipnrm(nullptr), 0);
  dropObject(empty);
}

TEST_F(ShellEditingTest, TransposingAFaceReversesItsEffectiveNormalAndKeepsItsBoundaries)
{
  for (nu_face* face : {bicubicFace(), faceWithHole()}) {
    double u = 0.3, v = 0.7, P[3], N[3], Q[3], M[3];
    effectiveNormal(face, u, v, P, N);
    // Preset to 1 so that the -1 expected after the call proves the flags were reset.
    for (nu_tedge* te : tedgesOf(face)) te->gcon = 1;
    nu_face_trns(face);
    EXPECT_EQ(face->flipnorm, 0);
    // The point first seen at (0.3, 0.7) is now at (0.7, 0.3). Swapping the parameters reverses
    // the surface normal, and since flipnorm stays 0 the effective normal reverses too.
    effectiveNormal(face, v, u, Q, M);
    EXPECT_LT(dist(P, Q, 3), 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(M[k], -N[k], 1e-12);
    expectPedgesOnEdges(face, "transposed");
    // An outer boundary (btype 0) must run in direction 1 and the others in direction -1, so the
    // loops have to be reversed along with the swap of coordinates.
    for (nu_boundary* b : members(face->ob)) EXPECT_EQ(nu_get_bnd_dir(b), b->btype == 0 ? 1 : -1);
    for (nu_tedge* te : tedgesOf(face)) EXPECT_EQ(te->gcon, -1);
    dropObject(face);
  }
}

TEST_F(ShellEditingTest, TransposeUAndVKeepsTheEffectiveNormalAndTwiceRestores)
{
  nu_face* face = faceWithHole();
  const std::vector<double> before = pedgeState(face);
  double P[3], N[3], Q[3], M[3];
  effectiveNormal(face, 3, 0.5, P, N);
  // The last argument 1 has the call transpose the surface as well. Flipnorm then becomes 1 to
  // cancel the normal's change of sign, which is why N and M must agree here.
  EXPECT_EQ(nu_face_transpose_u_and_v(face, 1), 0);
  EXPECT_EQ(face->flipnorm, 1);
  effectiveNormal(face, 0.5, 3, Q, M);
  EXPECT_LT(dist(P, Q, 3), 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(M[k], N[k], 1e-12);
  expectPedgesOnEdges(face, "transposed");
  // The caller transposes the surface back itself.
  nu_srf_trns(face->srf);
  // With 0 the surface is taken as already transposed and only the boundaries and the flag follow.
  EXPECT_EQ(nu_face_transpose_u_and_v(face, 0), 0);
  EXPECT_EQ(face->flipnorm, 0);
  // The doubles are compared exactly: two transpositions must bring back each stored value without
  // rounding.
  EXPECT_EQ(pedgeState(face), before);
  EXPECT_EQ(nu_face_transpose_u_and_v(nullptr, 1), 1);
  dropObject(face);
}

TEST_F(ShellEditingTest, NoFlipnrmClearsEveryFlagAndKeepsEffectiveNormals)
{
  nu_shell* box = unitBoxShell();
  std::vector<nu_face*> faces = members(box->face);
  // A mix of flagged and unflagged faces shows that the flagged ones are changed and the others
  // keep their normals.
  faces[1]->flipnorm = faces[4]->flipnorm = 1;
  std::vector<std::array<double, 3>> normals;
  for (nu_face* f : faces) {
    double P[3], N[3];
    effectiveNormal(f, 0.25, 0.25, P, N);
    normals.push_back({N[0], N[1], N[2]});
  }
  nu_sh_no_flipnrm(box);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(faces[i]->flipnorm, 0);
    double P[3], N[3];
    // Only the normal is compared, not the point, because removing the flag may move what lies at
    // (0.25, 0.25). On a flat box face the normal is the same everywhere, so the same parameters
    // still serve.
    effectiveNormal(faces[i], 0.25, 0.25, P, N);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(N[k], normals[i][k], 1e-12) << i;
    expectPedgesOnEdges(faces[i], "no flip");
  }
  dropObject(box);
}

TEST_F(ShellEditingTest, ReversingOneDirectionTwiceRestoresExactly)
{
  for (int index : {0, 1})
    for (nu_face* face : {faceWithHole(), bicubicFace()}) {
      const std::vector<double> before = pedgeState(face);
      double dom[2][2];
      nu_dom_def_srf(face->srf, dom[0], dom[1]);
      double P[3], N[3], Q[3], M[3];
      effectiveNormal(face, 0.3, 0.7, P, N);
      ASSERT_EQ(nu_face_dir_rev_u_or_v(face, index, 1), 0);
      EXPECT_EQ(face->flipnorm, 1);
      double after[2][2];
      nu_dom_def_srf(face->srf, after[0], after[1]);
      // The reversed direction must keep its parameter range, otherwise the mirrored parameter
      // computed below would not find the same point.
      EXPECT_EQ(after[index][0], dom[index][0]);
      EXPECT_EQ(after[index][1], dom[index][1]);
      double uv[2] = {0.3, 0.7};
      // Mirrors the parameter within its range: for index 1 on the bicubic face v runs over [0,
      // 2], so 0.7 becomes 0 + 2 - 0.7 = 1.3.
      uv[index] = dom[index][0] + dom[index][1] - uv[index];
      effectiveNormal(face, uv[0], uv[1], Q, M);
      EXPECT_LT(dist(P, Q, 3), 1e-12);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(M[k], N[k], 1e-12);
      expectPedgesOnEdges(face, "reversed once");
      for (nu_boundary* b : members(face->ob)) EXPECT_EQ(nu_get_bnd_dir(b), b->btype == 0 ? 1 : -1);
      ASSERT_EQ(nu_face_dir_rev_u_or_v(face, index, 1), 0);
      EXPECT_EQ(face->flipnorm, 0);
      EXPECT_EQ(pedgeState(face), before) << index;
      dropObject(face);
    }
  EXPECT_EQ(nu_face_dir_rev_u_or_v(nullptr, 0, 1), 1);
}

TEST_F(ShellEditingTest, ReversingADirectionTheCallerReversedKeepsPedgesOnTheSurface)
{
  nu_face* face = bicubicFace();
  double v[2];
  nu_dom_def_srf(face->srf, nullptr, v);
  nu_srf_rev_dir_v(face->srf);
  // Puts the surface back on its earlier v range before the face call, whose last argument 0
  // leaves the surface to the caller and adapts only the boundaries.
  nu_srf_chv_lnv(face->srf, v[0], v[1]);
  ASSERT_EQ(nu_face_dir_rev_u_or_v(face, 1, 0), 0);
  expectPedgesOnEdges(face, "caller reversed");
  dropObject(face);
}

double startOf(nu_ob* crv)
{
  // Preset because the status of the domain query is ignored: the result is defined even if the
  // query writes nothing.
  double dom[2] = {0, 0};
  nu_dom_def_crv(as<nu_curve>(crv), dom);
  return dom[0];
}

TEST_F(ShellEditingTest, ReParametrisingStartsEdgesAtZeroAndKeepsPedgesOnThem)
{
  // An unpaired tedge running against its edge, both on shifted ranges.
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_boundary* b = polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}}, 0);
  nu_tedge* odd = b->te0;
  const double p[2] = {0, 0}, q[2] = {1, 0}, P[3] = {0, 0, 0}, Q[3] = {1, 0, 0};
  // The polygon's own curves are deleted first, since the assignments below would otherwise lose
  // the last pointers to them.
  nu_delete(&odd->edge);
  nu_delete(&odd->pedge);
  // The edge goes from Q to P on [2, 3] and the pedge from p to q on [-3, -2]. At t = 2 the edge
  // is at (1, 0, 0), and the pedge at -2 is at (1, 0), which is the match that revedge 1 demands.
  odd->edge = O(nu_crv_line_t2pt(2, 3, Q, P, 3));
  odd->pedge = O(nu_crv_line_t2pt(-3, -2, p, q, 2));
  odd->revedge = 1;
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b);
  expectPedgesOnEdges(face, "before");
  // A nonzero start value shows that the call itself writes the 0.
  int status = 7;
  nu_face_re_par(face, &status);
  EXPECT_EQ(status, 0);
  // No twin depends on the old direction of this edge, so it can be turned to run with its pedge,
  // which brings both to start at 0.
  EXPECT_EQ(odd->revedge, 0);
  for (nu_tedge* te : tedgesOf(face)) {
    EXPECT_EQ(startOf(te->edge), 0);
    EXPECT_EQ(startOf(te->pedge), 0);
  }
  expectPedgesOnEdges(face, "after");
  dropObject(face);

  // A shared edge on [5, 6]: the twin's pedge follows to [-1, 0].
  nu_shell* shell = twoFaceShell();
  nu_tedge* holder = nullptr;
  for (nu_tedge* te : tedgesOf(shell->face))
    if (te->twin) holder = te;
  ASSERT_NE(holder, nullptr);
  // All three curves have to move together: the edge and the holder's pedge to [5, 6], and the
  // twin's pedge, which runs backwards, to [-6, -5]. The check that follows confirms the setup
  // before the face is re-parametrised.
  nu_crv_re_par(5, as<nu_curve>(holder->edge));
  nu_crv_re_par(5, as<nu_curve>(holder->pedge));
  nu_crv_re_par(-6, as<nu_curve>(holder->twin->pedge));
  for (nu_face* f : members(shell->face)) expectPedgesOnEdges(f, "shifted");
  nu_face_re_par(shell->face, &status);
  EXPECT_EQ(startOf(holder->edge), 0);
  EXPECT_EQ(startOf(holder->pedge), 0);
  // The edge now covers [0, 1], so the pedge running against it must cover [-1, 0]. It belongs to
  // the other face, which the call has to update although it was given only the first.
  EXPECT_EQ(startOf(holder->twin->pedge), -1);
  EXPECT_EQ(holder->twin->revedge, 1);
  for (nu_face* f : members(shell->face)) expectPedgesOnEdges(f, "re-parametrised");
  dropObject(shell);
}

TEST_F(ShellEditingTest, ReversingABoundarySwapsOuterAndInner)
{
  const struct {
    int btype, after;
  } table[] = {{0, 1}, {1, 0}, {-1, -1}, {-2, -2}};
  for (const auto& c : table) {
    nu_face* face = faceWithHole();
    nu_boundary* b = face->ob;
    // Only the label changes. The loop is the same one in each case, so its direction after
    // reversal is -1 whatever btype says.
    b->btype = c.btype;
    const std::vector<nu_tedge*> ring = members(b->te0);
    ASSERT_EQ(nu_bnd_dir_rev(b), 0);
    EXPECT_EQ(b->btype, c.after);
    EXPECT_EQ(nu_get_bnd_dir(b), -1);
    // The ring starts at its former last tedge: a, b, c, d becomes d, c, b, a, with the same tedge
    // objects kept.
    EXPECT_EQ(b->te0, ring.back());
    EXPECT_EQ(members(b->te0), std::vector<nu_tedge*>(ring.rbegin(), ring.rend()));
    expectPedgesOnEdges(face, "boundary reversed");
    dropObject(face);
  }
  EXPECT_EQ(nu_bnd_dir_rev(nullptr), 1);
}

TEST_F(ShellEditingTest, BoundaryCurveTakesTwinEdgesAndStraightensRevedge)
{
  nu_shell* shell = twoFaceShell();
  nu_face* second = members(shell->face)[1];
  nu_tedge* shared = nullptr;
  for (nu_tedge* te : tedgesOf(second))
    if (te->twin) shared = te;
  ASSERT_NE(shared, nullptr);
  // The test needs a tedge that runs against the shared edge, or the change of revedge checked
  // below would prove nothing.
  ASSERT_EQ(shared->revedge, 1);
  nu_curve* crv = nu_crv_bnd(second->ob);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(crv->dim, 3);
  EXPECT_EQ(crv->nbs, 4);
  EXPECT_EQ(crv->form, -2);
  // The shared edge is turned to follow the second face's loop, so the two revedge values trade
  // places. The first face must still match the edge, hence the check over both faces.
  EXPECT_EQ(shared->revedge, 0);
  EXPECT_EQ(shared->twin->revedge, 1);
  for (nu_face* f : members(shell->face)) expectPedgesOnEdges(f, "after boundary curve");
  // The loop runs (1,0) (2,0) (2,1) (1,1) and closes.
  double dom[2], A[3], B[3];
  nu_dom_def_crv(crv, dom);
  nu_eval1_0(dom[0], O(crv), A);
  nu_eval1_0(dom[1], O(crv), B);
  EXPECT_LT(dist(A, B, 3), 1e-12);
  const double corner[3] = {1, 0, 0};
  EXPECT_LT(dist(A, corner, 3), 1e-12);
  nu_ob* ob = O(crv);
  nu_delete(&ob);

  // The parameter-space loop comes from the pedges, so it has two coordinates and again one spline
  // for each of the four tedges.
  nu_curve* uv = nu_crv_bnd_uv(second->ob);
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->dim, 2);
  EXPECT_EQ(uv->nbs, 4);
  ob = O(uv);
  nu_delete(&ob);
  dropObject(shell);

  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_face* bare = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 0));
  // This boundary has no 3-D curves to join, so there is no result, as for a null boundary.
  EXPECT_EQ(nu_crv_bnd(bare->ob), nullptr);
  EXPECT_EQ(nu_crv_bnd(nullptr), nullptr);
  dropObject(bare);
}

TEST_F(ShellEditingTest, FacesShellsAndPartsFromSurfaces)
{
  EXPECT_EQ(nu_face_srf(nullptr), nullptr);
  EXPECT_EQ(nu_sh_srf(nullptr), nullptr);
  EXPECT_EQ(nu_sh_face(nullptr), nullptr);
  EXPECT_EQ(nu_part_sh(nullptr), nullptr);

  // An unclamped surface is clamped at its domain ends without moving.
  nu_surface* srf =
      buildSurface(makeSurface("unclamped", 2, 2, 3, 0, {-2, -1, 0, 1, 2, 3}, clamped(2, {0.5}, 0, 1)));
  // Makes sure the fixture really starts unclamped, since the later check on the face's surface
  // would otherwise hold trivially.
  ASSERT_FALSE(nu_q_srf_mek_u(srf));
  double P[4];
  // The point is taken before the surface is handed over; afterwards the surface is read only
  // through the face.
  nu_eval2_0(0.3, 0.4, O(srf), P);
  nu_shell* shell = nu_sh_srf(srf);
  ASSERT_NE(shell, nullptr);
  nu_face* face = shell->face;
  EXPECT_TRUE(nu_q_srf_mek_u(face->srf));
  double Q[4];
  nu_eval2_0(0.3, 0.4, O(face->srf), Q);
  EXPECT_LT(dist(P, Q, 3), 1e-12);
  EXPECT_EQ(face->owner, shell);
  EXPECT_EQ(face->flipnorm, 0);
  EXPECT_EQ(shell->outer, 0);
  EXPECT_EQ(tedgesOf(face).size(), 4u);
  expectPedgesOnEdges(face, "from surface");

  nu_part* part = nu_part_sh(shell);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->oshell, shell);
  // The part now holds the shell, so dropping the part is the only cleanup for part, shell and
  // face.
  EXPECT_EQ(shell->owner, part);
  dropObject(part);

  // A closed direction becomes a seam.
  nu_face* cyl = nu_face_srf(buildSurface(cylinder()));
  int seams = 0;
  // A seam tedge has its twin on the same face. Both sides are counted, so one seam adds 2.
  for (nu_tedge* te : tedgesOf(cyl)) seams += te->twin && nu_face_of_te(te->twin) == cyl;
  EXPECT_EQ(seams, 2);
  dropObject(cyl);
}

TEST_F(ShellEditingTest, ResetGconModes)
{
  const struct {
    int mode;
    // Mode 1 resets the unpaired edges, the -2 mark included, and keeps the pair. Mode 2 resets
    // the face's own tedges but spares the mark and the twin across the edge. Mode 0 resets all
    // four.
    std::vector<int> after;  // unpaired edge, paired edge, marked -2, the paired edge's twin
  } table[] = {{1, {-1, 1, -1, 1}}, {2, {-1, -1, -2, 1}}, {0, {-1, -1, -1, -1}}};
  for (const auto& c : table) {
    nu_shell* shell = twoFaceShell();
    nu_face* first = shell->face;
    std::vector<nu_tedge*> te = tedgesOf(first);
    nu_tedge* paired = nullptr;
    std::vector<nu_tedge*> free;
    // The assignment in this loop writes either to paired or to a slot just appended to free, so
    // free keeps the unpaired tedges in ring order.
    for (nu_tedge* t : te) {
      t->gcon = 1;
      (t->twin ? paired : free.emplace_back(t)) = t;
    }
    paired->twin->gcon = 1;
    free[1]->twin = nullptr;
    free[1]->gcon = -2;
    nu_reset_face_gcon(first, c.mode);
    EXPECT_EQ((std::vector<int>{free[0]->gcon, paired->gcon, free[1]->gcon, paired->twin->gcon}), c.after) << c.mode;
    dropObject(shell);
  }
}

TEST_F(ShellEditingTest, AddingFacesToARing)
{
  nu_face* first = nullptr;
  nu_face* a = faceWithHole();
  nu_shell* holder = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  a->owner = holder;
  EXPECT_EQ(nu_f_add_to_loop(a, &first), a);
  EXPECT_EQ(first, a);
  EXPECT_EQ(a->owner, holder);  // an empty ring leaves the owner alone
  nu_face* b = faceWithHole();
  EXPECT_EQ(nu_f_add_to_loop(b, &first), b);
  EXPECT_EQ(first, a);
  EXPECT_EQ(members(first), (std::vector<nu_face*>{a, b}));
  // A face joining a ring that has members takes over their owner, although b was never given one
  // here.
  EXPECT_EQ(b->owner, holder);
  EXPECT_EQ(nu_f_add_to_loop(nullptr, &first), nullptr);
  // The ring was built through a separate head pointer, so the holder must be pointed at it before
  // dropping the holder can free both faces.
  holder->face = first;
  dropObject(holder);
}

// Stand-ins for the stitcher: linking as is, linking only upside down (with
// one twin pair), or finding nothing.
int linkAsIs(nu_shell* shell, nu_face* face, double, double, int, int, nu_ob**)
{
  // Fills shell->face too when the ring is empty, because the head pointer is passed by address.
  nu_f_add_to_loop(face, &shell->face);
  face->owner = shell;
  return 1;
}
int linkFlipped(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples, nu_ob** out)
{
  face->flipnorm = 1 - face->flipnorm;
  // Leaves a visible trace of the link, one twin pair, so the test can tell whether the caller
  // removes it.
  nu_tedge* a = tedgesOf(shell->face)[0];
  nu_tedge* b = tedgesOf(face)[0];
  a->twin = b;
  b->twin = a;
  return linkAsIs(shell, face, tol, tol2, mode, samples, out);
}
int linkNothing(nu_shell*, nu_face*, double, double, int, int, nu_ob**) { return 0; }

TEST_F(ShellEditingTest, AddingAFaceToAShell)
{
  const struct {
    const char* name;
    nu_face_joiner joiner;
    // join asks for the joiner to be tried and status is the value passed in. The result is 1 when
    // the face links as it stands, 0 when it is added otherwise, and -1 when it is refused and the
    // shell keeps its single face.
    int join, status, result, flipnorm, faces;
  } table[] = {{"as is", linkAsIs, 1, 0, 1, 0, 2},     {"flipped", linkFlipped, 1, 0, 0, 1, 2},
               {"unjoined", linkNothing, 1, 0, 0, 0, 2}, {"no join", nullptr, 0, 0, 0, 0, 2},
               {"no joiner", nullptr, 1, 0, -1, 0, 1},  {"status set", linkNothing, 0, 3, -1, 0, 1}};
  for (const auto& c : table) {
    nu_shell* shell = nu_sh_face(faceWithHole());
    nu_face* face = faceWithHole();
    int status = c.status;
    EXPECT_EQ(nu_f_add_to_sh_by(face, &shell, c.join, &status, c.joiner), c.result) << c.name;
    EXPECT_EQ(face->flipnorm, c.flipnorm) << c.name;
    EXPECT_EQ(members(shell->face).size(), static_cast<std::size_t>(c.faces)) << c.name;
    if (c.faces == 2) {
      EXPECT_EQ(face->owner, shell) << c.name;
    }
    // Holds for the flipped case too: the pair set by linkFlipped must be gone, while the face
    // stays in the shell with flipnorm 1.
    for (nu_tedge* te : tedgesOf(shell)) EXPECT_EQ(te->twin, nullptr) << c.name;
    // A refused face still belongs to the test, whereas an added one goes with the shell.
    if (c.faces == 1) dropObject(face);
    dropObject(shell);
  }
  nu_shell* shell = nullptr;
  int status = 0;
  nu_face* face = faceWithHole();
  // A null shell pointer is filled with a new shell holding the face, and the result is 0.
  EXPECT_EQ(nu_f_add_to_sh(face, &shell, 0, &status), 0);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->face, face);
  EXPECT_EQ(face->owner, shell);
  EXPECT_EQ(nu_f_add_to_sh(nullptr, &shell, 0, &status), -1);
  dropObject(shell);
}

TEST_F(ShellEditingTest, ExtractingAFaceOpensTheShellAndGivesBothSidesEdges)
{
  nu_shell* box = unitBoxShell();
  nu_face* top = members(box->face)[0];
  ASSERT_EQ(nu_face_ext(box, top), 1);
  EXPECT_NE(box->face, top);
  EXPECT_EQ(members(box->face).size(), 5u);
  // Taking one face from the box leaves it open, so it no longer has an inside or outside.
  EXPECT_EQ(box->outer, 0);
  EXPECT_EQ(top->owner, nullptr);
  EXPECT_EQ(top->next, top);
  for (nu_tedge* te : tedgesOf(top)) {
    // Tedges that shared one edge are now separate, and each side needs an edge of its own.
    // Otherwise the extracted face or its former neighbours would be left without a 3-D curve.
    EXPECT_EQ(te->twin, nullptr);
    EXPECT_NE(te->edge, nullptr);
  }
  for (nu_face* f : members(box->face)) {
    for (nu_tedge* te : tedgesOf(f)) EXPECT_NE(nu_edge_of_te(te), nullptr);
    expectPedgesOnEdges(f, "left behind");
  }
  expectPedgesOnEdges(top, "extracted");
  // The result 0 covers two situations: a face the shell does not hold, as here, and the removal
  // of the last face, as with the cylinder below.
  EXPECT_EQ(nu_face_ext(box, top), 0);  // no longer held
  dropObject(top);
  dropObject(box);

  nu_shell* lone = cylinderShell();
  nu_face* cyl = lone->face;
  EXPECT_EQ(nu_face_ext(lone, cyl), 0);
  EXPECT_EQ(lone->face, nullptr);
  EXPECT_EQ(cyl->owner, nullptr);
  int seams = 0;
  for (nu_tedge* te : tedgesOf(cyl)) seams += te->twin != nullptr;
  EXPECT_EQ(seams, 2);  // seams stay
  dropObject(cyl);
  dropObject(lone);
}

// A cube [o, o + s]^3 with outward normals (as the unit box fixture).
nu_shell* cube(Vec3 o, double s)
{
  nu_shell* shell = boxShell(o, s);
  shell->outer = 1;
  return shell;
}

// One shell holding the faces of all the given shells in order.
nu_shell* merged(std::vector<nu_shell*> shells)
{
  nu_shell* into = shells[0];
  for (std::size_t k = 1; k < shells.size(); ++k) {
    // The loop runs over a separate list of the faces, so relinking each face inside it does not
    // disturb the walk.
    for (nu_face* f : members(shells[k]->face)) {
      f->next = f->prev = nullptr;
      nu_f_add_to_loop(f, &into->face);
      f->owner = into;
    }
    // Without this, dropping the emptied shell would also reach the faces that have just moved to
    // the first one.
    shells[k]->face = nullptr;
    dropObject(shells[k]);
  }
  into->outer = 0;
  return into;
}

// Closed shells get 1, or -1 when their faces are flipped; open ones 0.
void sideByFlip(nu_shell* s)
{
  nu_sh_refresh_open(s);
  for (nu_tedge* te : tedgesOf(s))
    if (!te->twin) return;
  // Reading one face is enough because these cubes are flipped as a whole.
  s->outer = s->face->flipnorm ? -1 : 1;
}

// Containment by the x range of the faces' corners: enough for cubes
// nested about one centre or lying apart along x.
double lowX(nu_shell* s)
{
  double lo = 1e300;
  // One corner per face will do: the face lying in the plane of lowest x has that x at all its
  // corners.
  for (nu_face* f : members(s->face)) lo = std::min(lo, pointOn(f->srf, 0, 0)[0]);
  return lo;
}
double highX(nu_shell* s)
{
  double hi = -1e300;
  for (nu_face* f : members(s->face)) hi = std::max(hi, pointOn(f->srf, 1, 1)[0]);
  return hi;
}
int insideByBox(nu_shell* a, nu_shell* b, double)
{
  // The comparisons are strict, so equal ranges give 0. A cube over [-0.5, 0.5] against one over
  // [-2.5, 2.5] gives 2.
  if (lowX(a) > lowX(b) && highX(a) < highX(b)) return 2;
  if (lowX(b) > lowX(a) && highX(b) < highX(a)) return 1;
  return 0;
}

// Pairs the side test with the containment test, so that splitting and ordering can be checked
// without the geometric queries.
const nu_shell_classes byBox{sideByFlip, insideByBox};

void dropRing(nu_shell* first) { nu_ring::deleteMembers(first); }

TEST_F(ShellEditingTest, TwoDisjointCubesAreTwoComponents)
{
  nu_shell* shell = merged({cube({0, 0, 0}, 1), cube({3, 0, 0}, 1)});
  nu_face* firstFace = shell->face;
  EXPECT_EQ(nu_sh_conn_comp(shell), 2);
  std::vector<nu_shell*> ring = members(shell);
  ASSERT_EQ(ring.size(), 2u);
  // The shell passed in is reused for the component of its first face; the other component gets a
  // new shell in the same ring.
  EXPECT_EQ(shell->face, firstFace);
  for (nu_shell* s : ring) {
    EXPECT_EQ(members(s->face).size(), 6u);
    for (nu_face* f : members(s->face)) {
      EXPECT_EQ(f->owner, s);
      EXPECT_EQ(f->flipnorm, 0);
    }
    // A missing twin yields null and fails the check, so this asks both that each cube stays
    // closed and that no pair crosses between shells.
    for (nu_tedge* te : tedgesOf(s)) EXPECT_EQ(te->twin ? nu_face_of_te(te->twin)->owner : nullptr, s);
  }
  EXPECT_EQ(nu_sh_conn_f0(shell), 1);
  dropRing(shell);

  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(nu_sh_conn_comp(empty), 0);
  EXPECT_EQ(nu_sh_conn_comp(nullptr), 0);
  EXPECT_EQ(nu_sh_conn_f0(empty), 1);
  dropObject(empty);
}

TEST_F(ShellEditingTest, NestedClosedShellsAreMarkedAndFollowTheirContainer)
{
  // Two shells are ordered as well as three: the inner one of two nested
  // cubes must not stay outer 1.
  const struct {
    std::vector<double> sizes;  // cubes centred on (0, 0, 0), listed inner first
    int count;
  } table[] = {{{1, 5}, 2}, {{1, 3, 5}, 3}};
  for (const auto& c : table) {
    std::vector<nu_shell*> cubes;
    for (double s : c.sizes) cubes.push_back(cube({-s / 2, -s / 2, -s / 2}, s));
    nu_shell* shell = merged(cubes);
    EXPECT_EQ(nu_sh_conn_comp_by(shell, byBox), c.count);
    nu_shell* outermost = nullptr;
    for (nu_shell* s : members(shell))
      if (s->outer == 1) outermost = s;
    ASSERT_NE(outermost, nullptr);
    // The walk starts from the outermost shell because the ring may be entered elsewhere. For
    // sizes 1, 3 and 5 the widths must then read 5, 3, 1 and the flags 1, 2, 2.
    std::vector<nu_shell*> ring = members(outermost);
    ASSERT_EQ(ring.size(), c.sizes.size());
    std::vector<double> widths;
    for (nu_shell* s : ring) widths.push_back(highX(s) - lowX(s));
    for (std::size_t k = 1; k < ring.size(); ++k) {
      EXPECT_EQ(ring[k]->outer, 2) << k;
      EXPECT_LT(widths[k], widths[k - 1]);
    }
    dropRing(outermost);
  }
}

TEST_F(ShellEditingTest, VoidsFollowTheirSolidOrCollectAtTheEnd)
{
  // A solid with a void inside, and a void that nothing contains.
  nu_shell* hollow = cube({-0.5, -0.5, -0.5}, 1);
  nu_shell* stray = cube({10, 0, 0}, 1);
  // The flip happens before merging, which clears only the shell's flag. The faces keep flipnorm
  // 1, and from that sideByFlip later gives -1.
  nu_sh_flipnrm(hollow);
  nu_sh_flipnrm(stray);
  nu_shell* shell = merged({hollow, stray, cube({-3, -3, -3}, 6)});
  EXPECT_EQ(nu_sh_conn_comp_by(shell, byBox), 3);
  nu_shell* solid = nullptr;
  for (nu_shell* s : members(shell))
    if (s->outer == 1) solid = s;
  ASSERT_NE(solid, nullptr);
  std::vector<nu_shell*> ring = members(solid);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring[1]->outer, -1);
  EXPECT_NEAR(highX(ring[1]) - lowX(ring[1]), 1, 1e-12);
  // The void that no solid contains changes from -1 to -2 and comes last. Its lower x of 10
  // identifies it.
  EXPECT_EQ(ring[2]->outer, -2);
  EXPECT_NEAR(lowX(ring[2]), 10, 1e-12);
  dropRing(solid);
}

// The faces of each shell of the ring from first, in ring order.
std::vector<std::vector<nu_face*>> facesByShell(nu_shell* first)
{
  std::vector<std::vector<nu_face*>> out;
  for (nu_shell* s : members(first)) out.push_back(members(s->face));
  return out;
}

// The plain forms classify the components they split from their geometry.
// Each case lists its cubes (lower corner, size, inward normals) in the
// order their faces are merged and, for the ring that results, which cube
// each shell is and its outer flag, starting at the shell with outer 1;
// the tedge/face intersection and the closed-form stand-in agree.
TEST_F(ShellEditingTest, PlainComponentsAreClassifiedAndNestedByGeometry)
{
  struct Cube {
    Vec3 lo;
    double size;
    int inward;
  };
  const struct {
    const char* name;
    std::vector<Cube> cubes;
    // order holds indices into cubes. In the case with three nested cubes, {1, 0, 2} stands for
    // sizes 5, 3, 1 although size 3 was merged first.
    std::vector<int> order, outer;
  } table[] = {
      {"two disjoint cubes", {{{0, 0, 0}, 1, 0}, {{3, 0, 0}, 1, 0}}, {0, 1}, {1, 1}},
      {"two nested, inner first", {{{-0.5, -0.5, -0.5}, 1, 0}, {{-2.5, -2.5, -2.5}, 5, 0}}, {1, 0}, {1, 2}},
      {"three nested, middle first",
       {{{-1.5, -1.5, -1.5}, 3, 0}, {{-2.5, -2.5, -2.5}, 5, 0}, {{-0.5, -0.5, -0.5}, 1, 0}},
       {1, 0, 2},
       {1, 2, 2}},
      {"a void in a solid and a void in nothing",
       {{{-0.5, -0.5, -0.5}, 1, 1}, {{10, 0, 0}, 1, 1}, {{-3, -3, -3}, 6, 0}},
       {2, 0, 1},
       {1, -1, -2}},
  };
  for (const auto& c : table)
    for (bool hooked : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (hooked ? " with the stand-in" : " with the intersection"));
      SegmentCrossingsHook hook(hooked ? planarQuadCrossings : nullptr);
      std::vector<nu_shell*> cubes;
      std::vector<std::vector<nu_face*>> faces;
      for (const Cube& k : c.cubes) {
        cubes.push_back(boxShell(k.lo, k.size, k.inward));
        // The faces are noted before merging because merged drops all the shells but the first.
        // Afterwards a cube can be recognised only by its face pointers.
        faces.push_back(members(cubes.back()->face));
      }
      nu_shell* shell = merged(cubes);
      EXPECT_EQ(nu_sh_conn_comp(shell), static_cast<int>(c.cubes.size()));
      nu_shell* first = shell;
      for (nu_shell* s : members(shell))
        if (s->outer == 1) {
          first = s;
          // Two disjoint cubes both have outer 1, so the search stops at the first one; taking the
          // last would turn the expected order round.
          break;
        }
      std::vector<std::vector<nu_face*>> expected;
      std::vector<int> outer;
      for (std::size_t k = 0; k < c.cubes.size(); ++k) {
        expected.push_back(faces[c.order[k]]);
        outer.push_back(c.outer[k]);
      }
      EXPECT_EQ(facesByShell(first), expected);
      std::vector<int> got;
      for (nu_shell* s : members(first)) got.push_back(s->outer);
      EXPECT_EQ(got, outer);
      dropRing(first);
    }
}

}  // namespace
