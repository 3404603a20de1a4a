#pragma once
// Hand-built surface quad trees for the tests: a root over a parameter box,
// splits that share their middle samples through the allocator (as the
// samplers do), the samples of a tree, and a crack-free check of a mesh made
// from a tree or a grid.

#include "tessellator/surface_quad_tree.h"

#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tessTest {

using zeLinear::Point2;
using zeTess::SurfaceQuad;
using zeTess::SurfaceQuadAllocator;
using zeTess::SurfaceSample;

// The position given to hand-made samples: a gently curved sheet.
inline zeLinear::Point sheetPoint(const Point2& uv) { return {uv.x, uv.y, 0.25 * uv.x * uv.y}; }

inline SurfaceSample* sampleOn(SurfaceQuadAllocator& a, double u, double v)
{
  SurfaceSample* s = a.sampleAt({u, v});
  if (!s->isInitialized()) {
    s->setPosition(sheetPoint(s->getUV()));
    s->setNormal(zeLinear::Normal(-0.25 * v, -0.25 * u, 1));
    s->setInitialized();
  }
  return s;
}

inline SurfaceQuad* makeRoot(SurfaceQuadAllocator& a, double u0 = 0, double u1 = 1, double v0 = 0, double v1 = 1)
{
  SurfaceQuad* q = a.newQuad(nullptr);
  q->setSamples(sampleOn(a, u0, v0), sampleOn(a, u1, v0), sampleOn(a, u0, v1), sampleOn(a, u1, v1));
  return q;
}

// Splits a leaf across u, across v or both at its parameter midpoints.
inline void split(SurfaceQuadAllocator& a, SurfaceQuad* q, bool acrossU = true, bool acrossV = true)
{
  const double u0 = q->getSample(0)->getU(), u1 = q->getSample(1)->getU();
  const double v0 = q->getSample(0)->getV(), v1 = q->getSample(2)->getV();
  const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
  auto child = [&](double a0, double a1, double b0, double b1) {
    SurfaceQuad* c = a.newQuad(q);
    c->setSamples(sampleOn(a, a0, b0), sampleOn(a, a1, b0), sampleOn(a, a0, b1), sampleOn(a, a1, b1));
    return c;
  };
  if (acrossU && acrossV) {
    q->setSplitU();
    q->setSplitV();
    q->setSubQuads(child(u0, um, v0, vm), child(um, u1, v0, vm), child(u0, um, vm, v1), child(um, u1, vm, v1));
  } else if (acrossU) {
    q->setSplitU();
    q->setSubQuads(child(u0, um, v0, v1), child(um, u1, v0, v1), nullptr, nullptr);
  } else {
    q->setSplitV();
    q->setSubQuads(child(u0, u1, v0, vm), nullptr, child(u0, u1, vm, v1), nullptr);
  }
}

inline void forEachQuad(SurfaceQuad* q, const std::function<void(SurfaceQuad*)>& f)
{
  if (!q) return;
  f(q);
  for (int i = 0; i < 4; ++i) forEachQuad(q->getSubQuad(i), f);
}

inline std::vector<SurfaceSample*> treeSamples(SurfaceQuad* root)
{
  std::set<SurfaceSample*> seen;
  std::vector<SurfaceSample*> out;
  forEachQuad(root, [&](SurfaceQuad* q) {
    for (int i = 0; i < 4; ++i)
      if (seen.insert(q->getSample(i)).second) out.push_back(q->getSample(i));
  });
  return out;
}

inline std::vector<SurfaceQuad*> treeLeaves(SurfaceQuad* root)
{
  std::vector<SurfaceQuad*> out;
  forEachQuad(root, [&](SurfaceQuad* q) {
    if (q->isLeafQuad()) out.push_back(q);
  });
  return out;
}

// The mesh covers the parameter box [u0, u1] x [v0, v1] once, counter-
// clockwise, without cracks: every inner edge is run once each way, every
// other edge lies on the box's border.
inline void expectCoversBox(const zeGeom::CompactMesh& mesh, double u0, double u1, double v0, double v1)
{
  const zeLinear::Point2Flt* uv = mesh.getUVs();
  ASSERT_NE(uv, nullptr);
  double area = 0;
  std::map<std::pair<int, int>, int> directed;
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = mesh.getTriangle(t);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(tri[k] >= 0 && tri[k] < mesh.numVertices());
    const Point2 a = uv[tri[0]].toPoint2(), b = uv[tri[1]].toPoint2(), c = uv[tri[2]].toPoint2();
    const double signedArea = 0.5 * cross(b - a, c - a);
    EXPECT_GT(signedArea, 0) << "triangle " << t;
    area += signedArea;
    for (int k = 0; k < 3; ++k) ++directed[{tri[k], tri[(k + 1) % 3]}];
  }
  EXPECT_NEAR(area, (u1 - u0) * (v1 - v0), 1e-6);
  auto onBorder = [&](int i, int j) {
    const Point2 p = uv[i].toPoint2(), q = uv[j].toPoint2();
    auto same = [](double x, double y) { return std::fabs(x - y) < 1e-6; };
    return (same(p.x, q.x) && (same(p.x, u0) || same(p.x, u1))) || (same(p.y, q.y) && (same(p.y, v0) || same(p.y, v1)));
  };
  for (const auto& [edge, n] : directed) {
    EXPECT_EQ(n, 1) << "edge " << edge.first << "-" << edge.second << " run twice";
    if (!directed.count({edge.second, edge.first})) {
      EXPECT_TRUE(onBorder(edge.first, edge.second)) << "open edge " << edge.first << "-" << edge.second;
    }
  }
}

}  // namespace tessTest
