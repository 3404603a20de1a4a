#pragma once
// Splitting parts larger than the stock. A part that does not fit the page is
// chopped along a regular grid of straight cuts into chunks that each fit;
// across every cut a dovetail connector stands on one chunk and is cut as a
// matching socket into its neighbour, so the chunks lock together again. The
// pieces are named "<name>:<k>", point back at the part through `parent`,
// and every connector carries two labels naming the piece on the other side.
// Kerf compensation moves every cut edge kerf/2 into the removed side, so
// tabs and sockets fit once cut.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// One dovetail between neighbouring chunks: its neck starts at `position` on
// the cut and it protrudes along `direction` (+x or +y). size 0: no room.
struct connector_t {
  vec_t<2> position;
  vec_t<2> direction;
  double size = 0;
  double offcentre = 0;  // |t - 0.5| of the sample along its boundary stretch
};

// The part itself (the same object) when its box fits the page (or is
// empty), else its pieces in grid order. Connectors are at most
// `max_connector_size` and keep, with their clearance, short of the cut after
// the one they stand on, so each stays between its two chunks. The chunk counts n_a = ceil((s_a -
// c) / (page_a - 1.01 c)) for the part's extent s must lie in 1 ... 100, or
// the split is refused with data_error "refusing to chop part '<name>' into
// <n_x> by <n_y> grid" (also when page_a - 1.01 c is not positive; counts
// beyond an int are shown saturated). Other failures: data_error from the
// assertions "chunk_size[a] + max_connector_size <= page_size[a]" and
// "!(ints.size() & 1)". A connector whose tab stood on a sliver that was
// dropped is taken off before the neighbour is cut; one whose socket's
// surroundings were dropped gets no labels.
// Labels stay on their piece: a connector's names, and each label the part
// carried (its strokes in red, one text where they follow each other close),
// go onto a piece only where all their strokes stand on its material
// (strokes_on_material), the names shrunk step by step to a fifth of their
// size until they do (the socket's name beyond it, or else beside it); the
// rest are left off, and `labels_left_off` (when
// given) counts them. Strokes of other colours go to every piece they lie
// wholly on.
std::vector<std::shared_ptr<part_t>> split_part(const std::shared_ptr<part_t>& part, const vec_t<2>& page,
                                                double max_connector_size, double kerf,
                                                int* labels_left_off = nullptr);

// Settles the part's labels on its material after a hole was cut through
// them (a biscuit's or a dowel's slot, cut after the split): on a split
// piece (one with a parent), its texts (red strokes, grouped as split_part
// groups them) that no longer stand whole on it are taken off; on any part,
// the outlines of the next layer keep only their stretches on it; other
// strokes (biscuit marks, drawn from their slot's centre) stay. Returns how
// many texts went.
int settle_labels_on_material(part_t& part);

// split_part over the slice's parts in order: the pieces, the slice
// unchanged.
std::vector<std::shared_ptr<part_t>> slice_pieces(const slice_t& slice, const vec_t<2>& page,
                                                  double max_connector_size, double kerf);
// The slice's list replaced by its slice_pieces, only when every part is
// done, so a failure leaves the slice as it was.
void split_slice_parts(slice_t& slice, const vec_t<2>& page, double max_connector_size, double kerf);

// The best connector on the boundary stretch p0-p1, protruding along grid
// axis `axis` (0: x, 1: y): of ten samples, the first with room, beaten by a
// later one more than 10 % larger, or within 10 % and nearer the middle.
// Room no larger than 1e-5 of the outline's extent (rounding where clearance
// boxes touch) counts as none. A connector with room adds its clearance box
// (its polygon's box grown by 0.1 size) to `occupied`.
connector_t place_connector(const abb_tree_t<2, 1>& outline, std::vector<box_t<2>>& occupied, const vec_t<2>& p0,
                            const vec_t<2>& p1, int axis, double limit);

// The largest size S <= limit at `point` for which the rectangle from
// clearance S behind the cut to (1 + clearance) S in front of it, and
// (0.5 + clearance) S to either side, lies inside the outline and clear of
// the occupied boxes.
double connector_size_at(int axis, const std::vector<box_t<2>>& occupied, const abb_tree_t<2, 1>& outline,
                         const vec_t<2>& point, double limit, double clearance);

// The six-point dovetail, counter-clockwise: a neck 0.4 S wide from 0.01 S
// behind the cut to 0.4 S in front of it, flaring to a head S wide that ends
// S in front.
poly_t connector_polygon(const connector_t& connector);

// The box's corners, counter-clockwise from its min corner.
poly_t box_polygon(const box_t<2>& box);

}  // namespace kerfwork::slicer
