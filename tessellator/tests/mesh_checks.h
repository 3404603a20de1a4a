#pragma once
// Invariant checks of the tessellation mesh for the tests: loop links,
// mutual and opposite twins, and vertex edge lists that hold exactly the
// live edges starting at each vertex; plus pool counts back at zero.

#include "tessellator/mesh_region.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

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

}  // namespace tess_test
