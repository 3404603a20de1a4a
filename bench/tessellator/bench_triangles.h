#pragma once
// The triangles of a tessellation as the side-by-side runs measure them:
// each corner's position and (u, v), read from one of our meshes or from
// the triangulations of an Open CASCADE shape; and the peer's timed
// meshing.

#include "platform/basekit/linear/point.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <vector>

#ifdef QUILLON_PEER_OCCT_MESH
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#endif

namespace benchTess {

struct Triangle {
  zeLinear::Point p[3];
  zeLinear::Point2 uv[3];
};

// Appends the mesh's triangles; nothing for a mesh without (u, v).
inline void appendTriangles(const zeGeom::CompactMesh& mesh, std::vector<Triangle>& out)
{
  if (!mesh.hasUVs()) return;
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    Triangle tri;
    for (int k = 0; k < 3; ++k) {
      const int i = mesh.getTriangle(t)[k];
      tri.p[k] = mesh.computePosition(i);
      tri.uv[k] = mesh.getUVs()[i].toPoint2();
    }
    out.push_back(tri);
  }
}

// The largest of distance(p, u, v) over seven points of every triangle (its
// centroid, its edge midpoints and three inner points), each given by its
// position and (u, v) interpolated from the corners.
template <class Distance>
double worstDistance(const std::vector<Triangle>& triangles, const Distance& distance)
{
  static const double probes[][3] = {{0.5, 0.5, 0},           {0, 0.5, 0.5},           {0.5, 0, 0.5},
                                     {1.0 / 3, 1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 6, 1.0 / 6}, {1.0 / 6, 2.0 / 3, 1.0 / 6},
                                     {1.0 / 6, 1.0 / 6, 2.0 / 3}};
  double worst = 0;
  for (const Triangle& t : triangles)
    for (const auto& w : probes) {
      const zeLinear::Point p(w[0] * t.p[0].x + w[1] * t.p[1].x + w[2] * t.p[2].x,
                              w[0] * t.p[0].y + w[1] * t.p[1].y + w[2] * t.p[2].y,
                              w[0] * t.p[0].z + w[1] * t.p[1].z + w[2] * t.p[2].z);
      const double u = w[0] * t.uv[0].x + w[1] * t.uv[1].x + w[2] * t.uv[2].x;
      const double v = w[0] * t.uv[0].y + w[1] * t.uv[1].y + w[2] * t.uv[2].y;
      worst = std::max(worst, distance(p, u, v));
    }
  return worst;
}

#ifdef QUILLON_PEER_OCCT_MESH
// The faces' triangulations as the shape's BRep text writes them (the
// triangulation headers of this Debian release do not compile): their
// count, then for each the node and triangle counts, the UV flag, the
// normals flag, the deflection, the nodes, UV nodes, 1-based triangles and
// any normals. Empty when a triangulation has no (u, v).
inline std::vector<Triangle> triangulations(const TopoDS_Shape& shape)
{
  std::stringstream text;
  BRepTools::Write(shape, text);
  std::string word;
  while (text >> word && word != "Triangulations") {
  }
  std::vector<Triangle> out;
  int count = 0;
  text >> count;
  for (int c = 0; c < count && text; ++c) {
    int nodes = 0, triangles = 0, hasUV = 0, hasNormals = 0;
    double deflection = 0;
    if (!(text >> nodes >> triangles >> hasUV >> hasNormals >> deflection) || !hasUV) return {};
    std::vector<zeLinear::Point> p(static_cast<std::size_t>(nodes));
    std::vector<zeLinear::Point2> uv(static_cast<std::size_t>(nodes));
    for (auto& x : p) text >> x.x >> x.y >> x.z;
    for (auto& x : uv) text >> x.x >> x.y;
    for (int t = 0; t < triangles && text; ++t) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        int n = 0;
        text >> n;
        tri.p[k] = p[static_cast<std::size_t>(n - 1)];
        tri.uv[k] = uv[static_cast<std::size_t>(n - 1)];
      }
      out.push_back(tri);
    }
    for (int n = 0; hasNormals && n < 3 * nodes; ++n) text >> deflection;
  }
  return out;
}

// Meshes the shape once per iteration of the state, afresh: linear
// deflection as the chordal deviation, absolute; the default angular
// deflection (0.5 rad), which the deviations of these runs keep from
// binding.
inline void meshTimed(benchmark::State& state, const TopoDS_Shape& shape, double deviation)
{
  for (auto _ : state) {
    BRepTools::Clean(shape);
    BRepMesh_IncrementalMesh mesher(shape, deviation, false, 0.5, false);
    benchmark::DoNotOptimize(mesher.IsDone());
  }
}
#endif

}  // namespace benchTess
