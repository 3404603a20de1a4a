#pragma once
// kerfwork::slice_t: one planar cross-section of the model — the flat parts
// cut from one plane, with the plane's place in model space. Every slicing
// routine produces slices; part making changes their parts in place; the
// layout lays the parts out. Slices are shared through std::shared_ptr.
//
// Coordinates: a 2-D point (x, y) of any polygon of the slice's parts lies in
// model space at frame * (x, y, depth) = x*u + y*v + depth*n, where u, v and n
// are the frame's columns; a model point p in the plane has the 2-D point
// (p.u, p.v). The plane is {p : p.n = depth}.
//
// Invariant: `frame` is orthonormal (||frame^T frame - I|| < 1e-10); its
// handedness is free (the second family of interlocked slicing is
// left-handed).

#include "kerfwork/base/mat.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

class slice_t {
public:
  // Stores the fields (the part list is copied, not the parts), checks the
  // frame and names the parts. A frame that is not orthonormal fails the
  // assertion "(frame.transpose()*frame-mat_t<3>::id()).norm() < 1e-10"
  // (data_error) and no slice results. `path_position` starts equal to
  // `depth`; the slicing routines overwrite it with their own position.
  slice_t(std::string prefix, mat_t<3> frame, int index, double depth,
          const std::vector<std::shared_ptr<part_t>>& parts);

  // "<prefix>-<index>", or "<index>" for the empty prefix: "Z-3", "5".
  std::string name() const;

  // Names every part after the slice: the slice name alone for a slice of
  // fewer than two parts, else "<slice name>-<b + 1>" for the part at b.
  void name_parts();

  // The plane normal n, the frame's third column.
  vec_t<3> normal() const { return {frame(0, 2), frame(1, 2), frame(2, 2)}; }

  // Axis prefix: empty for stacked slicing, "Z" / "Y" for the first / second
  // family of interlocked slicing.
  std::string prefix;
  // Columns: the 2-D x axis u, the 2-D y axis v, the plane normal n.
  mat_t<3> frame;
  // Number within the axis family, from 1.
  int index;
  // Signed distance of the plane from the origin along n.
  double depth;
  // Where the slice stands along the path that made it: the depth for
  // straight slices, the arc length for path slices, the angle (radians) for
  // radial slices.
  double path_position;
  std::vector<std::shared_ptr<part_t>> parts;
  // The parts that came of parting one part where a cut `neck_width` wide
  // takes the material joining its pieces (make_slice), one list per part
  // parted; empty for most slices.
  std::vector<std::vector<std::shared_ptr<part_t>>> parted_at_necks;
  double neck_width = 0;
};

// Index of the first part whose polygons contain the box (box_inside_polygons:
// a corner inside and no edge crossing); -1 when none does, or the slice has
// no parts. O(total polygon size) per part tried.
int part_containing_box(const slice_t& slice, const box_t<2>& box);

// Debugging aid: prints "[%.2f,%.2f]" through printf_flush.
void print_point(const vec_t<2>& p);

}  // namespace kerfwork
