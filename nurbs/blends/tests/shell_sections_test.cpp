// Shell preparation for horizontal cuts: the faces sorted by height, the
// cutting plane whose parameters are (x, y), repair of tedges whose edge
// strays from the pedge, and refusals.

#include "nurbs/blends/shell_sections.h"
#include "nurbs/blends/tests/round_fixtures.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace nurbs_test;

class ShellSectionsTest : public KernelTest {};

TEST_F(ShellSectionsTest, FacesAreSortedByHeight)
{
  // A box of height 3 on a tilted base so that the side faces' ranges differ.
  nu_shell* box = boxShell({0, 0, 0}, {1, 0, 0.5}, {0, 1, 0}, {0, 0, 3});
  yh_shz_rec* rec = nullptr;
  ASSERT_EQ(yh_shz_init(box, 0.001, &rec), 0);
  ASSERT_TRUE(rec);
  ASSERT_EQ(rec->n, 6);
  const std::vector<nu_face*> faces = nu_ring::members(box->face);
  for (int k = 0; k < rec->n; ++k) {
    EXPECT_EQ(rec->faces[k], faces[k]);
    EXPECT_LE(rec->zmin[k], rec->zmax[k]);
    // The face's corners bound its height range.
    for (double u : {0.0, 1.0})
      for (double v : {0.0, 1.0}) {
        const double z = pointOn(faces[k]->srf, u, v)[2];
        EXPECT_GE(z, rec->zmin[k] - 1e-9);
        EXPECT_LE(z, rec->zmax[k] + 1e-9);
      }
  }
  for (int k = 1; k < rec->n; ++k) {
    EXPECT_LE(rec->zmin[rec->uporder[k - 1]], rec->zmin[rec->uporder[k]]);
    EXPECT_GE(rec->zmax[rec->downorder[k - 1]], rec->zmax[rec->downorder[k]]);
  }
  std::vector<int> seen(6, 0);
  for (int k = 0; k < rec->n; ++k) ++seen[rec->uporder[k]], ++seen[rec->downorder[k]];
  EXPECT_EQ(seen, std::vector<int>(6, 2));
  yh_shz_cleanup(&rec);
  EXPECT_EQ(rec, nullptr);
  dropObject(box);
}

TEST_F(ShellSectionsTest, CuttingPlaneMapsXYToItsParameters)
{
  nu_shell* box = shiftedBoxShell({2, -1, 4});
  yh_shz_rec* rec = nullptr;
  ASSERT_EQ(yh_shz_init(box, 0.001, &rec), 0);
  ASSERT_TRUE(rec->plane);
  for (std::array<double, 2> xy : {std::array<double, 2>{2, -1}, {3, 0}, {2.25, -0.5}, {1.5, 1}}) {
    const Vec3 P = pointOn(rec->plane->srf, xy[0], xy[1]);
    EXPECT_NEAR(P[0], xy[0], 1e-12);
    EXPECT_NEAR(P[1], xy[1], 1e-12);
    EXPECT_NEAR(P[2], 4.5, 1e-12);  // the box centre's height
  }
  // The plane covers the shell's box.
  double dom[4] = {};
  nu_domain(O(rec->plane->srf), dom);
  EXPECT_LE(dom[0], 2);  // umin, vmin, umax, vmax
  EXPECT_LE(dom[1], -1);
  EXPECT_GE(dom[2], 3);
  EXPECT_GE(dom[3], 0);
  yh_shz_cleanup(&rec);
  dropObject(box);
}

TEST_F(ShellSectionsTest, StrayEdgeIsRebuiltFromItsPedge)
{
  nu_shell* shell = twoFaceShell();
  nu_face* face = shell->face;
  nu_tedge* te = tedgesOf(face)[0];  // the edge y = 0 of the first square, no twin
  ASSERT_EQ(te->twin, nullptr);
  const double P[3] = {0, 0, 0.2}, Q[3] = {1, 0, 0.2};
  nu_delete(&te->edge);
  te->edge = O(nu_crv_line_t2pt(0, 1, P, Q, 3));
  ASSERT_GT(maxPedgeEdgeGap(face), 0.1);
  yh_shz_rec* rec = nullptr;
  ASSERT_EQ(yh_shz_init(shell, 0.001, &rec), 0);
  EXPECT_LT(maxPedgeEdgeGap(face), 1e-6);
  EXPECT_EQ(te->revedge, 0);
  yh_shz_cleanup(&rec);
  dropObject(shell);
}

TEST_F(ShellSectionsTest, EmptyOrMissingShellIsRefused)
{
  yh_shz_rec* rec = reinterpret_cast<yh_shz_rec*>(this);
  EXPECT_EQ(yh_shz_init(nullptr, 0.001, &rec), -1);
  EXPECT_EQ(rec, nullptr);
  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(yh_shz_init(empty, 0.001, &rec), -1);
  EXPECT_EQ(rec, nullptr);
  yh_shz_cleanup(&rec);
  dropObject(empty);
}

}  // namespace

namespace {

using namespace nurbs_test;

// The faces of `from` moved into `into` (one shell of several walls).
nu_shell* joinedShells(nu_shell* into, nu_shell* from)
{
  for (nu_face* f : nu_ring::members(from->face)) f->owner = into;
  nu_face *a = into->face, *b = from->face;
  nu_face *aLast = a->prev, *bLast = b->prev;
  aLast->next = b;
  b->prev = aLast;
  bLast->next = a;
  a->prev = bLast;
  from->face = nullptr;
  dropObject(from);
  return into;
}

// The box [lo, hi]^3 with outward normals, or inward ones (a hollow's wall).
nu_shell* cube(double lo, double hi, bool inward = false)
{
  const double s = hi - lo;
  return inward ? boxShell({lo, lo, lo}, {0, s, 0}, {s, 0, 0}, {0, 0, s})
                : boxShell({lo, lo, lo}, {s, 0, 0}, {0, s, 0}, {0, 0, s});
}

struct Cut {
  int result = 0, nloops = -1, nregions = -1, nopen = -1;
  nu_list* regions = nullptr;
  nu_crvs_list* open = nullptr;
  ~Cut()
  {
    dropObject(regions);
    dropObject(open);
  }
  void run(nu_shell* shell, yh_shz_rec* rec, double h, int retry = 0, int polylines = 0, double step = 0)
  {
    result = yh_shz(h, shell, rec, retry, polylines, 0.1, 0.001, 0.01, step, &nloops, &nregions, &regions, &nopen,
                    &open);
  }
  std::vector<std::vector<nu_curve*>> loops() const
  {
    std::vector<std::vector<nu_curve*>> out;
    if (regions)
      for (nu_link* l : nu_ring::members(regions->link0)) {
        std::vector<nu_curve*> region;
        auto* list = reinterpret_cast<nu_crvs_list*>(l->object);
        for (nu_crvs* n : nu_ring::members(list->crvs0)) region.push_back(n->crv);
        out.push_back(region);
      }
    return out;
  }
};

// The largest distance of the loop's samples from the boundary of the
// square [lo, hi]^2, and whether the loop closes.
double offSquare(nu_curve* loop, double lo, double hi)
{
  double d[2] = {};
  nu_domain(O(loop), d);
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    const Vec3 P = pointAt(O(loop), d[0] + (d[1] - d[0]) * i / 200);
    const double c = 0.5 * (lo + hi), r = 0.5 * (hi - lo);
    worst = std::max(worst, std::fabs(std::max(std::fabs(P[0] - c), std::fabs(P[1] - c)) - r));
  }
  return worst;
}

bool closes(nu_curve* loop)
{
  return distance(pointAt(O(loop), domainStart(O(loop))), pointAt(O(loop), domainEnd(O(loop)))) < 1e-6;
}

TEST_F(ShellSectionsTest, CubeCutThroughItsMiddleGivesOneSquare)
{
  for (int polylines : {0, 1}) {
    nu_shell* box = unitBoxShell();
    yh_shz_rec* rec = nullptr;
    ASSERT_EQ(yh_shz_init(box, 0.001, &rec), 0);
    for (double h : {0.5, 0.2, 1.0}) {  // 1: through the top face, whose edges lie in the plane
      Cut cut;
      cut.run(box, rec, h, 0, polylines);
      EXPECT_EQ(cut.result, 0) << h;
      EXPECT_EQ(cut.nregions, 1);
      EXPECT_EQ(cut.nloops, 1);
      EXPECT_EQ(cut.nopen, 0);
      EXPECT_EQ(cut.open, nullptr);
      auto loops = cut.loops();
      ASSERT_EQ(loops.size(), 1u);
      ASSERT_EQ(loops[0].size(), 1u);
      EXPECT_EQ(loops[0][0]->dim, 2);
      EXPECT_LT(offSquare(loops[0][0], 0, 1), 1e-6);
      EXPECT_TRUE(closes(loops[0][0]));
      if (polylines) {
        for (nu_spline* bs : nu_ring::members(loops[0][0]->bs0)) EXPECT_EQ(bs->m, 1);
      }
    }
    yh_shz_cleanup(&rec);
    dropObject(box);
  }
}

// A twinned tedge whose 3-D edge strays from its pedge (a vertical edge of
// the box moved 0.2 off its corner): its twin, which ran on the shared
// edge, gets an edge of its own, the twins are unlinked, and both edges
// are rebuilt from their pedges; the cut through the box's middle still
// gives the unit square.
TEST_F(ShellSectionsTest, AStrayTwinnedEdgeIsGivenToBothTwinsAndRebuilt)
{
  nu_shell* box = unitBoxShell();
  nu_tedge* te = nullptr;
  for (nu_tedge* t : tedgesOf(box)) {
    double P[3] = {}, Q[3] = {};
    if (!t->edge || !t->twin || t->twin->edge) continue;
    double d[2] = {};
    nu_domain(t->edge, d);
    nu_eval1_0(d[0], t->edge, P);
    nu_eval1_0(d[1], t->edge, Q);
    if (std::fabs(P[0] - Q[0]) + std::fabs(P[1] - Q[1]) < 1e-12) {
      te = t;
      break;
    }
  }
  ASSERT_NE(te, nullptr);
  nu_tedge* twin = te->twin;
  double d[2] = {}, P[3] = {}, Q[3] = {};
  nu_domain(te->edge, d);
  nu_eval1_0(d[0], te->edge, P);
  nu_eval1_0(d[1], te->edge, Q);
  P[0] += 0.2;
  Q[0] += 0.2;
  nu_delete(&te->edge);
  te->edge = O(nu_crv_line_t2pt(d[0], d[1], P, Q, 3));
  ASSERT_GT(std::max(maxPedgeEdgeGap(nu_face_of_te(te)), maxPedgeEdgeGap(nu_face_of_te(twin))), 0.1);
  yh_shz_rec* rec = nullptr;
  ASSERT_EQ(yh_shz_init(box, 0.001, &rec), 0);
  EXPECT_EQ(te->twin, nullptr);
  EXPECT_EQ(twin->twin, nullptr);
  ASSERT_NE(twin->edge, nullptr);
  EXPECT_NE(twin->edge, te->edge);
  for (nu_face* f : nu_ring::members(box->face)) EXPECT_LT(maxPedgeEdgeGap(f), 1e-6);
  Cut cut;
  cut.run(box, rec, 0.5, 0, 0);
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.nloops, 1);
  EXPECT_EQ(cut.nopen, 0);
  const auto loops = cut.loops();
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 1u);
  EXPECT_LT(offSquare(loops[0][0], 0, 1), 1e-6);
  EXPECT_TRUE(closes(loops[0][0]));
  yh_shz_cleanup(&rec);
  dropObject(box);
}

TEST_F(ShellSectionsTest, HollowAndBodyInsideGiveRegionsByDepth)
{
  struct Case {
    bool body;
    int nregions, nloops;
  };
  for (Case c : {Case{false, 1, 2}, Case{true, 2, 3}}) {
    nu_shell* shell = joinedShells(cube(0, 3), cube(1, 2, true));
    if (c.body) shell = joinedShells(shell, cube(1.25, 1.75));
    yh_shz_rec* rec = nullptr;
    ASSERT_EQ(yh_shz_init(shell, 0.001, &rec), 0);
    Cut cut;
    cut.run(shell, rec, 1.5);
    EXPECT_EQ(cut.result, 0);
    EXPECT_EQ(cut.nregions, c.nregions) << c.body;
    EXPECT_EQ(cut.nloops, c.nloops) << c.body;
    EXPECT_EQ(cut.nopen, 0);
    auto loops = cut.loops();
    ASSERT_EQ(static_cast<int>(loops.size()), c.nregions);
    // The wall region holds the outer and the inner square; the body's
    // region its own square.
    std::vector<std::pair<double, double>> squares = {{0, 3}, {1, 2}};
    ASSERT_EQ(loops[0].size(), 2u);
    for (nu_curve* loop : loops[0]) {
      const double best = std::min(offSquare(loop, 0, 3), offSquare(loop, 1, 2));
      EXPECT_LT(best, 1e-6);
    }
    if (c.body) {
      ASSERT_EQ(loops[1].size(), 1u);
      EXPECT_LT(offSquare(loops[1][0], 1.25, 1.75), 1e-6);
    }
    yh_shz_cleanup(&rec);
    dropObject(shell);
  }
}

TEST_F(ShellSectionsTest, HeightsOutsideTheShellFailUnlessARetryReachesIt)
{
  nu_shell* box = unitBoxShell();
  yh_shz_rec* rec = nullptr;
  ASSERT_EQ(yh_shz_init(box, 0.001, &rec), 0);
  {
    Cut cut;
    cut.run(box, rec, 1.5);
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.regions, nullptr);
    EXPECT_EQ(cut.nloops, 0);
    EXPECT_EQ(cut.nregions, 0);
  }
  {
    // Just below the bottom: h + step/4 reaches into the box.
    Cut cut;
    cut.run(box, rec, -0.05, 1, 0, 0.4);
    EXPECT_EQ(cut.result, 1);
    EXPECT_EQ(cut.nregions, 1);
    EXPECT_EQ(cut.nloops, 1);
    ASSERT_EQ(cut.loops().size(), 1u);
    EXPECT_LT(offSquare(cut.loops()[0][0], 0, 1), 1e-6);
  }
  {
    Cut cut;
    cut.run(box, rec, -0.05, 0, 0, 0.4);  // no retry: nothing at h
    EXPECT_EQ(cut.result, -1);
  }
  yh_shz_cleanup(&rec);
  dropObject(box);
}

TEST_F(ShellSectionsTest, SphereCutGivesACircleAndItsPolyline)
{
  for (int polylines : {0, 1}) {
    nu_shell* ball = nu_bld_sh(nullptr, nullptr, nullptr, 1, sphereFace());
    yh_shz_rec* rec = nullptr;
    ASSERT_EQ(yh_shz_init(ball, 0.001, &rec), 0);
    Cut cut;
    cut.run(ball, rec, 0.3, 0, polylines);
    ASSERT_EQ(cut.result, 0);
    EXPECT_EQ(cut.nregions, 1);
    EXPECT_EQ(cut.nloops, 1);
    auto loops = cut.loops();
    ASSERT_EQ(loops.size(), 1u);
    nu_curve* loop = loops[0][0];
    EXPECT_TRUE(closes(loop));
    const double r = std::sqrt(1 - 0.09);
    // Every sample lies on the circle (a polyline within the tolerance),
    // and a polyline's corners lie on it exactly.
    double d[2] = {};
    nu_domain(O(loop), d);
    for (int i = 0; i <= 400; ++i) {
      const Vec3 P = pointAt(O(loop), d[0] + (d[1] - d[0]) * i / 400);
      EXPECT_NEAR(std::hypot(P[0], P[1]), r, polylines ? 0.0015 : 1e-5) << i;
    }
    if (polylines) {
      for (nu_spline* bs : nu_ring::members(loop->bs0)) {
        EXPECT_EQ(bs->m, 1);
        for (nu_cnode* c = bs->node0; c && c->Pw; c = c->next) {
          EXPECT_NEAR(std::hypot(c->Pw[0], c->Pw[1]), r, 1e-5);
          if (c == bs->noden) break;
        }
      }
    }
    yh_shz_cleanup(&rec);
    dropObject(ball);
  }
}

}  // namespace
