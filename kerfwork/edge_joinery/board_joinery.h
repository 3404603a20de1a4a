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

protected:
  // Binds the base keys and copies the mesh (with its properties). Throws
  // data_error "<kind>: vertex %d is not finite" for a NaN or infinite point,
  // and as joinery_t.
  board_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props, const char* kind);
};

}  // namespace kerfwork::edge_joinery
