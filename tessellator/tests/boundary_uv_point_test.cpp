/*
 * Checks that linking two boundary samples is symmetric through relinking, clearing and
 * destruction, and that new samples start unset and can share one vertex.
 */
#include "tessellator/boundary_uv_point.h"

#include <gtest/gtest.h>

namespace {

using zeTess::BoundaryUVPoint;
using zeTess::BoundaryUVPointRef;

TEST(BoundaryUVPoint, TwinAndStitchLinksStayMutual)
{
  for (auto link : {&BoundaryUVPoint::setTwin, &BoundaryUVPoint::setStitch}) {
    // Picks the getter that matches the setter under test, so the same steps run for twins and for
    // stitches.
    auto partner = [&](const BoundaryUVPoint& p) {
      return link == &BoundaryUVPoint::setTwin ? p.getTwin() : p.getStitch();
    };
    BoundaryUVPointRef a(new BoundaryUVPoint(nullptr)), b(new BoundaryUVPoint(nullptr)),
        c(new BoundaryUVPoint(nullptr));
    ((*a).*link)(b.get());
    EXPECT_EQ(partner(*b), a.get());
    // Relinking a to c frees b.
    ((*a).*link)(c.get());
    EXPECT_EQ(partner(*a), c.get());
    EXPECT_EQ(partner(*c), a.get());
    EXPECT_EQ(partner(*b), nullptr);
    // Clearing from one side clears both.
    ((*c).*link)(nullptr);
    EXPECT_EQ(partner(*a), nullptr);
    // A sample that dies leaves no link behind.
    ((*a).*link)(b.get());
    // This drops the only reference to b, so the link from a must not keep b alive and b's
    // destruction has to clear it.
    b.reset();
    EXPECT_EQ(partner(*a), nullptr);
  }
}

TEST(BoundaryUVPoint, StartsUnsetAndSharesItsVertex)
{
  BoundaryUVPointRef s(new BoundaryUVPoint(nullptr));
  EXPECT_EQ(s->getParameter(), -99999.0);
  EXPECT_EQ(s->getIndex(), -1);
  EXPECT_FALSE(s->isPole() || s->isSeam() || s->isEdge() || s->isImprint() || s->isRefine());
  zeTess::tessMeshVertexRef v(new zeTess::tessMeshVertex(0, {1, 2, 3}, 2));
  BoundaryUVPointRef t(new BoundaryUVPoint(nullptr));
  s->setVertex(v.get());
  t->setVertex(v.get());
  // The point is written through to the shared vertex, so t reads (4, 5, 6) too.
  s->setPoint({4, 5, 6});
  EXPECT_EQ(t->getPoint(), zeLinear::Point(4, 5, 6));
}

}  // namespace
