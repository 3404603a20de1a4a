#pragma once
// Whether the parts of a slice model hold together. Notching, biscuits and
// dowels record every joint they make in a partner graph; check_components
// adds the joints that splitting implies and reports the groups of parts
// that hang together when there is more than one.

#include "kerfwork/base/error.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kerfwork::slicer {

// A disjoint-set structure over parts, keyed by the part object's identity.
// A part without a parent is the representative of its group; a part never
// joined has no entries at all. The graph holds no ownership.
class partner_graph_t {
public:
  // Follows parents from p to a part without one. With `shorten`, every part
  // on the way then points straight at it.
  part_t* representative(part_t* p, bool shorten = false);

  // Joins the groups of p and q and returns the kept representative: that of
  // q when p's own recorded rank is below q's own (the ranks of p and q, not
  // of their representatives), else that of p. Every part on the parent paths
  // from p and from q then points at it; equal ranks over different groups
  // raise the kept representative's rank by one.
  part_t* join(part_t* p, part_t* q);

  // p's parent; null for a representative.
  part_t* parent(part_t* p) const;
  unsigned rank(part_t* p) const;

private:
  std::unordered_map<part_t*, part_t*> parents_;
  std::unordered_map<part_t*, unsigned> ranks_;
};

// Joins, within each slice, the parts whose names agree up to a first ':' at
// the same position (the pieces of one split part), numbers the groups in the
// order their representatives occur in the slices, and when there are two or
// more appends one multiple_components_error_t (groups in that order, each in
// slice then part order) to `errors` and prints "warning: <message>" on the
// engine's debug stream (log_debug). A
// representative that lies in no slice throws std::out_of_range "invalid
// vector<T> subscript". O(parts): the pieces of a split part are joined
// to its first piece, which groups them as joining every pair would.
void check_components(errors_t& errors, const std::vector<std::shared_ptr<slice_t>>& slices,
                      partner_graph_t& graph);

}  // namespace kerfwork::slicer
