#pragma once
// Shrink-wrapping: replaces a mesh by one closed, outward surface wrapped
// around it. The unsigned distance field of the mesh is offset outward by v,
// only the outermost shells of that surface are kept, and a signed field of
// those shells pulls the surface back in by v - m, so the result lies about
// the margin m outside the input. Gaps and holes narrower than about 2v are
// bridged; shells nested inside others disappear.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// The parameters shrink_wrap derives from (a, b, c).
struct shrink_wrap_sizes_t {
  double spacing;  // s
  double margin;   // m
  double offset;   // v
  double pull_back;  // g
};
shrink_wrap_sizes_t shrink_wrap_sizes(double distance, double min_spacing, double max_spacing);

// shrink_wrap(mesh, a, b, c, remesh): grid spacing s = a / 2 clamped to
//   [b, c] (b wins when b > c); margin m = sqrt(3) * 1.0001 * s; v = max(m, a);
//   g = v - m (the signed pass runs only for g > 0). With `remesh`, the
//   surface is remeshed towards edge length s (feature angle 5, stopping when
//   stable, 10 iterations) after the outer shells are taken and again at the
//   end. The result is closed and manifold.
//   Open, self-intersecting and multi-shell inputs are all accepted. A mesh
//   without faces becomes an empty mesh.
// Throws data_error from the level set: a spacing that is not positive (a <= 0
//   with b <= 0), or a field whose surface comes out open; the mesh is then
//   unchanged.
// Cost: grows with the surface area over s^2 (sparse narrow bands): a = 0.5
//   (s = 0.25) on a torus 200 units across makes about 7 million faces and
//   takes 3 minutes; memory peaks in the signed pass, mostly its triangle
//   tree over the outer shells (some 200 bytes a face; their mesh is let go
//   before the tree is built): about 540 MB at 1.6 million faces. Callers
//   with large models should bound the spacing. Only the outermost shells of the offset
//   surface are ever drawn.
// Progress lines of the level sets go to standard output.
void shrink_wrap(mesh_t& mesh, double distance, double min_spacing, double max_spacing, bool remesh);

}  // namespace kerfwork
