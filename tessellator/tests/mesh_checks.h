#pragma once
// Invariant checks of the tessellation mesh for the tests: loop links,
// mutual and opposite twins, and vertex edge lists that hold exactly the
// live edges starting at each vertex; plus pool counts back at zero.

#include "tessellator/mesh_region.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace tess_test {

using namespace zeTess;

inline void expectPoolsEmpty()
{
  EXPECT_EQ(tessMeshEdge::numAllocated(), 0u);
  EXPECT_EQ(tessMeshFace::numAllocated(), 0u);
  EXPECT_EQ(tessMeshVertex::numAllocated(), 0u);
  EXPECT_EQ(tessMeshVertexUV::numAllocated(), 0u);
  EXPECT_EQ(tessMeshVertexNormal::numAllocated(), 0u);
}

// Every live loop of the region keeps the invariants; returns the number of
// faces with edges.
inline int checkRegion(const tessMeshRegion& region)
{
  std::map<const tessMeshVertex*, std::multiset<const tessMeshEdge*>> starts;
  int live = 0;
  for (const tessMeshFaceRef& f : region.getFaces()) {
    if (!f->firstEdge()) continue;
    ++live;
    ze::vector<tessMeshEdgeRef> edges;
    f->getEdges(edges);
    for (const tessMeshEdgeRef& e : edges) {
      const tessMeshEdge* next = e->next().get();
      EXPECT_TRUE(next != nullptr && next->prev() == e) << "face " << f->id() << " edge " << e->id();
      if (!next) continue;
      EXPECT_EQ(e->face(), f.get()) << "edge " << e->id();
      EXPECT_EQ(e->endVert(), next->startVert()) << "edge " << e->id();
      EXPECT_EQ(e->endVertUV(), next->startVertUV()) << "edge " << e->id();
      if (const tessMeshEdgeRef& t = e->twin()) {
        EXPECT_EQ(t->twin(), e) << "twins are mutual: edge " << e->id();
        EXPECT_EQ(t->startVert(), e->endVert()) << "twins are opposite: edge " << e->id();
        EXPECT_EQ(t->endVert(), e->startVert()) << "twins are opposite: edge " << e->id();
      }
      starts[e->startVert().get()].insert(e.get());
    }
  }
  for (const tessMeshVertexRef& v : region.getVertices()) {
    const std::multiset<const tessMeshEdge*> listed(v->getEdges().begin(), v->getEdges().end());
    EXPECT_EQ(listed, starts[v.get()]) << "edge list of vertex " << v->id();
  }
  return live;
}

// A fixture with one region whose vertex k lies at corner k (its UV vertex at
// the corner's x, y) and faces named by corner numbers; pools are checked
// empty after each test. fresh() starts again with an empty region.
class RegionFixture : public ::testing::Test {
protected:
  void TearDown() override
  {
    v_.clear();
    uv_.clear();
    region_.reset();
    expectPoolsEmpty();
  }
  void fresh()
  {
    TearDown();
    region_ = new tessMeshRegion;
  }
  void corners(const std::vector<zeLinear::Point>& points)
  {
    for (const zeLinear::Point& p : points) {
      v_.push_back(region_->createVertex(p, 0));
      uv_.push_back(region_->createUVVertex(zeLinear::Point2(p.x, p.y)));
    }
  }
  void corners(const std::vector<zeLinear::Point2>& points)
  {
    for (const zeLinear::Point2& p : points) corners({zeLinear::Point(p.x, p.y, 0)});
  }
  tessMeshFaceRef face(std::initializer_list<int> names)
  {
    ze::vector<tessMeshVertex*> v;
    ze::vector<tessMeshVertexUV*> uv;
    for (int c : names) v.push_back(v_[static_cast<std::size_t>(c)]), uv.push_back(uv_[static_cast<std::size_t>(c)]);
    return region_->createFace(v, uv);
  }

  tessMeshRegionRef region_{new tessMeshRegion};
  ze::vector<tessMeshVertex*> v_;
  ze::vector<tessMeshVertexUV*> uv_;
};

}  // namespace tess_test
