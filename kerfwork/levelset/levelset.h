#pragma once
// kerfwork::levelset_t: a sparse distance field of a triangle mesh. The
// distance to the mesh is sampled at the nodes ("cells") of a regular cubic
// grid, and only the cells of a band around the surface are stored, in a hash
// map keyed by their integer grid coordinates. Cell (i, j, k) samples the point
// origin + grid_spacing * (i, j, k) and is the minimum corner of the grid cube
// spanned by cells (i..i+1, j..j+1, k..k+1).
//
// The hollowing, thickening and shrink-wrap operations build a field from a
// mesh (constructor), move its zero level once (offset), take the surface at
// level 0 back out (extract_surface) and destroy the field. A field keeps no
// reference to any mesh.
//
// Values: in a signed field cells inside the mesh hold minus their distance,
// cells outside plus it; an unsigned field is positive everywhere. A sample on
// the surface stores +-DBL_MIN (2.2250738585072014e-308), never 0; offsetting
// shifts values freely afterwards.
//
// Progress: every operation writes one line per step to standard output,
// "geom/src/levelset-3d:<line> <message>" with fixed line numbers, doubles at
// six significant digits and ranges as "(min, max)"; smoothing writes
// "Smoothing iteration <n>" without the prefix.
//
// Randomness: construction jitters the origin by at most 0.001 * sqrt(3) *
// grid_spacing, drawn under one process-wide lock from one process-wide
// MT19937 seeded 0 at load and never reseeded, so two fields built one after
// the other get different origins, and a process that builds the same fields
// in the same order gets the same ones.
//
// Cost: memory and time grow with the surface area over grid_spacing^2 times
// the band width in cells, never with the volume of the box. Every lookup is
// one hash lookup. A field is used by one thread at a time; fields on
// different threads only share the jitter generator (locked).

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/cell_hash.h"
#include "kerfwork/mesh/mesh.h"

#include <cstdint>
#include <memory_resource>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kerfwork {

// Maps and sets of cells (cell_t, cell_hash and cell_set_t: geom/cell_hash.h);
// made with 8 buckets and maximum load factor 1.0. A map allocates from
// `memory` (by default the heap); a field's grid takes its cells from a pool
// of its own, which saves the heap's per-allocation overhead (a third of a
// cell's memory).
using cell_map_t = std::pmr::unordered_map<cell_t, double, cell_hash>;
cell_map_t make_cell_map(std::pmr::memory_resource* memory = std::pmr::get_default_resource());
cell_set_t make_cell_set();

// The smallest positive normal double: what a sample on the surface stores.
constexpr double surface_value = 2.2250738585072014e-308;

// The sign test of the level-set code: for s = 1, v > 0; for s = -1, v is not
// greater than 0 (0 and NaN included).
template <int s>
constexpr bool same_sign(double v)
{
  static_assert(s == 1 || s == -1, "sign is 1 or -1");
  if constexpr (s == 1)
    return v > 0;
  else
    return !(v > 0);
}
// Both positive, or both not positive.
constexpr bool same_sign(double v, double reference) { return (reference > 0) == (v > 0); }

// A point uniformly in the closed ball of radius r around centre, by rejection
// from the cube: x, then y, then z, each uniform_draw(generator, -r, r); all
// three are drawn again while their length exceeds r. Consumes at least three
// outputs of the generator.
vec_t<3> random_point_in_ball(const vec_t<3>& centre, double r, std::mt19937& generator);

// The one-sided eikonal solutions of fast marching on a grid of spacing h.
// sign 1 solves for values above the given neighbour values, sign -1 for
// values below them (mirror image). A neighbour of +-1e50 stands for a missing
// one and is always dropped.
template <int sign>
double solve_two_sided(double h, double a, double b);
template <int sign>
double solve_three_sided(double h, const vec_t<3>& a);

class levelset_t {
  // Holds the grid's cells: declared first, so that it outlives the grid.
  std::pmr::unsynchronized_pool_resource cell_pool_;

public:
  // Fills the field from `mesh` (see initialize). `mesh` is read only, except
  // that a signed field requests, recomputes and releases its face and vertex
  // normals: normals the caller had requested stay (recomputed), the others
  // are removed. A negative max_distance asks for sqrt(3) * 1.001 *
  // grid_spacing. Throws data_error (condition "max_distance >
  // sqrt(3.0)*grid_spacing") when max_distance is not above sqrt(3) *
  // grid_spacing, before the origin or the normals are touched.
  levelset_t(mesh_t& mesh, const double& grid_spacing, bool is_signed, double max_distance);
  // The same field (the same cells, values and order) from a mesh the caller
  // gives up: `mesh` is cleared, its memory released, once its points, its
  // faces (as corner indices), its border and its components' seeds are
  // taken, before the search tree over its faces is built, so that the mesh
  // and that tree are never held together; no normals are computed on it.
  // When the check of max_distance throws, the mesh is left as it was.
  levelset_t(mesh_t&& mesh, const double& grid_spacing, bool is_signed, double max_distance);
  levelset_t(const levelset_t&) = delete;
  levelset_t& operator=(const levelset_t&) = delete;

  cell_map_t grid;
  vec_t<3> origin;
  double grid_spacing;
  double inv_grid_spacing;
  double max_distance = 0;

  // --- Grid ---
  // The cell whose sample point is nearest to p (halves go up).
  cell_t cell_of(const vec_t<3>& p) const;
  vec_t<3> cell_position(const cell_t& c) const;
  // (min, max) of the stored values, NaNs skipped; (+inf, -inf) when none.
  std::pair<double, double> value_range() const;
  std::size_t count_zeros() const;

  // --- Construction ---
  // Stores, for every cell reachable from the first vertex of each face
  // component through face-neighbour steps over cells whose sample point lies
  // closer than max_distance to a live face, the exact distance to the
  // nearest live face, negated when the mesh's bounding-box tree says the
  // point is inside (signed only). Called once, by the constructor.
  void initialize(mesh_t& mesh, bool is_signed, double max_distance);
  // Sets max_distance as initialize does (without its check), jitters the
  // origin, stores every cell of `cells` with DBL_MIN and marches outward to
  // `limit` (march<1>).
  void initialize_from_cells(const cell_set_t& cells, double limit, double max_distance);

  // --- Fast marching ---
  // Recomputes the cells of the marching sign (same_sign<sign>) from the seeds
  // outward, in order of increasing |value|, by first-order upwind eikonal
  // updates, until the limit (positive for sign 1, negative for sign -1):
  // first removes every cell of that sign that is not a seed, then stores the
  // face neighbours of the seeds and grows the band from them. Cells beyond
  // the limit are stored but not expanded; cells of the other sign and the
  // seeds never change; a stored value only moves towards zero. Every seed
  // must be stored with the marching sign (data_error, condition
  // "git!=grid.end() && same_sign<sign>(git->second)", after the removal).
  template <int sign>
  void march(const cell_set_t& seeds, double limit);
  template <int sign>
  double eikonal_update(const cell_t& c) const;
  // Per axis the nearer-to-zero of the two face neighbours' values (sign 1:
  // smaller; -1: larger); a missing neighbour counts as 1e50 * sign.
  template <int sign>
  vec_t<3> upwind_neighbours(const cell_t& c) const;

  // --- Offsetting ---
  // Moves the zero level to where the field was -d (d < 0 grows the solid by
  // |d|, d > 0 shrinks it), keeping a band of max_distance around it; every
  // value ends shifted by d. d = 0 does nothing and writes nothing.
  void offset(double d, bool signed_interface);
  // Cells with value > iso into outside, all others into inside.
  void find_interface(double iso, cell_set_t& inside, cell_set_t& outside) const;
  // The cells on both sides of every face-neighbour pair that straddles iso;
  // with rescale, their values scaled to unit gradient.
  void reinitialize_interface(double iso, cell_set_t& inside, cell_set_t& outside, bool rescale);
  // Removes every cell farther than max_distance from `level` that has no
  // 26-neighbour on the other side of it.
  void discard_far_field(double level);
  void add_to_field(double c);
  void redistance(double distance, bool rescale);
  // `iterations` in-place sweeps of value = weight * (mean of the stored face
  // neighbours) + (1 - weight) * value; a cell without stored face neighbours
  // keeps its value.
  void smooth(double weight, int iterations);
  // Adds the cells below 0 whose central-difference gradient (all six face
  // neighbours stored) is shorter than g.
  void low_gradient_cells(double g, cell_set_t& result) const;

  // --- Extraction ---
  // A new mesh of the level `level`: one vertex on every crossing grid edge
  // (shared between cubes), one centroid per loop of every crossing cube,
  // triangles facing towards increasing values. Cubes with a corner not
  // stored add nothing, unless that leaves the surface open (the level runs
  // out of the band, as the signed field of an open mesh does): then the
  // surface is taken again with each missing cell counted max_distance
  // below the level when every stored cell sharing a cube with it is at or
  // below the level, else above, which closes it. The field is unchanged. Throws data_error
  // (condition "!mesh->is_boundary(ei)") when the result is still not closed
  // (a stored NaN); the partial mesh is released. Cost: one pass over the
  // cells; closing over missing cells passes again over the cubes that the
  // first pass did not find quiet (all corners stored, none across the
  // level); corners are read from a copy of the cells in bricks of 8^3 (an
  // array index, not a hash lookup: about 4.1 kB per brick holding cells,
  // beside the field), and the mesh is built once every cube is done, in the
  // order the cubes gave, its halfedges linked directly as adding the fans
  // one triangle at a time links them.
  mesh_ptr extract_surface(double level) const;
  // The shells of extract_surface(level) around the region above the level
  // that reaches outside the band's box (the outermost shells, facing out),
  // without drawing the others: the shells inside them are never made. Cells
  // above the level that the outside does not reach count as below it.
  // Missing cells are not closed over: throws data_error (condition
  // "!mesh->is_boundary(ei)") when the surface is open. Same progress lines
  // as extract_surface. Cost: extract_surface's pass plus a flood over
  // blocks of 8^3 cells (one bit per block of the box, 128 bytes per block
  // holding cells).
  mesh_ptr extract_outer_surface(double level) const;

private:
  // initialize, clearing the mesh once the band no longer needs it when
  // `release_mesh` (and then computing no normals on it).
  void fill(mesh_t& mesh, bool is_signed, double max_distance, bool release_mesh);
  void jitter_origin();
};

// Joins two-vertex (or longer) polylines end to start into chains: each chain
// starts at its earliest unused polyline and repeatedly absorbs the first
// later unused polyline that continues it at its end (appended) or leads into
// its start (put in front); with allow_reverse also polylines that meet it
// end to end or start to start, reversed. A closed chain repeats its first
// vertex at the end. O(n^2) in the number of polylines.
std::vector<std::vector<mesh_t::VertexHandle>> join_polylines(
  const std::vector<std::vector<mesh_t::VertexHandle>>& polylines, bool allow_reverse);

// Debugging aid: colours every live vertex red when its index is a multiple
// of 20, else green. The mesh must carry vertex colours.
void debug_color_vertices(mesh_t& mesh);

}  // namespace kerfwork
