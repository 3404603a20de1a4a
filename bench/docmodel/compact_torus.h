#pragma once
// A torus of radii 3 and 1 as a zeGeom::CompactMesh with vertex normals:
// around x across quads, each split in two (1000 x 500: one million
// triangles, 500,000 vertices). A new mesh on every call, for callers that
// hand it to a command which changes it in place.

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <cmath>
#include <numbers>

namespace bench {

inline ze::Reference<zeGeom::CompactMesh> compact_torus(int around = 1000, int across = 500)
{
  ze::Reference<zeGeom::CompactMesh> m(new zeGeom::CompactMesh(around * across));
  zeLinear::PointFlt* p = m->getVertices();
  zeGeom::NormalFlt* n = m->allocNormals();
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < across; ++j) {
      const double u = 2 * std::numbers::pi * i / around, v = 2 * std::numbers::pi * j / across;
      const double r = 3 + std::cos(v);
      p[i * across + j] = {float(r * std::cos(u)), float(r * std::sin(u)), float(std::sin(v))};
      n[i * across + j] = {float(std::cos(v) * std::cos(u)), float(std::cos(v) * std::sin(u)), float(std::sin(v))};
    }
  m->resizeTriangles(2 * around * across);
  int t = 0;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < across; ++j) {
      const int a = i * across + j, b = ((i + 1) % around) * across + j;
      const int c = ((i + 1) % around) * across + (j + 1) % across, d = i * across + (j + 1) % across;
      m->getTriangle(t++) = {a, b, c};
      m->getTriangle(t++) = {a, c, d};
    }
  return m;
}

}  // namespace bench
