/*
 * Works the crossings into the mesh in steps whose order matters. Vertices are first typed from
 * the owner property, then each kind-0 record adds its two vertices and becomes their owner, so
 * that the per-face triangulations can refer to them. The triangulations are collected in a list
 * and swapped in for the old faces afterwards. Colours come last, when the vertices added on the
 * way are there too.
 */
#include "kerfwork/intersect/insert_intersections.h"

#include "kerfwork/base/error.h"
#include "kerfwork/intersect/retriangulate_face.h"

namespace kerfwork {

namespace {

// Throws instead of adding the property, because an empty one would look like a mesh without
// crossings.
template <typename Handle>
Handle required_property(const mesh_t& mesh, const char* name)
{
  Handle h;
  if (!mesh.get_property_handle(h, name))
    throw data_error(std::string("insert_intersections: the mesh has no property \"") + name + "\"");
  return h;
}

mesh_t::Color type_colour(VertexType type)
{
  switch (type) {
  case Boring:
    return {100, 100, 100};
  case Loop:
    return {0, 0, 255};
  case IFace:
  case IEdge:
    return {255, 0, 255};
  case Intersection:
    return {0, 255, 255};
  }
  return {0, 0, 0};
}

}  // namespace

void insert_intersections(mesh_t& mesh, intersections_t& records)
{
  intersection_properties_t props;
  props.face_lists = required_property<decltype(props.face_lists)>(mesh, intersections_property);
  props.edge_lists = required_property<decltype(props.edge_lists)>(mesh, intersections_property);
  props.owner = required_property<decltype(props.owner)>(mesh, intersection_property);
  props.type = get_or_add_property<decltype(props.type)>(mesh, vertex_type_property);

  for (mesh_t::VertexHandle v : mesh.all_vertices())
    mesh.property(props.type, v) = mesh.property(props.owner, v) != -1 ? Loop : Boring;

  for (int i = 0; i < int(records.size()); ++i) {
    if (records[i].kind != 0)
      continue;
    const auto add = [&](VertexType type) {
      const mesh_t::VertexHandle v = mesh.add_vertex(to_point(records[i].point));
      mesh.property(props.type, v) = type;
      mesh.property(props.owner, v) = i;
      return v;
    };
    records[i].face_vertex = add(IFace);
    records[i].edge_vertex = add(IEdge);
  }

  std::vector<face_triangulation_t> results;
  const int faces = int(mesh.n_faces());
  for (int f = 0; f < faces; ++f)
    retriangulate_face(mesh, mesh_t::FaceHandle(f), records, props, results);

  for (const face_triangulation_t& r : results) {
    // The old face goes before its triangles are added: a halfedge borders one face at most, so
    // the mesh would refuse triangles along the occupied border.
    mesh.delete_face(r.face, true);
    for (const vec_t<3, int>& t : r.triangles)
      mesh.add_face(r.vertices[t[0]], r.vertices[t[1]], r.vertices[t[2]]);
  }

  mesh.request_vertex_colors();
  for (mesh_t::VertexHandle v : mesh.all_vertices()) {
    const VertexType type = mesh.property(props.type, v);
    if (type >= Boring && type <= Intersection)
      mesh.set_color(v, type_colour(type));
  }
  mesh.remove_property(props.face_lists);
  mesh.remove_property(props.edge_lists);
}

}  // namespace kerfwork
