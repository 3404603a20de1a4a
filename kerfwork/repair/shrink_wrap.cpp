// Shrink-wrapping through an unsigned and a signed sparse level set.
#include "kerfwork/repair/shrink_wrap.h"

#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/remesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kerfwork {

namespace {

void remesh_at(mesh_t& mesh, double spacing)
{
  remesh(mesh, spacing, 5.0, 0.1, true, 10, true, true, -1.0, 1.0, 1e-6, false);
}

// The outermost shells of the outward offset surface at distance v of the
// unsigned field. The shells inside them (the offsets of cavities and of the
// inside of closed shells) are never drawn: at small spacings the whole
// offset surface beside a tree to sort its shells was the largest thing
// alive.
mesh_t outer_offset_shells(mesh_t& mesh, double spacing, double v)
{
  mesh_ptr surface;
  {
    levelset_t field(mesh, spacing, false, -1);
    field.offset(-v, false);
    surface = field.extract_outer_surface(0);
  }
  return std::move(*surface);
}

// The surface g inside the closed mesh, replacing it. The mesh goes before
// the field's search tree over its faces is built, so that it never lies
// beside that tree, the field's band or the surface taken out of it.
void pull_back(mesh_t& mesh, double spacing, double g)
{
  mesh_ptr surface;
  {
    levelset_t field(std::move(mesh), spacing, true, -1);
    field.offset(g, false);
    surface = field.extract_surface(0);
  }
  mesh = std::move(*surface);
}

}  // namespace

shrink_wrap_sizes_t shrink_wrap_sizes(double distance, double min_spacing, double max_spacing)
{
  shrink_wrap_sizes_t sizes;
  sizes.spacing = std::max(std::min(distance / 2, max_spacing), min_spacing);
  sizes.margin = std::sqrt(3.0) * 1.0001 * sizes.spacing;
  sizes.offset = std::max(sizes.margin, distance);
  sizes.pull_back = sizes.offset - sizes.margin;
  return sizes;
}

void shrink_wrap(mesh_t& mesh, double distance, double min_spacing, double max_spacing, bool remesh)
{
  if (!has_live_faces(mesh)) {
    mesh = mesh_t();
    return;
  }
  const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(distance, min_spacing, max_spacing);
  // Built aside, so that a failing level set leaves the input as it was.
  mesh_t wrapped = outer_offset_shells(mesh, sizes.spacing, sizes.offset);
  if (remesh)
    remesh_at(wrapped, sizes.spacing);
  if (sizes.pull_back > 0)
    pull_back(wrapped, sizes.spacing, sizes.pull_back);
  if (remesh)
    remesh_at(wrapped, sizes.spacing);
  mesh = std::move(wrapped);
}

}  // namespace kerfwork
