// Taking one level of a level set out as a closed triangle mesh, cube by
// cube: the level's trace on each cube face is drawn as directed segments by
// a table of square cases (two cubes sharing a face draw it in opposite
// directions), the segments of a cube are joined into loops, and every loop
// is closed by a fan around its centroid.
//
// Method: marching cubes (W. E. Lorensen and H. E. Cline, "Marching Cubes: A
// High Resolution 3D Surface Construction Algorithm", SIGGRAPH 1987) without
// its cube case table: a cube's polygons are found by tracing the
// marching-squares segments of its faces and linking them, as J. Bloomenthal's
// polygonizer builds its table ("An Implicit Surface Polygonizer", Graphics
// Gems IV, 1994). Since a face's case is decided by that face alone, the two
// cubes sharing it agree, and the mesh has no cracks.
//
// A band whose level crossing runs into cells that are not stored (the
// signed field of an open mesh, whose inside changes across its holes) gives
// an open trace. Such a field is extracted once more with each missing cell
// counted on one side of the level, cubes around it included, so that the
// result is closed; the cubes the first pass found quiet with every corner
// stored are not visited again.
//
// The mesh is assembled from the loops at the end (mesh_assembly_t), with
// the links that inserting each fan with add_face gives.

#include "kerfwork/base/assert.h"
#include "kerfwork/levelset/cell_bricks.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/levelset_progress.h"
#include "kerfwork/levelset/mesh_assembly.h"
#include "kerfwork/levelset/outside_region.h"
#include "kerfwork/mesh/mesh_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory_resource>
#include <tuple>

namespace kerfwork {

using levelset_detail::cell_bricks_t;
using levelset_detail::mesh_assembly_t;
using levelset_detail::outside_region_t;
using levelset_detail::progress;
using VH = mesh_t::VertexHandle;
using polyline_t = std::vector<VH>;

namespace {

// Corner q of a cube is its minimum corner + (q & 1, (q >> 1) & 1, q >> 2).
constexpr int edge_corners[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                     {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
constexpr int edge_axis[12] = {0, 1, 2, 1, 2, 0, 2, 2, 0, 1, 1, 0};

// Corners of each cube face in cyclic order, and its local edges as cube
// edges (local edge e joins corners e and e + 1 mod 4).
constexpr int face_corners[6][4] = {{2, 0, 4, 6}, {3, 7, 5, 1}, {0, 1, 5, 4},
                                    {3, 2, 6, 7}, {1, 0, 2, 3}, {6, 4, 5, 7}};
constexpr int face_edges[6][4] = {{1, 2, 9, 6}, {7, 10, 4, 3}, {0, 4, 8, 2},
                                  {5, 6, 11, 7}, {0, 1, 5, 3}, {9, 8, 10, 11}};

// Directed segments (from local edge, to local edge) of each square case,
// the case having bit n set when corner n lies above the level; -1 ends.
constexpr int square_segments[16][4] = {
  {-1, -1, -1, -1}, {0, 3, -1, -1}, {1, 0, -1, -1}, {1, 3, -1, -1}, {2, 1, -1, -1}, {2, 1, 0, 3},
  {2, 0, -1, -1},   {2, 3, -1, -1}, {3, 2, -1, -1}, {0, 2, -1, -1}, {1, 0, 3, 2},   {1, 2, -1, -1},
  {3, 1, -1, -1},   {0, 1, -1, -1}, {3, 0, -1, -1}, {-1, -1, -1, -1}};

// A grid edge: its lower cell and its axis.
struct edge_key_t {
  int i, j, k, axis;
  friend bool operator==(const edge_key_t&, const edge_key_t&) = default;
};

struct edge_key_hash {
  std::size_t operator()(const edge_key_t& e) const noexcept
  {
    return std::uint32_t(131071u * std::uint32_t(e.i) + 524287u * std::uint32_t(e.j) + 8191u * std::uint32_t(e.k) +
                         std::uint32_t(e.axis));
  }
};

cell_t corner_cell(int i, int j, int k, int q) { return cell_t(i + (q & 1), j + ((q >> 1) & 1), k + ((q >> 2) & 1)); }

// A byte of marks per cell: in an array per brick of stored cells (made on
// first use), in a hash map for the cells beyond them.
class cell_marks_t {
public:
  explicit cell_marks_t(const cell_bricks_t& cells) : cells_(cells), by_brick_(cells.brick_count()) {}

  std::uint8_t& at(const cell_t& c)
  {
    const std::int32_t b = cells_.brick_of(c);
    if (b < 0)
      return others_[c];
    std::vector<std::uint8_t>& brick = by_brick_[b];
    if (brick.empty())
      brick.assign(cell_bricks_t::cells_per_brick, 0);
    return brick[cell_bricks_t::slot_of(c)];
  }

private:
  const cell_bricks_t& cells_;
  std::vector<std::vector<std::uint8_t>> by_brick_;
  std::unordered_map<cell_t, std::uint8_t, cell_hash> others_;
};

// Closing a surface over cells that are not stored: a missing cell counts
// below the level when every stored cell around it (the 26 that share a cube
// with it) lies at or below the level and there is one, else above; either
// way `band` away from the level. So a region below the level that simply
// goes on past the band stays open there (no shell along the band's edge),
// and a crossing that runs out of the band is closed.
class missing_cells_t {
public:
  // Marks of a missing cell: its side is known, it counts below; the
  // listing of cubes around missing cells adds its own.
  static constexpr std::uint8_t known = 1, below = 2;

  missing_cells_t(const cell_bricks_t& cells, double level, double band)
    : cells_(cells), level_(level), band_(band), marks_(cells)
  {
  }

  // Value minus level of a missing cell.
  double value(const cell_t& m)
  {
    std::uint8_t& mark = marks_.at(m);
    if (!(mark & known))
      mark |= known | (counts_below(m) ? below : 0);
    return (mark & below) ? -band_ : band_;
  }
  cell_marks_t& marks() { return marks_; }

private:
  bool counts_below(const cell_t& m) const
  {
    bool any = false;
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int c = -1; c <= 1; ++c) {
          const double* v = cells_.find(m + cell_t(a, b, c));
          if (!v)
            continue;
          if (*v - level_ > 0)
            return false;
          any = true;
        }
    return any;
  }

  const cell_bricks_t& cells_;
  double level_, band_;
  cell_marks_t marks_;
};

// The surface as it is found, cube by cube: its points in the order they are
// made, and its loops (each a run of point indices with the index of its
// centroid). The mesh is built from them at the end, in the same order, so
// that it comes out as if every loop had been inserted as it was found.
struct surface_buffer_t {
  std::vector<vec_t<3>> points;
  std::vector<std::int32_t> loop_points;
  std::vector<std::int32_t> loop_ends;  // one past each loop's last entry
  std::vector<std::int32_t> centres;

  std::int32_t add_point(const vec_t<3>& p)
  {
    points.push_back(p);
    return std::int32_t(points.size() - 1);
  }
};

// The vertices made so far on grid edges. An edge whose lower cell lies in a
// brick of stored cells finds its vertex in that brick's array (3 edges per
// cell, made on first use); the others (lower cell beyond every brick, when
// closing over missing cells) in a hash map.
class edge_vertices_t {
public:
  explicit edge_vertices_t(const cell_bricks_t& cells) : cells_(cells), by_brick_(cells.brick_count()) {}

  // The vertex of the edge from `low` along `axis`, or -1; `slot` receives
  // where to record it.
  std::int32_t* slot(const cell_t& low, int axis)
  {
    const std::int32_t b = cells_.brick_of(low);
    if (b < 0)
      return &others_.try_emplace(edge_key_t{low[0], low[1], low[2], axis}, -1).first->second;
    std::vector<std::int32_t>& brick = by_brick_[b];
    if (brick.empty())
      brick.assign(3 * cell_bricks_t::cells_per_brick, -1);
    return &brick[3 * cell_bricks_t::slot_of(low) + axis];
  }

private:
  const cell_bricks_t& cells_;
  std::vector<std::vector<std::int32_t>> by_brick_;
  std::unordered_map<edge_key_t, std::int32_t, edge_key_hash> others_;
};

// What the cubes of one extraction share.
// With `outside`, a corner above the level that the outside does not reach
// counts as below it, so only the surface around the outside is drawn.
struct extraction_t {
  const levelset_t& field;
  const cell_bricks_t& cells;
  surface_buffer_t& surface;
  double level;
  missing_cells_t* closing;
  const outside_region_t* outside;
  edge_vertices_t edges;

  extraction_t(const levelset_t& f, const cell_bricks_t& b, surface_buffer_t& s, double l, missing_cells_t* c,
               const outside_region_t* o)
    : field(f), cells(b), surface(s), level(l), closing(c), outside(o), edges(b)
  {
  }
};

// What a cube gave: nothing, its corners all finite on one side of the
// level (`quiet`); a piece of surface (`crossing`); nothing, a corner being
// missing (and not closed over) or not finite (`incomplete`).
enum class cube_kind_t : std::uint8_t { quiet, crossing, incomplete };

// The cube with minimum corner (i, j, k); `own` is that corner's stored
// value (null when it is not stored), which saves one lookup.
cube_kind_t polygonize_cube(extraction_t& x, int i, int j, int k, const double* own)
{
  const levelset_t& field = x.field;
  // Corner values against the level. A cube whose minimum corner is not on
  // a brick's upper face along any axis has all its corners in that brick:
  // one brick lookup for the eight.
  constexpr int m = cell_bricks_t::side - 1;
  const bool in_one_brick = (i & m) != m && (j & m) != m && (k & m) != m;
  const std::int32_t brick = in_one_brick ? x.cells.brick_of(cell_t(i, j, k)) : -1;
  const int slot = in_one_brick ? cell_bricks_t::slot_of(cell_t(i, j, k)) : 0;
  double d[8];
  int above = 0;
  for (int q = 0; q < 8; ++q) {
    if (q == 0 && own) {
      d[q] = *own - x.level;
    } else {
      constexpr int s = cell_bricks_t::side;
      const double* v = !in_one_brick ? x.cells.find(corner_cell(i, j, k, q))
                        : brick < 0   ? nullptr
                                      : x.cells.find(brick, slot + (q & 1) + s * (((q >> 1) & 1) + s * (q >> 2)));
      if (!v && x.closing)
        d[q] = x.closing->value(corner_cell(i, j, k, q));
      else
        d[q] = (v ? *v : std::numeric_limits<double>::infinity()) - x.level;
    }
    if (!std::isfinite(d[q]))
      return cube_kind_t::incomplete;
    if (x.outside && d[q] > 0 && !x.outside->contains(corner_cell(i, j, k, q)))
      d[q] = 0;
    above += d[q] > 0;
  }
  if (above == 0 || above == 8)
    return cube_kind_t::quiet;

  // One vertex per crossing edge, shared between the cubes around the edge.
  surface_buffer_t& surface = x.surface;
  std::int32_t edge_vertex[12];
  for (int e = 0; e < 12; ++e) {
    const int lo = edge_corners[e][0], hi = edge_corners[e][1];
    if ((d[lo] > 0) == (d[hi] > 0))
      continue;
    const cell_t low = corner_cell(i, j, k, lo);
    std::int32_t* known = x.edges.slot(low, edge_axis[e]);
    if (*known < 0) {
      const double t = (0 - d[lo]) / (d[hi] - d[lo]);
      *known = surface.add_point(t * field.cell_position(corner_cell(i, j, k, hi)) + (1 - t) * field.cell_position(low));
    }
    edge_vertex[e] = *known;
  }

  // The level's trace on the six faces, at most two segments a face.
  std::int32_t segment[12][2];
  int segments = 0;
  for (int f = 0; f < 6; ++f) {
    int square = 0;
    for (int n = 0; n < 4; ++n)
      square |= (d[face_corners[f][n]] > 0) << n;
    for (int s = 0; s < 4 && square_segments[square][s] >= 0; s += 2, ++segments) {
      segment[segments][0] = edge_vertex[face_edges[f][square_segments[square][s]]];
      segment[segments][1] = edge_vertex[face_edges[f][square_segments[square][s + 1]]];
    }
  }

  // The segments joined into loops as join_polylines(segments, false) joins
  // them, each loop closed by a fan around its centroid.
  bool used[12] = {};
  std::int32_t chain[2 * 12 + 2];  // grows both ways from the middle
  for (int k = 0; k < segments; ++k) {
    if (used[k])
      continue;
    int first = 12, last = 13;
    chain[first] = segment[k][0];
    chain[last] = segment[k][1];
    for (int m = k + 1; m < segments; ++m) {
      if (used[m])
        continue;
      if (segment[m][0] == chain[last])
        chain[++last] = segment[m][1];
      else if (segment[m][1] == chain[first])
        chain[--first] = segment[m][0];
      else
        continue;
      used[m] = true;
      m = k;  // restart the scan after k
    }
    used[k] = true;
    // A closed chain repeats its first vertex at the end; the loop leaves it out.
    vec_t<3> centroid(0, 0, 0);
    for (int n = first; n < last; ++n)
      centroid += surface.points[chain[n]];
    centroid /= double(last - first);
    surface.loop_points.insert(surface.loop_points.end(), chain + first, chain + last);
    surface.loop_ends.push_back(std::int32_t(surface.loop_points.size()));
    surface.centres.push_back(surface.add_point(centroid));
  }
  return cube_kind_t::crossing;
}

bool has_boundary_edge(const mesh_t& mesh)
{
  for (mesh_t::EdgeHandle e : mesh.edges())
    if (mesh.is_boundary(e))
      return true;
  return false;
}

// The buffered surface's loops as insert_face adds them: the fan
// (centroid, v[m - 1], v[m]) of every loop, loop after loop; false at the
// first triangle the mesh would refuse.
// The centroid is new with its loop and the loop's vertices are distinct,
// so the spokes are known without a search: triangle m's spoke from the
// centroid is the reverse of the spoke that triangle m - 1 made towards it
// (none yet for m = 0), and its spoke towards the centroid is new, except
// for the last triangle, which closes the fan against the first one's.
bool assemble_surface(const surface_buffer_t& surface, mesh_assembly_t& assembly)
{
  std::size_t begin = 0;
  for (std::size_t l = 0; l < surface.loop_ends.size(); ++l) {
    const std::size_t end = surface.loop_ends[l];
    std::int32_t previous = surface.loop_points[end - 1];
    std::int32_t from_centre = -1, first_from_centre = -1;
    for (std::size_t n = begin; n < end; ++n) {
      const std::int32_t to_centre = n + 1 == end ? first_from_centre ^ 1 : -1;
      if (!assembly.add_triangle(surface.centres[l], previous, surface.loop_points[n], from_centre, to_centre))
        return false;
      from_centre = assembly.last_halfedge(2) ^ 1;
      if (n == begin)
        first_from_centre = assembly.last_halfedge(0);
      previous = surface.loop_points[n];
    }
    begin = end;
  }
  return true;
}

// The mesh of the buffered surface through insert_face: its points as
// vertices in order, then every loop's fan, loop after loop. Builds what
// mesh_assembly_t builds, and also reports a refused triangle and goes on
// with the next loop.
mesh_ptr insert_surface(const surface_buffer_t& surface)
{
  mesh_ptr mesh = std::make_shared<mesh_t>();
  std::size_t fans = surface.loop_points.size();
  // A closed surface of triangles has 3/2 edges per face.
  mesh->reserve(surface.points.size(), fans * 3 / 2 + 16, fans);
  for (const vec_t<3>& p : surface.points) {
    const VH v = mesh->add_vertex(to_point(p));
    if (mesh->has_vertex_colors())
      mesh->set_color(v, mesh_t::Color(100, 100, 100));
  }
  vertex_list_t loop;
  std::size_t begin = 0;
  for (std::size_t l = 0; l < surface.loop_ends.size(); ++l) {
    loop.clear();
    for (std::size_t n = begin; n < std::size_t(surface.loop_ends[l]); ++n)
      loop.push_back(VH(surface.loop_points[n]));
    insert_face(*mesh, loop, VH(surface.centres[l]), true);
    begin = surface.loop_ends[l];
  }
  return mesh;
}

// The buffered surface as a mesh: assembled directly when no triangle is
// refused, else built again through insert_face; `closed` (when given) tells
// whether it has no border.
mesh_ptr build_mesh(const surface_buffer_t& surface, bool* closed = nullptr)
{
  mesh_ptr mesh = std::make_shared<mesh_t>();
  {
    mesh_assembly_t assembly(*mesh, surface.points, surface.loop_points.size());
    if (assemble_surface(surface, assembly)) {
      assembly.finish();
      if (closed)
        *closed = assembly.is_closed();
      return mesh;
    }
  }
  // What insert_face reports of the refused triangles is reported here too.
  mesh.reset();
  mesh = insert_surface(surface);
  if (closed)
    *closed = !has_boundary_edge(*mesh);
  return mesh;
}

}  // namespace

std::vector<polyline_t> join_polylines(const std::vector<polyline_t>& P, bool allow_reverse)
{
  std::vector<polyline_t> result;
  std::vector<bool> used(P.size(), false);
  for (std::size_t k = 0; k < P.size(); ++k) {
    if (used[k])
      continue;
    polyline_t current = P[k];
    for (std::size_t m = k + 1; m < P.size(); ++m) {
      const polyline_t& p = P[m];
      if (used[m] || p.empty() || current.empty())
        continue;
      if (p.front() == current.back()) {
        current.pop_back();
        current.insert(current.end(), p.begin(), p.end());
      } else if (allow_reverse && p.back() == current.back()) {
        current.pop_back();
        current.insert(current.end(), p.rbegin(), p.rend());
      } else if (allow_reverse && p.front() == current.front()) {
        current.erase(current.begin());
        current.insert(current.begin(), p.rbegin(), p.rend());
      } else if (p.back() == current.front()) {
        current.erase(current.begin());
        current.insert(current.begin(), p.begin(), p.end());
      } else {
        continue;
      }
      used[m] = true;
      m = k;  // restart the scan after k
    }
    used[k] = true;
    result.push_back(std::move(current));
  }
  return result;
}

namespace {

// The cubes not visited from their minimum corner (not stored) that have a
// corner below the level, stored or missing, in coordinate order.
std::vector<cell_t> cubes_from_missing_corners(const levelset_t& field, const cell_bricks_t& cells, double level,
                                               missing_cells_t& closing)
{
  constexpr std::uint8_t expanded = 4, listed = 8;
  cell_marks_t& marks = closing.marks();
  std::vector<cell_t> cubes;
  const auto add_cubes_around = [&](const cell_t& c) {
    for (int q = 0; q < 8; ++q) {
      const cell_t cube = corner_cell(c[0] - 1, c[1] - 1, c[2] - 1, q);
      if (cells.contains(cube))
        continue;
      std::uint8_t& mark = marks.at(cube);
      if (!(mark & listed)) {
        mark |= listed;
        cubes.push_back(cube);
      }
    }
  };
  for (const auto& [c, value] : field.grid) {
    if (value - level > 0)
      continue;
    add_cubes_around(c);
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int k = -1; k <= 1; ++k) {
          const cell_t m = c + cell_t(a, b, k);
          // A missing cell is met from each of its stored neighbours: its
          // cubes are listed once.
          if (cells.contains(m) || closing.value(m) > 0)
            continue;
          std::uint8_t& mark = marks.at(m);
          if (!(mark & expanded)) {
            mark |= expanded;
            add_cubes_around(m);
          }
        }
  }
  const auto key = [](const cell_t& c) { return std::tuple(c[0], c[1], c[2]); };
  std::sort(cubes.begin(), cubes.end(), [&](const cell_t& a, const cell_t& b) { return key(a) < key(b); });
  return cubes;
}

// The surface of every cube visited from a stored minimum corner; closing
// over missing cells (non-null `closing`) also visits the cubes that only
// missing corners reach. With `kinds`, what each cube gave is recorded (in
// the map's order); closing with `kinds` from a pass without closing skips
// the cubes that gave nothing there while all their corners were stored, as
// closing does not change them.
surface_buffer_t polygonize_field(const levelset_t& field, const cell_bricks_t& cells, double level,
                                  missing_cells_t* closing, const outside_region_t* outside = nullptr,
                                  std::vector<cube_kind_t>* kinds = nullptr)
{
  surface_buffer_t surface;
  {
    extraction_t x(field, cells, surface, level, closing, outside);
    if (!kinds) {
      for (const auto& [c, value] : field.grid)
        polygonize_cube(x, c[0], c[1], c[2], &value);
    } else if (!closing) {
      kinds->reserve(field.grid.size());
      for (const auto& [c, value] : field.grid)
        kinds->push_back(polygonize_cube(x, c[0], c[1], c[2], &value));
    } else {
      std::size_t n = 0;
      for (const auto& [c, value] : field.grid)
        if ((*kinds)[n++] != cube_kind_t::quiet)
          polygonize_cube(x, c[0], c[1], c[2], &value);
    }
    if (closing)
      for (const cell_t& c : cubes_from_missing_corners(field, cells, level, *closing))
        polygonize_cube(x, c[0], c[1], c[2], nullptr);
  }
  return surface;
}

}  // namespace

mesh_ptr levelset_t::extract_surface(double level) const
{
  progress(425, "extracting ", level, "-isosurface");
  const cell_bricks_t cells(grid);
  mesh_ptr mesh;
  std::vector<cube_kind_t> kinds;
  {
    const surface_buffer_t surface = polygonize_field(*this, cells, level, nullptr, nullptr, &kinds);
    bool closed = false;
    mesh = build_mesh(surface, &closed);
    if (!closed)
      mesh.reset();
  }
  if (!mesh) {
    // The level runs out of the band: close it over the missing cells.
    missing_cells_t closing(cells, level, max_distance);
    mesh = build_mesh(polygonize_field(*this, cells, level, &closing, nullptr, &kinds));
  }
  for (mesh_t::EdgeHandle ei : mesh->edges())
    KERFWORK_ASSERT(!mesh->is_boundary(ei));
  progress(438, "extracted mesh with ", mesh->n_faces(), " faces.");
  return mesh;
}

mesh_ptr levelset_t::extract_outer_surface(double level) const
{
  progress(425, "extracting ", level, "-isosurface");
  mesh_ptr mesh;
  {
    const cell_bricks_t cells(grid);
    const outside_region_t outside(*this, level);
    mesh = build_mesh(polygonize_field(*this, cells, level, nullptr, &outside));
  }
  for (mesh_t::EdgeHandle ei : mesh->edges())
    KERFWORK_ASSERT(!mesh->is_boundary(ei));
  progress(438, "extracted mesh with ", mesh->n_faces(), " faces.");
  return mesh;
}

void debug_color_vertices(mesh_t& mesh)
{
  for (mesh_t::VertexHandle v : mesh.vertices())
    mesh.set_color(v, v.idx() % 20 == 0 ? mesh_t::Color(255, 0, 0) : mesh_t::Color(0, 255, 0));
}

}  // namespace kerfwork
