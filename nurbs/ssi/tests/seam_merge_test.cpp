#include "nurbs/ssi/seam_merge.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/ssi/tests/resolution_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace resolution_test;
using SeamMergeTest = nurbs_test::KernelTest;

// The plane y = 0 over x in [0, 2], z in [-1, 3]: (u, v) = (x / 2,
// (z + 1) / 4). It holds the seam line x = 1, y = 0 of the cylinder.
SurfaceFixture seamPlane()
{
  SurfaceFixture f = nurbs_test::flatGrid("y = 0", 1, 1, {0, 0, -1}, {2, 0, 0}, {0, 0, 4});
  f.stype = 1;
  return f;
}

// A point of the cylinder's seam line at height z, going up, with u on the
// cylinder (0 or 4: both ends of its closed u).
nu_xssd* seamPoint(int id, int s_e_i, double z, double u)
{
  auto* p = static_cast<nu_xssd*>(nu_al_mem(sizeof(nu_xssd)));
  std::memset(static_cast<void*>(p), 0, sizeof(nu_xssd));
  p->next = p->prev = p;
  p->V_id = id;
  p->s_e_i = s_e_i;
  p->V[0] = 1, p->V[2] = z;
  p->dV[2] = 1;
  p->pdA.pV[0] = u, p->pdA.pV[1] = z;
  p->pdA.dpV[1] = 1;
  p->pdB.pV[0] = 0.5, p->pdB.pV[1] = (z + 1) / 4;
  p->pdB.dpV[1] = 1;
  return p;
}

// A segment of two seam points appended to the header's ring.
void addSegment(nu_xss_header* hs, nu_xssd* first, nu_xssd* last)
{
  first->next = first->prev = last;
  last->next = last->prev = first;
  nu_xss_ptseg* s = nu_bld_xss_ptseg(hs->pseg0, first, last, 0, 0, 0, 0);
  if (!hs->pseg0) hs->pseg0 = s;
}

TEST_F(SeamMergeTest, ASegmentAlongTheUpperSeamSnapsToTheLowerOneAndMerges)
{
  struct Seg {
    int first, last;
    std::vector<double> u;
  };
  const struct {
    std::string name;
    int formu;
    std::vector<Seg> expected;
  } cases[] = {
      {"closed in u", 1, {{1, 3, {0, 0, 0, 0}}}},
      {"open in u: the two edges stay apart", 0, {{1, 2, {4, 4}}, {2, 3, {0, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceFixture cyl = nurbs_test::cylinder();
    cyl.formu = c.formu;
    ssi_test::PreparedTrees t(cyl, seamPlane(), 1e-6);
    nu_xss_header hs{};
    addSegment(&hs, seamPoint(1, -1, 0.2, 4), seamPoint(2, 1, 0.6, 4));
    addSegment(&hs, seamPoint(2, -1, 0.6, 0), seamPoint(3, 1, 1.0, 0));
    int status = -7;
    nu_psegs_to_edge(&t.H, &hs, &status);
    EXPECT_EQ(status, 0);
    std::vector<Seg> got;
    forRing(hs.pseg0, [&](nu_xss_ptseg* s) {
      Seg g{s->xssd0->V_id, s->xssd1->V_id, {}};
      forRing(s->xssd0, [&](nu_xssd* x) { g.u.push_back(x->pdA.pV[0]); });
      got.push_back(g);
    });
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].first, c.expected[k].first);
      EXPECT_EQ(got[k].last, c.expected[k].last);
      EXPECT_EQ(got[k].u, c.expected[k].u);
    }
    nu_db_Hsegs_contents(&hs);
    nu_db_Hspsp_contents(&t.H);
  }
}

}  // namespace
