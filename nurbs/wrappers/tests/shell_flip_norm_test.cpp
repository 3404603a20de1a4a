// Taking the flipnorm flag off a shell's faces by transposing them: the
// effective normals stay, and undo brings back every face exactly.

#include "nurbs/wrappers/shell_flip_norm.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using ShellFlipNormTest = nurbs_test::KernelTest;

void appendSpline(std::vector<double>& out, const nu_spline* bs)
{
  const int w = nu_bs_width(bs);
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    out.push_back(*c->t);
    out.insert(out.end(), c->Pw, c->Pw + w);
  }
}

// Every number that describes the shell's faces, in ring order: flags,
// surface control points and knots, pcurve and edge splines.
std::vector<double> snapshot(nu_shell* s)
{
  std::vector<double> out;
  for (nu_face* f : nu_ring::members(s->face)) {
    out.push_back(f->flipnorm);
    nu_surface* srf = f->srf;
    const int w = srf->dim + (srf->ratu || srf->ratv ? 1 : 0);
    for (nu_snode* row = srf->node0; row; row = row->vnext)
      for (nu_snode* n = row; n; n = n->unext) {
        out.insert(out.end(), {*n->u, *n->v});
        out.insert(out.end(), n->Pw, n->Pw + w);
      }
    for (nu_tedge* te : nurbs_test::tedgesOf(f)) {
      out.push_back(te->revedge);
      for (nu_spline* bs : nu__splines_of(te->pedge)) appendSpline(out, bs);
      for (nu_spline* bs : nu__splines_of(te->edge)) appendSpline(out, bs);
    }
  }
  return out;
}

// Each face's outward normal at the middle of its domain (the surface's
// normal, reversed for flipnorm).
std::vector<std::array<double, 3>> normals(nu_shell* s)
{
  std::vector<std::array<double, 3>> out;
  for (nu_face* f : nu_ring::members(s->face)) {
    double d[4] = {}, P[4] = {}, N[3] = {};
    nu_domain(O(f->srf), d);
    nu_eval2_0normal(0.5 * (d[0] + d[2]), 0.5 * (d[1] + d[3]), O(f->srf), 1, P, N);
    const double sign = f->flipnorm ? -1 : 1;
    out.push_back({sign * N[0], sign * N[1], sign * N[2]});
  }
  return out;
}

void expectSameNormals(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b)
{
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[i][k], b[i][k], 1e-12) << i;
}

TEST_F(ShellFlipNormTest, DoAndUndoTwiceRestoresExactly)
{
  nu_shell* shell = nurbs_test::unitBoxShell();
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  for (std::size_t i : {0u, 2u, 3u}) faces[i]->flipnorm = 1;
  const std::vector<double> before = snapshot(shell);
  const auto outward = normals(shell);

  zeNU::nuShellFlipNorm flip(shell);
  for (int round = 0; round < 2; ++round) {
    flip.doIt();
    EXPECT_EQ(flip.faces(), (ze::vector<nu_face*>{faces[0], faces[2], faces[3]}));
    for (nu_face* f : faces) EXPECT_EQ(f->flipnorm, 0);
    expectSameNormals(normals(shell), outward);
    EXPECT_NE(snapshot(shell), before);
    flip.undoIt();
    EXPECT_EQ(snapshot(shell), before) << round;
  }
  nurbs_test::dropObject(shell);
}

TEST_F(ShellFlipNormTest, NoUndoKeepsTheTransposedFaces)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  shell->face->flipnorm = 1;
  zeNU::nuShellFlipNorm flip(shell);
  flip.doIt();
  const std::vector<double> done = snapshot(shell);
  flip.noUndo();
  flip.undoIt();
  EXPECT_EQ(snapshot(shell), done);
  EXPECT_EQ(shell->face->flipnorm, 0);

  // A second doIt finds nothing flipped and forgets the first one's faces.
  shell->face->next->flipnorm = 0;
  flip.doIt();
  EXPECT_TRUE(flip.faces().empty());

  zeNU::nuShellFlipNorm none(nullptr);
  none.doIt();
  none.undoIt();
  EXPECT_TRUE(none.faces().empty());
  nurbs_test::dropObject(shell);
}

}  // namespace
