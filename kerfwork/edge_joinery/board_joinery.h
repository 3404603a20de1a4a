#pragma once
// The base of the joinery kinds that put a rectangular board along each edge
// of a triangle mesh (miter, spider): their own copy of the mesh, the boards
// and the vertex numbering that their reports use.

#include "kerfwork/edge_joinery/joinery.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/mesh.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace kerfwork::edge_joinery {

// One board per mesh edge e, running from the start to the end vertex of its
// even halfedge 2e.
struct board_t {
  int halfedge = 0;
  vec_t<3> direction;  // unit, start point to end point
  vec_t<3> up;         // unit height direction, across direction
  vec_t<3> center;     // middle of the board's body
  double length = 0;   // the edge length
  std::vector<triangle_t> solid;  // the board's closed surface
  std::array<std::vector<plane_t>, 2> end_cuts;  // at the start and at the end vertex
};

// The board's extent along its direction: the largest minus the smallest
// direction . corner over the corners of its solid; 0 for an empty solid.
double board_extent(const board_t& board);

// The board's closed surface: the convex polytope (polytope_vertices) of its
// top (center + height/2 up, up), bottom, its two sides (+-width/2 along s =
// up x direction), then every plane of its end cuts, at the start vertex
// first, each moved inwards by shrink (point - shrink normal). Empty when the
// planes bound no body (a width or height of 0, cuts that meet). O(planes^4).
std::vector<triangle_t> board_solid(const board_t& board, double width, double height, double shrink);

// The outgoing halfedges of vertex v, circulating from v's halfedge to the
// next of each one's opposite, until the first comes round again (at most
// one lap of the mesh's halfedges). Empty for an isolated vertex. O(degree).
std::vector<int> outgoing_halfedges(const mesh_t& mesh, int v);

class board_joinery_t : public joinery_t {
public:
  int piece_count() const override;      // boards in the board map
  int vertex_count() const override;     // vertices of the triangle mesh
  double total_length() const override;  // summed board extents
  std::unordered_set<int> lowest_vertices(const vec_t<3>& direction, int count) const override;

  mesh_t mesh;
  std::unordered_map<int, board_t> board_map;  // mesh edge index -> board
  // Vertex -> its outgoing halfedges in counter-clockwise order.
  std::unordered_map<int, std::vector<int>> vertex_halfedges;
  std::vector<int> vertex_order;
  std::vector<int> vertex_ranks;  // the inverse of vertex_order: the number printed for a vertex
  std::vector<board_t*> boards;   // into board_map, in print order

  // The steps of compute that the board kinds share, in the order they run.
  // Each reads what the steps before it filled.

  // Vertex order and ranks from the edge mesh of `mesh` (no edge skipped).
  void number_vertices();
  // One board per live mesh edge e, on halfedge 2e: direction and length
  // from its start to its end point ((1, 0, 0) for coincident points); no
  // up, centre, cuts or solid yet. The board map holds nothing else after.
  void place_boards();
  // Fits every board's up and every vertex direction (kept as the mesh's
  // vertex normals, which start as the surface normals): board steps, which
  // turn each up between the directions of its two vertices to where they
  // are matched equally well, alternate with vertex steps, which move each
  // vertex direction to the most central one of its boards' ups
  // (maximize_on_sphere, min_dot, tolerance 0.001). Stops when the worst
  // vertex result changes by less than 0.01, after at most 31 vertex steps.
  // When verbose, logs "worst dot product = <worst_normal_dot>" after the
  // first board step and then, indented by two blanks, worst_normal_dot
  // after every board step and the worst vertex result after every later
  // vertex step. Returns the number of vertex steps. O(steps x halfedges).
  int fit_up_directions();
  // One board step of fit_up_directions: every board's up turned between the
  // directions of its two vertices (the mesh's vertex normals, which must be
  // kept). O(edges).
  void fit_board_ups();
  // The outgoing halfedges of vertex v, sorted by the angle of their boards'
  // directions (away from v) around v's direction, counter-clockwise seen
  // from its tip. Empty for an isolated vertex. O(degree log degree).
  std::vector<int> counter_clockwise_halfedges(int v) const;
  // boards = the board records stably sorted by the ranks of their (start,
  // end) vertices.
  void order_boards_for_print();

protected:
  // Binds the base keys and copies the mesh (with its properties). Throws
  // data_error "<kind>: vertex %d is not finite" for a NaN or infinite point,
  // "<kind>: coordinates too large to compute with" for an extent whose cube
  // overflows, and as joinery_t.
  board_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props, const char* kind);
};

}  // namespace kerfwork::edge_joinery
