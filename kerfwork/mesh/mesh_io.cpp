#include "kerfwork/mesh/mesh_io.h"

#include "kerfwork/mesh/coordinate_check.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/huge_pages.h"
#include "kerfwork/mesh/clean_mesh_build.h"
#include "kerfwork/mesh/coordinate_check.h"
#include "kerfwork/mesh/corner_index.h"
#include "kerfwork/mesh/mesh_file_check.h"
#include "kerfwork/mesh/mesh_importer.h"
#include "kerfwork/mesh/openmesh_log.h"
#include "kerfwork/mesh/stl_corner_blocks.h"
#include "kerfwork/mesh/stl_io.h"
#include "kerfwork/mesh/triangle_soup.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <sstream>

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

// OpenMesh picks a reader whose extension list merely contains the given
// one ("x.p" reaches the PLY reader, "x.f" the OFF reader), so only its own
// extensions, exactly and in any letter case, are handed to it.
std::string openmesh_format(std::string extension)
{
  if (const std::size_t dot = extension.rfind('.'); dot != std::string::npos)
    extension.erase(0, dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* format : {"obj", "off", "om", "ply", "stl", "stla", "stlb"})
    if (extension == format)
      return extension;
  return "";
}

// A file of the bytes, named with the format's extension, removed again when
// the object goes: OpenMesh's OFF reader decodes the header line (binary,
// normals, colours) only when it opens a file by name, and reads a stream
// with whatever header it decoded last.
class temporary_copy_t {
public:
  temporary_copy_t(const std::string& bytes, const std::string& format)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerfwork-mesh-XXXXXX.").string() + format;
    const int fd = ::mkostemps(pattern.data(), int(format.size()) + 1, O_CLOEXEC);
    if (fd == -1)
      return;
    name_ = pattern;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0)
        break;
      done += std::size_t(n);
    }
    written_ = done == bytes.size();
    ::close(fd);
  }
  ~temporary_copy_t()
  {
    if (!name_.empty())
      ::unlink(name_.c_str());
  }
  temporary_copy_t(const temporary_copy_t&) = delete;
  temporary_copy_t& operator=(const temporary_copy_t&) = delete;

  const std::string& name() const { return name_; }
  bool written() const { return written_; }

private:
  std::string name_;
  bool written_ = false;
};

// The raw mesh from bytes of a format OpenMesh's reader is not safe against:
// nothing is read when they fail the pre-read check. OBJ material libraries
// named in the bytes give face colours only, which the raw mesh does not
// keep, so reading OBJ from memory loses nothing.
bool read_checked_bytes(mesh_errors_t& errors, mesh_t& raw, std::string bytes, const std::string& format,
                        OpenMesh::IO::Options options)
{
  if (!mesh_file_passes_check(bytes, format, options))
    return false;
  if (format == "obj") {
    // OpenMesh skips a vertex whose coordinates it cannot read as finite
    // floats ("nan", "inf", 1e300), and then every face on it, without a
    // word.
    const std::size_t lines = obj_vertex_lines(bytes);
    std::istringstream in(std::move(bytes));
    const bool ok = OpenMesh::IO::read_mesh(raw, in, format, options, true);
    if (raw.n_vertices() < lines)
      errors.push_back(std::make_shared<coordinate_error_t>(
        "vertices whose coordinates could not be read as finite numbers: " + std::to_string(lines - raw.n_vertices()),
        lines - raw.n_vertices()));
    return ok;
  }
  if (format == "off") {
    const temporary_copy_t copy(bytes, format);
    return copy.written() && OpenMesh::IO::read_mesh(raw, copy.name(), options, true);
  }
  std::istringstream in(std::move(bytes));
  if (format == "om") {
    // As OpenMesh opens OM files: its boolean values may be blank bytes.
    in.unsetf(std::ios::skipws);
    const bool ok = OpenMesh::IO::read_mesh(raw, in, format, options, true);
    if (mesh_handles_in_range(raw))
      return ok;
    raw = mesh_t();  // connectivity that points out of range is not followed
    return false;
  }
  return OpenMesh::IO::read_mesh(raw, in, format, options, true);
}

// Custom properties are never asked for (the soup takes points and faces
// only), which keeps the PLY reader's use of the bytes independent of the
// faces it manages to add.
bool read_raw_file(mesh_errors_t& errors, mesh_t& raw, const std::string& name, OpenMesh::IO::Options options)
{
  options -= OpenMesh::IO::Options::Custom;
  const std::string format = openmesh_format(file_extension(name));
  if (format.empty())
    return false;
  if (!mesh_format_needs_check(format))
    return OpenMesh::IO::read_mesh(raw, name, options, true);
  std::ifstream in(name, std::ios::binary);
  if (!in)
    return false;
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (format.starts_with("stl")) {
    // Its stream reader goes by the option.
    if (openmesh_reads_stl_file_as_binary(bytes, format))
      options += OpenMesh::IO::Options::Binary;
    else
      options -= OpenMesh::IO::Options::Binary;
  }
  return read_checked_bytes(errors, raw, std::move(bytes), format, options);
}

bool read_raw_stream(mesh_errors_t& errors, mesh_t& raw, std::istream& in, const std::string& extension,
                     OpenMesh::IO::Options options)
{
  options -= OpenMesh::IO::Options::Custom;
  const std::string format = openmesh_format(extension);
  if (format.empty())
    return false;
  if (!mesh_format_needs_check(format))
    return OpenMesh::IO::read_mesh(raw, in, format, options, true);
  return read_checked_bytes(errors, raw, std::string(std::istreambuf_iterator<char>(in), {}), format, options);
}

void append_coordinate_errors(mesh_errors_t& errors, const mesh_t& raw)
{
  const mesh_errors_t found = coordinate_errors(raw);
  errors.insert(errors.end(), found.begin(), found.end());
}

void make_manifold(mesh_errors_t& errors, mesh_t& mesh, triangle_soup_t& soup)
{
  const mesh_errors_t defects = soup.nonmanifold_errors();
  errors.insert(errors.end(), defects.begin(), defects.end());
  soup.manifoldify(true);
  mesh = mesh_t();
  soup.to_mesh(mesh, false);
}

// An STL file: its corners numbered as a second thread reads them (no
// triangle is kept), welded while another matches the triangles' sides, and
// then either a clean surface built straight away or the soup's full repair.
// The soup is built straight from the triangles: a mesh with every corner on
// its own vertex would cost several times the file's size.
void read_stl_mesh(mesh_errors_t& errors, mesh_t& mesh, const std::string& name, double weld_factor,
                   double crack_factor)
{
  std::string error;
  mesh_errors_t coordinates;
  std::optional<triangle_soup_t::welded_t> welded;
  std::optional<std::vector<int>> matched;  // the welded corners' sides
  {
    corner_index_t index;
    std::vector<int> corners;
    read_stl_corner_blocks(
      name, &error,
      [&](std::size_t n) {
        index = corner_index_t(n / 2);  // a closed surface's vertex count
        reserve_huge(corners, 3 * n);
      },
      [&](const vec_t<3>* block, std::size_t n) {
        const std::size_t at = corners.size();
        corners.resize(at + n);
        index.add(block, n, corners.data() + at);
      });
    coordinates = coordinate_errors(index.points);
    // The sides are matched on a second thread while the weld runs, for the
    // common case of a weld that joins no two points and so leaves the
    // corners as they are; otherwise the match is dropped and made again.
    std::future<std::vector<int>> matching =
      std::async(std::launch::async, [&] { return match_sides(index.points.size(), corners); });
    welded = triangle_soup_t::weld_corners(index, std::move(corners), weld_factor, crack_factor, [&](bool apart) {
      if (apart)
        matched = matching.get();
      else
        matching.wait();
    });
    if (matching.valid())
      matching.wait();
  }
  if (!error.empty())
    errors.push_back(std::make_shared<mesh_error_t>(error));
  errors.insert(errors.end(), coordinates.begin(), coordinates.end());
  if (!welded) {
    // Equal corners stay apart: the soup takes the triangles as they are.
    triangle_soup_t soup(join_solids(read_stl(name, false)), weld_factor, crack_factor);
    make_manifold(errors, mesh, soup);
    return;
  }
  mesh = mesh_t();
  if (matched ? build_clean_mesh(welded->points, welded->corners, welded->crack_distance, mesh, std::move(*matched))
              : build_clean_mesh(welded->points, welded->corners, welded->crack_distance, mesh))
    return;
  triangle_soup_t soup(std::move(*welded));
  make_manifold(errors, mesh, soup);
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
    read_stl_mesh(errors, mesh, name, weld_factor, crack_factor);
    return errors;
  }
  mesh_t raw;
  bool ok = false;
  {
    openmesh_log_silencer silence;
    ok = read_raw_file(errors, raw, name, options);
  }
  if (!ok)
    errors.push_back(std::make_shared<mesh_error_t>(format("failed to read mesh file '%s'", name.c_str())));
  append_coordinate_errors(errors, raw);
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
  if (!read_raw_stream(errors, raw, in, extension, options))
    errors.push_back(
      std::make_shared<mesh_error_t>(format("failed to read mesh stream of type '%s'", extension.c_str())));
  append_coordinate_errors(errors, raw);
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
