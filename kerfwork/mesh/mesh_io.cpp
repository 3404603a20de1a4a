#include "kerfwork/mesh/mesh_io.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/mesh/mesh_importer.h"
#include "kerfwork/mesh/openmesh_log.h"
#include "kerfwork/mesh/stl_io.h"
#include "kerfwork/mesh/triangle_soup.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

namespace kerfwork {

namespace {

bool is_stl_extension(const std::string& ext)
{
  return ext == "stl" || ext == "STL" || ext == "stlb" || ext == "stla";
}

// Each triangle on three vertices of its own; welding joins them later.
void add_solids(mesh_t& raw, const solids_t& solids)
{
  std::size_t n = 0;
  for (const auto& solid : solids)
    n += solid->size();
  raw.reserve(3 * n, 3 * n, n);
  for (const auto& solid : solids)
    for (const triangle_t& t : *solid)
      raw.add_face(raw.add_vertex(to_point(t[0])), raw.add_vertex(to_point(t[1])), raw.add_vertex(to_point(t[2])));
}

void make_manifold(mesh_errors_t& errors, mesh_t& mesh, const mesh_t& raw, double weld_factor, double crack_factor)
{
  triangle_soup_t soup(raw, weld_factor, crack_factor);
  const mesh_errors_t defects = soup.nonmanifold_errors();
  errors.insert(errors.end(), defects.begin(), defects.end());
  soup.manifoldify(true);
  mesh = mesh_t();
  soup.to_mesh(mesh, false);
}

}  // namespace

bool import_mesh(mesh_t& mesh, const std::string& name, OpenMesh::IO::Options options)
{
  TriMeshImporter importer(mesh);
  return OpenMesh::IO::IOManager().read(name, importer, options);
}

const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, const std::string& name, double weld_factor,
                               double crack_factor, OpenMesh::IO::Options options)
{
  mesh_t raw;
  if (is_stl_extension(file_extension(name))) {
    std::string error;
    add_solids(raw, read_stl(name, false, &error));
    if (!error.empty())
      errors.push_back(std::make_shared<mesh_error_t>(error));
  } else {
    bool ok = false;
    {
      openmesh_log_silencer silence;
      ok = OpenMesh::IO::read_mesh(raw, name, options, true);
    }
    if (!ok)
      errors.push_back(std::make_shared<mesh_error_t>(format("failed to read mesh file '%s'", name.c_str())));
  }
  make_manifold(errors, mesh, raw, weld_factor, crack_factor);
  return errors;
}

const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, std::istream& in, const std::string& extension,
                               double weld_factor, double crack_factor, OpenMesh::IO::Options options)
{
  openmesh_log_silencer silence;
  mesh_t raw;
  if (!OpenMesh::IO::read_mesh(raw, in, extension, options, true))
    errors.push_back(
      std::make_shared<mesh_error_t>(format("failed to read mesh stream of type '%s'", extension.c_str())));
  make_manifold(errors, mesh, raw, weld_factor, crack_factor);
  return errors;
}

void write_mesh(const std::string& name, const mesh_t& mesh)
{
  OpenMesh::IO::Options options;
  if (mesh.has_vertex_colors() && mesh.n_vertices() > 0)
    options += OpenMesh::IO::Options::VertexColor;
  if (mesh.has_face_colors() && mesh.n_faces() > 0)
    options += OpenMesh::IO::Options::FaceColor;
  if (!OpenMesh::IO::write_mesh(mesh, name, options))
    throw data_error(format("write_mesh: failed to write mesh to file '%s'", name.c_str()));
}

}  // namespace kerfwork
