#pragma once
// Dowels: flat pieces cut from the stock that pass through holes in a run of
// stacked slices. The dowel stage of part making builds, for every distinct
// hole position recorded in the parts' joint points, one bar (or two bars
// that interlock into a cross) spanning the slices that carry the hole, and
// adds all pieces as one more slice, "Dowel-<n>". Also the hole outlines with
// relief corners that the dowel-hole search cuts.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// A hole position and the first and last list positions of the slices whose
// parts carry it.
struct dowel_site_t {
  vec_t<2> centre;
  int first = 0;
  int last = 0;
};

// The sites, in order of first appearance (points closer than 1e-8 in both
// coordinates are one site), and the box of all parts.
std::vector<dowel_site_t> dowel_sites(const std::vector<std::shared_ptr<slice_t>>& slices, box_t<2>& box);

// Appends the outline to `target` with a nine-point relief half circle
// through every right-turning corner (concave on a counter-clockwise outline,
// every corner of a clockwise one); false, nothing appended, when |radius| <
// 1e-6.
bool dogbone_corners(const poly_t& outline, poly_t& target, double radius);

// The clockwise width x height rectangle about the centre, with relief
// corners of the radius (sharp within 1e-6 of 0), appended to `target`. A
// side shorter than 2 sqrt 2 radius has no room for two separate reliefs:
// they are merged with the rectangle into one outline (which never crosses
// itself); a side shorter than the tool's diameter (2 radius) cannot be
// routed at all, and the rectangle stays sharp.
void rectangle_outline(const vec_t<2>& centre, double width, double height, double radius, polys_t& target);

// The clockwise plus of two crossing arm_length x arm_width bars about the
// centre, with relief corners likewise, appended to `target`.
void cross_outline(const vec_t<2>& centre, double arm_length, double arm_width, double radius, polys_t& target);

// The dowel stage, for `dowel_sides` 12 (cross), 13 and 14 (bar); any other
// value makes nothing. A `dowel_diameter` not above `stock_depth` is raised
// to it ("dowel diameter is too small - modifying"); a cross narrower than
// twice the stock becomes a bar ("can't fabricate a cross dowel this small -
// changing to slot"). With sites, appends one slice: prefix "Dowel", the
// identity frame, index = the slice count before it, depth and path position
// `slice_depth`. Pieces stand 1.5 D apart to the right of all parts.
void make_dowels(std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props);

}  // namespace kerfwork::slicer
