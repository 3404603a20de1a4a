// Hollowing and thickening through the signed level set of the mesh.
#include "kerfwork/repair/hollow_thicken.h"

#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

namespace kerfwork {

namespace {

// The surface where the mesh's signed distance field, at the spacing the
// resolution gives, equals `level` (negative outside, positive inside).
mesh_ptr offset_surface(mesh_t& mesh, double level, int resolution)
{
  mesh.request_face_normals();
  mesh.request_vertex_normals();
  mesh.update_normals();
  const double spacing = length(mesh_bounding_box(mesh).dims()) / resolution;
  levelset_t field(mesh, spacing, true, -1);
  field.offset(level, false);
  return field.extract_surface(0);
}

}  // namespace

bool hollow_mesh(mesh_t& mesh, double thickness, int resolution)
{
  if (!(mesh_volume(mesh) > 0))
    return false;
  const mesh_ptr inner = offset_surface(mesh, thickness, resolution);
  if (inner->n_faces() == 0)
    return false;
  flip_orientation(*inner);
  append_mesh(mesh, *inner);
  return true;
}

void thicken_mesh(mesh_t& mesh, double distance, int resolution)
{
  const mesh_ptr outer = offset_surface(mesh, -distance, resolution);
  mesh = *outer;
}

}  // namespace kerfwork
