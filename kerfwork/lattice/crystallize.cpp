// The parameter-driven lattice fill: lattice choice, node-mesh fitting and the
// fill of the (optionally symmetrised) mesh in the lattice's frame.

#include "kerfwork/lattice/crystallize.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/prop_describe.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/intersect/plane_cut.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <cmath>
#include <exception>
#include <ostream>
#include <string>

namespace kerfwork {

void add_crystal_properties(prop_manager& props)
{
  const bool emit = true;
  const vec_t<3> zero(0.0, 0.0, 0.0), ones(1.0, 1.0, 1.0), z_axis(0.0, 0.0, 1.0), y_axis(0.0, 1.0, 0.0);
  describe(*props.add_enum_prop("lattice_type", {"cubic", "BCC", "FCC", "HCP", "porous_BCC", "porous_FCC"},
                                "cubic", emit),
           2, unflagged, "type of crystal lattice");
  describe(*props.add_prop("auto_size", true, emit), 2, unflagged,
           "automatically set the lattice scale based on the node mesh bounding box");
  describe(*props.add_prop("size", 1.0, emit), 2, unflagged, "size of the crystal nodes");
  describe(*props.add_prop("node_mesh", "", emit), 2, unflagged, "mesh to use for crystal node visualization");
  describe(*props.add_prop("spacing", 0.0, emit), 2, unflagged,
           "spacing between nodes (0 means nodes are tightly packed)");
  describe(*props.add_prop("lattice_scale", ones, emit), 2, unflagged, "anisotropic scaling of the crystal lattice");
  describe(*props.add_prop("final_lattice_scale", ones, !emit), 1, unflagged, nullptr);
  describe(*props.add_enum_prop("node_shape_proxy", {"sphere", "cylinder", "cube", "none"}, "none", emit), 2,
           unflagged,
           "a proxy for the shape of the nodes, acts as a preset for node_shape_proxy_scale for tightly packed "
           "crystals with nodes of that shape");
  describe(*props.add_prop("base_plane_point", zero, emit), 2, unflagged, "origin of the crystal lattice");
  describe(*props.add_prop("base_plane_normal", z_axis, emit), 0, unflagged,
           "orientation of the crystal lattice: normal");
  describe(*props.add_prop("base_plane_up", y_axis, emit), 0, unflagged,
           "orientation of the crystal lattice: up vector");
  describe(*props.add_prop("node_plane_point", zero, emit), 2, unflagged, "origin of the node mesh");
  describe(*props.add_prop("node_plane_normal", z_axis, emit), 0, unflagged, "orientation of the node mesh: normal");
  describe(*props.add_prop("node_plane_up", y_axis, emit), 0, unflagged, "orientation of the node mesh: up vector");
  describe(*props.add_prop("symmetric", false, emit), 2, unflagged, "symmetrize the mesh before crystallizing");
}

quat plane_frame(const vec_t<3>& n, const vec_t<3>& u)
{
  return quat(mat_t<3>::from_columns(n, u, normalized(cross(n, u))));
}

namespace {

// Turns the node mesh by the node frame, centres it, scales its largest
// extent to `size` and turns it by the base frame; returns the extents it had
// after the node frame. A mesh without extent (or with coordinates that are
// not finite) cannot be scaled to any size and is refused.
vec_t<3> fit_node_mesh(mesh_t& node_mesh, const quat& node_frame, const quat& base_frame, double size)
{
  rotate_mesh(node_mesh, node_frame, vec_t<3>());
  const box_t<3> box = mesh_bounding_box(node_mesh);
  const vec_t<3> extents = box.dims();
  const double largest = std::max(extents[0], std::max(extents[1], extents[2]));
  if (!(largest > 0) || !std::isfinite(largest))
    throw data_error(format("crystallize: the node mesh has no finite extent (largest extent %g)", largest));
  translate_mesh(node_mesh, -(box.min + box.max) / 2.0);
  scale_mesh(node_mesh, vec_t<3>(1.0, 1.0, 1.0) * (size / largest), vec_t<3>());
  rotate_mesh(node_mesh, base_frame, vec_t<3>());
  return extents / largest;
}

struct lattice_choice_t {
  std::shared_ptr<crystal_t> lattice;
  vec_t<3> proxy_factors;
};

// The lattice of `type` with neighbour distance d at `origin`, and the
// factors that stretch it for nodes of the proxy shape.
lattice_choice_t make_lattice(const std::string& type, const std::string& proxy, double d, const vec_t<3>& origin)
{
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
  // Factors for "sphere", "cylinder", "cube"; any other proxy leaves the lattice as it is.
  const auto pick = [&](const vec_t<3>& cylinder, const vec_t<3>& cube) {
    if (proxy == "cylinder")
      return cylinder;
    if (proxy == "cube")
      return cube;
    return vec_t<3>(1.0, 1.0, 1.0);
  };
  if (type == "cubic")
    return {std::make_shared<cubic_crystal_t>(d, origin), vec_t<3>(1.0, 1.0, 1.0)};
  if (type == "BCC")
    return {std::make_shared<bcc_crystal_t>(2 * d / r3, origin),
            pick(vec_t<3>(r3 / 2, 3 / r6, 3 / r6), vec_t<3>(r3, r3 / 2, r3 / 2))};
  if (type == "porous_BCC")
    return {std::make_shared<bcc_crystal_t>(2 * d / r3, origin), pick(vec_t<3>(r3 / 2, r6, r6), vec_t<3>(r3, r3, r3))};
  if (type == "FCC")
    return {std::make_shared<fcc_crystal_t>(r2 * d, origin), pick(vec_t<3>(r2, 1.0, 1.0), vec_t<3>(r2 / 2, r2, r2))};
  if (type == "porous_FCC")
    return {std::make_shared<fcc_crystal_t>(r2 * d, origin), pick(vec_t<3>(r2, 1.0, 1.0), vec_t<3>(r2, r2, r2))};
  if (type == "HCP")
    return {std::make_shared<hcp_crystal_t>(d, origin), pick(vec_t<3>(3 / r6, 1.0, 1.0), vec_t<3>(1.0, 2 / r3, 3 / r6))};
  throw data_error(format("Illegal property value for lattice_type: %s", type.c_str()));
}

// The mesh to fill: the mesh itself, or with `symmetric` the half on the
// normal's side of the base plane completed by its mirror image. cut keeps
// the half behind its plane, hence the turned normal.
mesh_t working_mesh(const mesh_t& mesh, prop_manager& props, const vec_t<3>& origin, const vec_t<3>& normal)
{
  if (!props.get<bool>("symmetric"))
    return mesh;
  return cut(mesh, plane_t{origin, -normalized(normal)}, true, 1e-4);
}

void fill_in_lattice_frame(const mesh_t& mesh, prop_manager& props, node_set& nodes,
                           std::shared_ptr<crystal_t>& crystal, mesh_t& node_mesh)
{
  const bool auto_size = props.get<bool>("auto_size");
  const vec_t<3> origin = props.get<vec_t<3>>("base_plane_point");
  const vec_t<3> base_normal = props.get<vec_t<3>>("base_plane_normal");
  const quat base_frame = plane_frame(base_normal, props.get<vec_t<3>>("base_plane_up"));
  const quat to_lattice = base_frame.conjugate();

  const double spacing = props.get<double>("spacing");
  const double size = props.get<double>("size");
  const quat node_frame = plane_frame(props.get<vec_t<3>>("node_plane_normal"), props.get<vec_t<3>>("node_plane_up"));

  const vec_t<3> node_extents = fit_node_mesh(node_mesh, node_frame, base_frame, size);
  vec_t<3> scale = props.get<vec_t<3>>("lattice_scale");
  if (auto_size) {
    scale = node_extents;
    props.set("lattice_scale", scale);
  }

  crystal.reset();
  const double d = size + spacing;
  lattice_choice_t choice =
      make_lattice(props.get<std::string>("lattice_type"), props.get<std::string>("node_shape_proxy"), d, origin);
  crystal = choice.lattice;
  vec_t<3> final_scale;
  for (int a = 0; a < 3; ++a)
    final_scale[a] = scale[a] * choice.proxy_factors[a] * (crystal->min_distance() / d);
  props.set("final_lattice_scale", final_scale);

  std::vector<triangle_t> triangles = mesh_triangles(working_mesh(mesh, props, origin, base_normal));
  for (triangle_t& t : triangles)
    for (vec_t<3>& corner : t) {
      corner = to_lattice.rotate(corner);
      for (int a = 0; a < 3; ++a)
        corner[a] /= final_scale[a];
    }
  node_set filled = crystal->fill(triangles);
  nodes.swap(filled);
}

}  // namespace

bool crystallize(const mesh_ptr& mesh, const std::shared_ptr<prop_manager>& props, node_set& nodes,
                 std::shared_ptr<crystal_t>& crystal, mesh_t& node_mesh)
{
  try {
    if (!mesh || !props)
      throw data_error("crystallize: no mesh or no parameters");
    fill_in_lattice_frame(*mesh, *props, nodes, crystal, node_mesh);
    return true;
  } catch (const std::exception& e) {
    log_out() << "crystal computation error: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace kerfwork
