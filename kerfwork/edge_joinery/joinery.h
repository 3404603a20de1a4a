#pragma once
// kerfwork::edge_joinery::joinery_t: the base of the edge joinery kinds, which
// turn the edges of a mesh into rods, tubes or boards and its vertices into
// connectors, compute their geometry, collect the problems they find as
// error_t objects and write reports and drawings.
//
// Use: construct a kind on a mesh and a property manager that add_properties
// (joinery_properties.h) has filled, call compute(), read the summaries and
// the kind's errors, then call print(basename, format).
//
// Parameters are bound, never copied: the base and each kind keep references
// to the live values in the manager, so a value set there after construction
// is seen by the next compute(). The joinery shares ownership of the manager,
// so those references stay valid while the joinery lives, whoever else lets go
// of the manager. A joinery runs on the caller's thread; it is neither copied
// nor moved.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/vec.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kerfwork::edge_joinery {

class joinery_t {
public:
  // Binds board_width, board_height, board_shrink (double), skip_edges
  // (vector of int) and verbose (bool), in that order. Throws data_error
  // "edge joinery: no property manager" for a null manager, and the manager's
  // data_error for the first of those keys that is missing or of another type.
  explicit joinery_t(std::shared_ptr<prop_manager> props);
  virtual ~joinery_t();
  joinery_t(const joinery_t&) = delete;
  joinery_t& operator=(const joinery_t&) = delete;

  // Builds the kind's members, connectors and error list.
  virtual void compute() = 0;
  // Writes the kind's reports and drawings under basename; format is "eps",
  // "pdf", "dxf" or "none" for the drawings. Failures throw data_error.
  virtual void print(const std::string& basename, const std::string& format) = 0;
  // Number of members (rods, tubes, boards, path steps) computed; 0 before compute().
  virtual int piece_count() const = 0;
  // Number of vertices of the structure.
  virtual int vertex_count() const = 0;
  // Summed length of the members, model units; 0 before compute().
  virtual double total_length() const = 0;
  // The indices of the min(count, vertices) vertices lowest along direction
  // (ties by lower index); none for a count <= 0. Throws data_error as
  // lowest_points (lowest_points.h).
  virtual std::unordered_set<int> lowest_vertices(const vec_t<3>& direction, int count) const = 0;

  std::shared_ptr<prop_manager> props;
  double& board_width;
  double& board_height;
  double& board_shrink;
  std::vector<int>& skip_edges;
  bool& verbose;
};

}  // namespace kerfwork::edge_joinery
