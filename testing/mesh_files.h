#pragma once
// Small closed meshes written as ASCII STL files, for tests that run the
// shell on a file: a block, assemblies of blocks and a low-poly sphere, all
// wound outwards.

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace quillon::test {

struct StlPoint {
  double x, y, z;
};

inline void writeStl(const std::filesystem::path& path, const std::vector<StlPoint>& points,
                     const std::vector<std::vector<int>>& triangles)
{
  std::ofstream out(path);
  out.precision(9);
  out << "solid mesh\n";
  for (const auto& t : triangles) {
    out << "facet normal 0 0 0\nouter loop\n";
    for (int i : t) out << "vertex " << points[i].x << ' ' << points[i].y << ' ' << points[i].z << '\n';
    out << "endloop\nendfacet\n";
  }
  out << "endsolid mesh\n";
}

// A box turned in space: its centre, three orthonormal axes (a right-handed
// frame) and its half sizes along them.
struct StlBox {
  StlPoint centre;
  std::array<StlPoint, 3> axes;
  std::array<double, 3> half;
};

// Boxes, each a closed shell of its own, as a CAD program exports the bodies
// of an assembly: boxes that touch share their faces' and edges' positions,
// those that overlap pass through each other. Corner i lies on the + side of
// axis k where bit k of i is set.
inline void writeBoxesStl(const std::filesystem::path& path, const std::vector<StlBox>& boxes)
{
  std::vector<StlPoint> v;
  std::vector<std::vector<int>> t;
  for (const StlBox& b : boxes) {
    const int o = int(v.size());
    for (int i = 0; i < 8; ++i) {
      StlPoint p = b.centre;
      for (int k = 0; k < 3; ++k) {
        const double s = (i >> k & 1 ? 1 : -1) * b.half[k];
        p = {p.x + s * b.axes[k].x, p.y + s * b.axes[k].y, p.z + s * b.axes[k].z};
      }
      v.push_back(p);
    }
    // Each face split along the other diagonal than writeBlockStl's.
    for (std::vector<int> tri : std::vector<std::vector<int>>{{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                                              {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                                              {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}}) {
      for (int& i : tri) i += o;
      t.push_back(tri);
    }
  }
  writeStl(path, v, t);
}

// Axis-aligned blocks {x0, y0, z0, x1, y1, z1} as writeBoxesStl writes boxes.
inline void writeBlocksStl(const std::filesystem::path& path, const std::vector<std::array<double, 6>>& blocks)
{
  std::vector<StlBox> boxes;
  for (const auto& b : blocks)
    boxes.push_back({{(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2},
                     {StlPoint{1, 0, 0}, StlPoint{0, 1, 0}, StlPoint{0, 0, 1}},
                     {(b[3] - b[0]) / 2, (b[4] - b[1]) / 2, (b[5] - b[2]) / 2}});
  writeBoxesStl(path, boxes);
}

// The block [0, x] x [0, y] x [0, z]: 8 vertices, 12 triangles.
inline void writeBlockStl(const std::filesystem::path& path, double x, double y, double z)
{
  std::vector<StlPoint> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? x : 0, i & 2 ? y : 0, i & 4 ? z : 0});
  writeStl(path, v,
           {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}});
}

inline void writeBoxStl(const std::filesystem::path& path, double side) { writeBlockStl(path, side, side, side); }

// A sphere of radius r about the origin: `rings` latitude rings of `sectors`
// vertices between the two poles (2 · rings · sectors triangles).
inline void writeSphereStl(const std::filesystem::path& path, double r, int rings, int sectors)
{
  std::vector<StlPoint> p;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sectors; ++j) {
      const double theta = std::numbers::pi * (i + 1) / (rings + 1), phi = 2 * std::numbers::pi * j / sectors;
      p.push_back({r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)});
    }
  const int north = rings * sectors, south = north + 1;
  p.push_back({0, 0, r});
  p.push_back({0, 0, -r});
  std::vector<std::vector<int>> t;
  for (int j = 0; j < sectors; ++j) {
    const int k = (j + 1) % sectors;
    t.push_back({north, j, k});
    t.push_back({south, (rings - 1) * sectors + k, (rings - 1) * sectors + j});
    for (int i = 0; i + 1 < rings; ++i) {
      const int a = i * sectors + j, b = i * sectors + k, c = a + sectors, d = b + sectors;
      t.push_back({a, c, d});
      t.push_back({a, d, b});
    }
  }
  writeStl(path, p, t);
}

}  // namespace quillon::test
