#pragma once
// The repair driver: turns an arbitrary triangle mesh into a closed,
// outward-facing surface without self-intersections, debris or slivers, in
// place.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// repair_mesh(mesh, a, b, c, d), in this order: removes isolated vertices;
//   fills every hole insert_polygon can triangulate; flips the whole mesh when
//   its volume V is negative; removes components of volume below V * a; flips
//   edges opposite corners wider than b degrees (at most 10 passes); collapses
//   edges shorter than D * c (D the bounding-box diagonal); pushes the faces
//   out by D * d; resolves the self-intersections keeping the outer surface;
//   removes debris again; remeshes at the mean edge length (feature angle 20,
//   10 iterations); pulls the faces back by D * d; resolves again (without
//   force) and removes debris a last time. The shell runs it with
//   (1e-6, 179, 1e-5, 1e-4).
//   A mesh without faces is left as it is.
// Throws data_error "The repaired mesh encloses no volume: the input is flat
//   or made of open sheets." when nothing of positive volume is left (a flat
//   sheet closes into a two-sided shell of no volume).
// Throws nonclosed_error, before anything past hole filling has run, when a
//   hole stays open (holes of more than 333 vertices are not triangulated):
//   "Could not close a hole of N vertices at (x, y, z)." naming the first such
//   hole and the point of its first boundary vertex. Passes on what the steps
//   throw: data_error from the volume assertion of measure_volume and from the
//   self-intersection stages (a perturbation that does not settle, rays that
//   keep grazing).
// Cost: dominated by the two self-intersection passes and the
//   remeshing, O(n log n) per pass for n faces; hole filling is O(k^2) per hole
//   of k vertices.
// Progress lines of the offsets and the intersection stages go to standard
//   output.
void repair_mesh(mesh_t& mesh, double volume_fraction, double angle, double collapse_fraction,
                 double offset_fraction);

}  // namespace kerfwork
