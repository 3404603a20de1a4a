#pragma once
// Necks: material joined by less than a cut. A cut `width` wide runs along
// every loop of a part; where two stretches of the part's boundary that are
// not neighbours along it come nearer than that, the cut takes the material
// between them, and the part falls apart there (two lobes joined at a point,
// an ear hanging by a hair, a hole whose corner touches the outline). Such a
// piece is one whose inward offset by half the width falls into several
// pieces or opens one of its holes.

#include "kerfwork/base/error.h"
#include "kerfwork/geom/poly.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

class part_t;
class prop_manager;

// The narrowest material a cut leaves standing, below which material that
// joins two pieces of a part is parted: `kerf` when the manager has one
// above 0, else the larger of a hundredth of `stock_depth` (0 without it)
// and 0.002 (inches: the default kerf, a cutting tool's full width).
double neck_width(const prop_manager& props);

// Whether a cut `width` wide parts `piece` (counter-clockwise outlines with
// the clockwise holes inside them): for one of its outlines with the holes
// inside it, the round inward offset by width / 2 (the disc's,
// round_offset_region) holds more outlines, or as many and fewer holes; an
// offset that leaves nothing of an outline (material narrower than the cut
// all over) parts nothing. Loops of the offset enclosing at most a
// millionth of width squared are rounding and do not count. False for a
// width that is not positive. Cost: the union of the loops and one offset
// per outline. Safe on untrusted input (loops that cross themselves are
// taken as the union takes them).
bool parted_by_cut(const polys_t& piece, double width);

// The piece as a cut `width` wide leaves it: where parted_by_cut holds, in
// up to three rounds less the material narrower than the width (what the
// disc's inward, then outward offset by half of it takes) at each place
// whose removal changes how many outlines or holes the piece has (a neck,
// or a web between a hole and another loop), and unchanged elsewhere (a
// spike or a sharp corner keeps its tip, which the cut makes what it makes
// of it); where that leaves it parted, less a channel the width across
// along the shortest way between every two loops nearer than the width;
// and where even that does not do, the opening itself with the sharp
// corners given back. Otherwise, or where the result is not sound (a loop
// crossing itself, material gained), the piece as it is. Returns loops
// with material on their left, several outlines where the piece is parted.
// Cost: parted_by_cut per round, and for a parted piece one union per thin
// place and the points of every two loops whose boxes meet.
polys_t parted_at_necks(const polys_t& piece, double width);

// The loop drawn closed and thinned to the part's point spacing, as the
// plans cut it (part_t::thinned), open again; empty when it would not be
// drawn at all (a point).
poly_t loop_as_cut(const part_t& part, const poly_t& loop);

// Parts `part` where a cut `width` wide parts its material as the plans cut
// it (every loop as loop_as_cut gives it, or as it is; parted_by_cut,
// parted_at_necks), whatever step left the neck, in up to three rounds.
// Loops enclosing no more than the cut's square are left out of the
// material; cut paths of no area (a perforation's dashes) go back on the
// piece they start on. The part keeps the largest piece; each other piece
// that is not `dust` (a crumb or a sliver no cutter makes) becomes a new
// part named "<name>-<k>" (k from 2, the larger first) with the part's
// spacings, flip, outline colour and gap, and the label strokes that start
// on it; dust goes with the strokes on it. Returns the part followed by its
// new parts; empty (the part as it was) when no cut parts it, the parting
// cannot be made sound, or a piece would be drawn turning back on itself.
// Errors stay on the part. Cost: a copy of the part, thinning and
// parted_by_cut; for a parted part parted_at_necks per round. Safe on
// untrusted input.
std::vector<std::shared_ptr<part_t>> part_at_necks(const std::shared_ptr<part_t>& part, double width,
                                                   const std::function<bool(const polys_t&)>& dust);

// The part's material replaced by `piece` (an outline, then its holes):
// the outline takes `color` and `gap`, the holes green without gaps.
void set_material(part_t& part, const polys_t& piece, const vec_t<3>& color, double gap);

// Hands each label stroke of `from` whose first point lies on one of
// pieces[1..] to that piece; pieces[0] is `from` itself.
void move_labels(part_t& from, const std::vector<std::shared_ptr<part_t>>& pieces);

// "<n> parts held material joined by less than a cut (<width> <unit>) and are
// parted there, into <names of each part's pieces joined by ' + '>, ...'"
// ("1 part holds ... and is parted there, into ..."), the first twelve
// parts and then " and <m> more": where two pieces of a part hang together
// by a neck no cutter leaves, each is cut, named and laid out on its own.
class parted_at_necks_error_t : public error_t {
public:
  std::string message() const override;

  double width = 0;  // in `unit`
  std::string unit;
  std::vector<std::string> parts;  // per parted part, its pieces' names joined by " + "
};

}  // namespace kerfwork
