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

// Every triangle of every solid, in order, as the separate triangles the
// soup starts from.
std::vector<triangle_t> join_solids(solids_t solids)
{
  if (solids.size() == 1 && solids[0].use_count() == 1)
    return std::move(*solids[0]);
  std::vector<triangle_t> all;
  for (std::shared_ptr<solid_t>& solid : solids) {
    all.insert(all.end(), solid->begin(), solid->end());
    solid.reset();
  }
  return all;
}

void make_manifold(mesh_errors_t& errors, mesh_t& mesh, triangle_soup_t& soup)
{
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
  if (is_stl_extension(file_extension(name))) {
    // The soup is built straight from the triangles: a mesh with every corner
    // on its own vertex would cost several times the file's size.
    std::string error;
    std::vector<triangle_t> triangles = join_solids(read_stl(name, false, &error));
    if (!error.empty())
      errors.push_back(std::make_shared<mesh_error_t>(error));
    triangle_soup_t soup(std::move(triangles), weld_factor, crack_factor);
    make_manifold(errors, mesh, soup);
    return errors;
  }
  mesh_t raw;
  bool ok = false;
  {
    openmesh_log_silencer silence;
    ok = OpenMesh::IO::read_mesh(raw, name, options, true);
  }
  if (!ok)
    errors.push_back(std::make_shared<mesh_error_t>(format("failed to read mesh file '%s'", name.c_str())));
  triangle_soup_t soup(raw, weld_factor, crack_factor);
  raw = mesh_t();
  make_manifold(errors, mesh, soup);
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
  triangle_soup_t soup(raw, weld_factor, crack_factor);
  raw = mesh_t();
  make_manifold(errors, mesh, soup);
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
