// The class table: 64 entries indexed by class identifier, filled once at
// start-up by the registration functions, in the order nu_init calls them.
// A class with its own code registers from its own file (NU_SPLINE:
// spline_class.cpp; NU_LIST: object_list.cpp; the point classes:
// point_class.cpp, point_list_classes.cpp, point_grid_class.cpp; parts and
// assemblies: parts.cpp; curves: curve_class.cpp; curve lists:
// curve_list_class.cpp; surfaces: surface_class.cpp; surface lists:
// surface_list.cpp; the intersection result headers: xcc_header_class.cpp,
// xcs_header_class.cpp, xss_3d_header_class.cpp,
// xss_header_class.cpp, xff_header_class.cpp; tessellation meshes: builtin_tess/tss_mesh_class.cpp;
// tedges, boundaries, faces and shells: tedge_class.cpp, boundary_class.cpp,
// face_class.cpp, shell_class.cpp; triangle meshes: mesh_class.cpp,
// mesh_vertex_class.cpp, mesh_edge_class.cpp, mesh_face_class.cpp;
// triangular Bezier patches (registering as TRIANGLE): tribezier_class.cpp;
// plates: plate_class.cpp; the abstract bases: base_classes.cpp).

#include "nurbs/core/class_table_internal.h"
#include "nurbs/core/object.h"

#include <cstring>

namespace {

nu_class_record* classTable[NU_CLASS_TABLE_SIZE];

}  // namespace

namespace {

nu_class_record** registerClass(nu_class_record** table, int id, nu_class_record& record,
                                int parent)
{
  record.parent = parent;
  table[id] = &record;
  return table;
}

}  // namespace

nu_class_record** nu__class_table() { return classTable; }

nu_class_record** nu__init_object()
{
  std::memset(classTable, 0, sizeof classTable);
  const int parents[6] = {0, 0, NU_OB_ID, NU_GOB_ID, NU_POB_ID, NU_POB_ID};
  for (int id = NU_OB_ID; id <= NU_POB2_ID; ++id)
    registerClass(classTable, id, *nu__base_class_record(id), parents[id]);
  return classTable;
}

nu_class_record* nu_get_class_record(int id)
{
  auto index = static_cast<unsigned>(id);
  return index < NU_CLASS_TABLE_SIZE ? classTable[index] : nullptr;
}

int nu_id(const char* name)
{
  if (!name) return 0;
  for (int id = 1; id < NU_CLASS_TABLE_SIZE; ++id) {
    const nu_class_record* record = classTable[id];
    if (record && record->name && std::strcmp(record->name, name) == 0) return id;
  }
  return 0;
}

const char* nu_name(int id)
{
  const nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);
  return record ? record->name : nullptr;
}

int nu_child(int id, int ancestor)
{
  if (ancestor == 0) return 0;
  // The parent chain of a registered class is finite (parents have smaller
  // depth); the step bound only guards against a corrupted record.
  for (int steps = 0; steps < NU_CLASS_TABLE_SIZE; ++steps) {
    const nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);
    if (!record) return 0;
    if (id == ancestor) return 1;
    id = record->parent;
  }
  return 0;
}

int nu_id_object(const nu_ob* ob) { return ob ? ob->id : 0; }
