// The repair driver: clean-ups, hole filling, orientation, and the offset
// sandwich around intersection removal and remeshing.
#include "kerfwork/repair/repair_mesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/hole_filling.h"
#include "kerfwork/mesh/mesh_cleanup.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/mesh_offset.h"
#include "kerfwork/mesh/remesh.h"

#include <limits>

namespace kerfwork {

namespace {

// The intersection removal needs a closed mesh; name the first hole that hole
// filling left open rather than let it fail on "closed meshes" later.
void require_closed(const mesh_t& mesh)
{
  const std::vector<halfedge_loop_t> loops = boundary_loops(mesh);
  if (loops.empty())
    return;
  const halfedge_loop_t& loop = loops.front();
  const mesh_t::Point p = mesh.point(mesh.to_vertex_handle(loop.front()));
  throw nonclosed_error(format("Could not close a hole of %zu vertices at (%g, %g, %g).", loop.size(),
                               double(p[0]), double(p[1]), double(p[2])));
}

// Everything after hole filling: orientation, debris, flips and collapses,
// then intersection removal and remeshing between two opposite face offsets.
void close_and_clean(mesh_t& mesh, double volume_fraction, double angle, double collapse_fraction,
                     double offset_fraction)
{
  double volume = mesh_volume(mesh);
  if (volume < 0) {
    flip_orientation(mesh);
    volume = -volume;
  }
  const double debris = volume * volume_fraction;
  remove_small_components(mesh, debris);
  if (!has_live_faces(mesh))
    return;
  flip_sharp_edges(mesh, angle, 10);
  const double diagonal = length(mesh_bounding_box(mesh).dims());
  collapse_short_edges(mesh, diagonal * collapse_fraction);

  offset_mesh_faces(mesh, diagonal * offset_fraction);
  resolve_intersections(mesh, 0, true);
  remove_small_components(mesh, debris);
  if (!has_live_faces(mesh))
    return;
  remesh(mesh, mean_edge_length(mesh), 20.0, 0.1, false, 10, true, true, -1.0, 1.0, 1e-6, false);
  offset_mesh_faces(mesh, -diagonal * offset_fraction);
  resolve_intersections(mesh, 0, false);
  remove_small_components(mesh, debris);
}

}  // namespace

void repair_mesh(mesh_t& mesh, double volume_fraction, double angle, double collapse_fraction,
                 double offset_fraction)
{
  if (!has_live_faces(mesh))
    return;
  remove_isolated_vertices(mesh);
  fill_holes(mesh, std::numeric_limits<double>::max());
  require_closed(mesh);
  close_and_clean(mesh, volume_fraction, angle, collapse_fraction, offset_fraction);
  // Flat or sheet-like input closes into shells of no volume, which the
  // intersection removal deletes or leaves inside out; nothing sliceable is
  // left, and the caller must not take it for a repaired mesh.
  if (!has_live_faces(mesh) || !(mesh_volume(mesh) > 0))
    throw data_error("The repaired mesh encloses no volume: the input is flat or made of open sheets.");
}

}  // namespace kerfwork
