#pragma once
// Checks that mark parts unfit to cut without removing them: parts too small
// for the construction, and regions so thin they may break. Both append to
// the part's own errors; the part stays in its slice, unchanged otherwise.
// And the one clean-up that does remove: crumbs, loops of no area and crumbs
// of holes that meet another loop.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

namespace kerfwork {
class prop_manager;
}

namespace kerfwork::slicer {

// Appends a part_too_small_error_t to every part whose outer boundary (holes
// do not count) has an area of at most `filter_area`; returns their number.
int filter_small_parts(slice_t& slice, double filter_area);

// The part's thinness test (part_t::check_thinness): at most one
// thin_part_error_t, holding the regions narrower than 2 * width.
void check_part_thinness(part_t& part, double width);

// What no cutter makes: a piece (an outline with the holes inside it) of at
// most `area` material, a crumb of the stock, or one in which no disc `width`
// across fits anywhere: narrower than the kerf, the tool or a crumb's side
// (the cross-section of a film, a sliver a cut leaves).
struct cut_floor_t {
  double area = 0;
  double width = 0;
};

// crumb_area(stock_depth), and the largest of kerf, tool_diameter (each
// when the manager has it) and a quarter of stock_depth.
cut_floor_t cut_floor(const prop_manager& props);


// What the floor made a part or a slice drop: pieces of at most its area,
// and pieces larger than that but narrower than its width.
struct dropped_pieces_t {
  int crumbs = 0;
  int narrow = 0;
  int all() const { return crumbs + narrow; }
  dropped_pieces_t& operator+=(const dropped_pieces_t& more)
  {
    crumbs += more.crumbs;
    narrow += more.narrow;
    return *this;
  }
};

// Whether the piece is narrower than floor.width (within a twentieth of it:
// its inner radius, inner_radius, below half the width), and whether it is
// below the floor (at most floor.area, or narrower). Cost: the area, and the
// inner-radius search only for a piece above the area.
bool narrower_than_floor(const polys_t& piece, const cut_floor_t& floor);
bool below_cut_floor(const polys_t& piece, const cut_floor_t& floor);

// Takes out of every part its loops of no area (fewer than three points, or
// an area within 1e-12 of the square of the loop's extent: a slit cut out
// and back) and its holes (clockwise loops) of at most floor.area that touch
// or cross another of its loops (within a millionth of the part's larger
// side: a sliver whose tip lies on the outline, cut as a loop that meets the
// outline's cut) or lie not wholly inside one of its counter-clockwise
// loops as the plans cut it (a speck beside the part, or across its cut),
// with their colours and gaps; then the whole part when its material is at
// most floor.area, else its pieces (each counter-clockwise loop with the
// holes nearest inside it; a part of one outline is one piece) below the
// floor, and, of a part in several pieces, those besides the largest of at most `cut_off` (a piece a cut took off the part); a piece's
// area is taken as the plans cut it, its loops thinned to the part's point
// spacing (part_t::thinned), where that is less. Out of every slice the parts
// with nothing left; the slice's parts are named afresh when `rename` (before
// anything refers to their names) and a part left. Returns what was taken.
dropped_pieces_t drop_crumbs(const std::vector<std::shared_ptr<slice_t>>& slices, const cut_floor_t& floor,
                             double cut_off, bool rename);

}  // namespace kerfwork::slicer
