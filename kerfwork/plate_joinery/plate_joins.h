#pragma once
// Where orthogonal plates meet: one join per stretch of the line n_a x n_b
// along which the two plates overlap, with arms recording which plate
// continues past the other on which side; the corners where three plates are
// pairwise joined. plate_set_t (plate.h) bundles them and cuts joins at their
// corners (defined in plate_joins.cpp with these).
//
// Coordinates along a join are axis . p of 3-D points p; in a plate's frame
// the join direction is d = (u . axis, v . axis), a 2-D point x has the along
// coordinate x . d and the across coordinate d.x x.y - d.y x.x (growing
// towards n x axis), and a join rectangle is a box_t<2> of (along, across).
//
// Failures throw data_error (assertions with their condition texts); nothing
// here catches. The plates are only read.
#include "kerfwork/geom/interval.h"
#include "kerfwork/plate_joinery/plate.h"

#include <vector>

namespace kerfwork {

// Appends one join per stretch (at least 1e-4 of the larger height long)
// along which a's middle plane cuts b's outline and b's middle plane cuts
// a's; arms (a if it continues beyond b's slab on -n_b, b on +n_a, a on +n_b,
// b on -n_a). Assertion "count0 && count1" when a plate continues on neither
// side of the other (it lies inside it there). The plates must be
// orthogonal. Cost: a few line casts through both outlines per stretch.
void find_plate_joins(std::vector<plate_join_ptr>& joins, const plate_ptr& a, const plate_ptr& b);

// The along intervals within the rectangle over which the plate's outline
// continues just (1e-4 of its height) beyond the rectangle's upper across
// edge (side -1) or lower across edge (side +1); assertion "abs(side) == 1".
intervals_t plate_continuation_range(const plate_t& plate, const vec_t<2>& d, const box_t<2>& rectangle, int side);
// Those intervals are longer in total than 1e-4 of the plate's height.
bool plate_continues(const plate_t& plate, const vec_t<2>& d, const box_t<2>& rectangle, int side);

// The joins of every orthogonal pair a, b with a.id < b.id, ordered by a,
// then b (list order), then along the axis. Quadratic in the plates.
std::vector<plate_join_ptr> find_all_plate_joins(const plates_t& plates);

// Every triple of plates P, Q, R (ids ascending) joined pairwise by joins
// that each reach into the third plate's slab; corners ordered by P's id,
// plates by id, joins P-Q, P-R, Q-R. Passes on "unique.size() == 2" and
// "plate_corner_t::box: got nonorthogonal axis". Cost: per plate, its joins
// squared times its neighbours' joins.
std::vector<plate_corner_ptr> find_plate_corners(const std::vector<plate_join_ptr>& joins);

// Orders corners by the midpoint of their box along the axis.
struct corner_less {
  vec_t<3> axis;
  explicit corner_less(const vec_t<3>& axis) : axis(axis) {}
  bool operator()(const plate_corner_t* a, const plate_corner_t* b) const;
};

}  // namespace kerfwork
