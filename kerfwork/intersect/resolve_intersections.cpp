/*
 * Puts a closed mesh through clean-ups, then hands one list of crossing records from stage to
 * stage; the stages build on what earlier ones left in the records and the mesh, so their order is
 * fixed.
 */
#include "kerfwork/intersect/resolve_intersections.h"

#include "kerfwork/base/error.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/insert_intersections.h"
#include "kerfwork/intersect/intersection_loops.h"
#include "kerfwork/intersect/patch_depths.h"
#include "kerfwork/intersect/patches.h"
#include "kerfwork/intersect/remove_inner_patches.h"
#include "kerfwork/mesh/mesh_cleanup.h"
#include "kerfwork/mesh/mesh_measures.h"

namespace kerfwork {

void resolve_intersections(mesh_t& mesh, int keep, bool force)
{
  // Relative to the bounding box diagonal, so it scales with the model: a diagonal of 100 gives
  // 1e-6.
  const double tolerance = 1e-8 * length(mesh_bounding_box(mesh).dims());
  for (mesh_t::EdgeHandle e : mesh.edges())
    if (mesh.is_boundary(e))
      throw nonclosed_error("Intersections will only work on closed meshes.");
  flip_sharp_edges(mesh, 179, 10);
  collapse_short_edges(mesh, tolerance);
  remove_valence_two_vertices(mesh);

  intersections_t records = find_intersections(mesh);
  if (!records.empty() || force) {
    insert_intersections(mesh, records);
    intersection_loops(mesh, records);
    std::vector<patch_t> patches = collect_patches(mesh, records);
    patch_depths(mesh, records, patches, keep);
    mark_patches(mesh);
    remove_inner_patches(mesh);
  }
  // Outside the branch, so it also runs when the chain was skipped.
  remove_intersection_properties(mesh);
}

}  // namespace kerfwork
