#pragma once
// Two surfaces taken through every stage before the resolution (bispan
// trees, edge crossings, common normals and their distribution, crossing
// points) and then resolved into point segments; the checks every result
// of the resolution must pass.

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/ssi/common_normal_distribution.h"
#include "nurbs/ssi/crossing_distribution.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/resolution.h"
#include "nurbs/ssi/tests/prepared_trees.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace resolution_test {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

// Visits every member of a ring.
template <class R, class F>
void forRing(R* ring, F f)
{
  for (R* r = ring; r; r = r->next == ring ? nullptr : r->next) f(r);
}

// The fixture's surface moved by an affine map of its real coordinates.
inline SurfaceFixture mapped(SurfaceFixture f, const std::function<std::array<double, 3>(double, double, double)>& m)
{
  const std::size_t w = static_cast<std::size_t>(f.width());
  for (std::size_t p = 0; p < f.points.size(); p += w) {
    const double wt = f.homogeneous() ? f.points[p + 3] : 1.0;
    const auto q = m(f.points[p] / wt, f.points[p + 1] / wt, f.points[p + 2] / wt);
    for (std::size_t k = 0; k < 3; ++k) f.points[p + k] = q[k] * wt;
  }
  return f;
}

// The stages up to the resolution, then the resolution itself; the
// headers' contents are freed with it. abortAt: the abort hook answers
// non-zero from its n-th question of the resolution on (0: never).
struct Resolved : ssi_test::PreparedTrees {
  nu_xss_header hs{};
  int id = 100, status = -7, unlinked = -1;
  Resolved(SurfaceFixture a, SurfaceFixture b, double eps, int abortAt = 0)
      : PreparedTrees(std::move(a), std::move(b), eps)
  {
    int err = 0;
    nu_xss_g_exbi_all(&H, eps, &err);
    EXPECT_EQ(err, 0);
    nu_xss_db_ve(&H.ve);
    nu_xss_dstrb_cnorm(&H, &hs, eps, &id, &err);
    EXPECT_EQ(err, 0);
    nu_xss_dstrb_exbi(&H, &id, &err);
    EXPECT_EQ(err, 0);
    static int asked = 0, from = 0;
    asked = 0, from = abortAt;
    const nu_check_abort_fn saved = nu_check_abort_func;
    if (abortAt) nu_check_abort_func = [] { return ++asked >= from ? 1 : 0; };
    unlinked = nu_xss_resolve(&H, &hs, eps, &id, &status);
    nu_check_abort_func = saved;
  }
  ~Resolved()
  {
    nu_db_Hsegs_contents(&hs);
    nu_db_Hspsp_contents(&H);
  }
  std::vector<nu_xss_ptseg*> segments() const
  {
    std::vector<nu_xss_ptseg*> out;
    forRing(hs.pseg0, [&](nu_xss_ptseg* s) { out.push_back(s); });
    return out;
  }
};

inline double distance(const std::vector<double>& p, const double* q)
{
  double s = 0;
  for (std::size_t k = 0; k < 3; ++k) s += (p[k] - q[k]) * (p[k] - q[k]);
  return std::sqrt(s);
}

// Every segment runs from a start to an end, holds its last point in its
// ring, links consecutive points that share a span pair or an identifier,
// and every point lies on both surfaces at its parameters.
inline void expectSoundSegments(const Resolved& r, double tol = 1e-5)
{
  const ReferenceSurface ra(r.fa), rb(r.fb);
  for (nu_xss_ptseg* s : r.segments()) {
    ASSERT_NE(s->xssd0, nullptr);
    EXPECT_EQ(s->xssd1, s->xssd0->prev);
    EXPECT_LT(s->xssd0->s_e_i, 0) << "first point " << s->xssd0->V_id << " is a start";
    EXPECT_GT(s->xssd1->s_e_i, 0) << "last point " << s->xssd1->V_id << " is an end";
    forRing(s->xssd0, [&](nu_xssd* x) {
      EXPECT_LT(distance(ra.evaluate(x->pdA.pV[0], x->pdA.pV[1], 0, 0)[0][0], x->V), tol) << "on A: " << x->V_id;
      EXPECT_LT(distance(rb.evaluate(x->pdB.pV[0], x->pdB.pV[1], 0, 0)[0][0], x->V), tol) << "on B: " << x->V_id;
      if (x != s->xssd1) {
        EXPECT_TRUE(x->spAspB == x->next->spAspB || x->V_id == x->next->V_id)
            << "points " << x->V_id << " and " << x->next->V_id << " are not neighbours";
      }
    });
  }
}

}  // namespace resolution_test
