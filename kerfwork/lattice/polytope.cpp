#include "kerfwork/lattice/polytope.h"

#include "kerfwork/geom/box.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kerfwork {

namespace {

double corner_tolerance(const std::vector<plane_t>& planes)
{
  if (planes.empty())
    return 0;
  box_t<3> box;
  for (const plane_t& p : planes)
    box.extend(p.o);
  const vec_t<3> e = box.dims();
  return std::max({e[0], e[1], e[2]}) * 1e-6;
}

// Every corner where three planes meet inside all the others, and for each
// plane the indices of the corners on it.
void find_corners(const std::vector<plane_t>& planes, std::vector<vec_t<3>>& corners,
                  std::vector<std::vector<int>>& on_plane)
{
  const double eps = corner_tolerance(planes);
  const int m = int(planes.size());
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j)
      for (int k = j + 1; k < m; ++k) {
        if (std::abs(dot(planes[i].n, cross(planes[j].n, planes[k].n))) < 1e-5)
          continue;
        const vec_t<3> v = least_squares_point({planes[i], planes[j], planes[k]}, 1e-10);
        bool inside = true;
        for (int o = 0; o < m && inside; ++o)
          if (o != i && o != j && o != k && dot(planes[o].n, v - planes[o].o) > eps)
            inside = false;
        if (!inside)
          continue;
        const int index = int(corners.size());
        corners.push_back(v);
        for (const int p : {i, j, k})
          on_plane[p].push_back(index);
      }
}

// A unit vector in the plane of n: n crossed with the axis of n's smallest
// component (the later axis on a tie).
vec_t<3> in_plane_axis(const vec_t<3>& n)
{
  int smallest = 2;
  for (int a = 1; a >= 0; --a)
    if (std::abs(n[a]) < std::abs(n[smallest]))
      smallest = a;
  vec_t<3> e;
  e[smallest] = 1;
  const vec_t<3> u = cross(n, e);
  return length(u) == 0 ? vec_t<3>(1, 0, 0) : normalized(u);
}

// The face's corners sorted counter-clockwise about their mean seen from
// outside, then fanned from the first.
void fan_face(const plane_t& plane, std::vector<int> face, const std::vector<vec_t<3>>& corners,
              std::vector<triangle_t>& out)
{
  vec_t<3> c;
  for (const int v : face)
    c += corners[v];
  c /= double(face.size());
  const vec_t<3> u = in_plane_axis(plane.n), w = cross(plane.n, u);
  std::vector<double> angle(corners.size());
  for (const int v : face)
    angle[v] = std::atan2(dot(corners[v] - c, w), dot(corners[v] - c, u));
  std::stable_sort(face.begin(), face.end(), [&](int a, int b) { return angle[a] < angle[b]; });
  for (std::size_t m = 2; m < face.size(); ++m)
    out.push_back({corners[face[0]], corners[face[m - 1]], corners[face[m]]});
}

}  // namespace

std::vector<triangle_t> polytope_vertices(const std::vector<plane_t>& planes)
{
  std::vector<vec_t<3>> corners;
  std::vector<std::vector<int>> on_plane(planes.size());
  find_corners(planes, corners, on_plane);
  std::vector<triangle_t> triangles;
  for (std::size_t p = 0; p < planes.size(); ++p)
    if (on_plane[p].size() >= 3)
      fan_face(planes[p], on_plane[p], corners, triangles);
  return triangles;
}

}  // namespace kerfwork
