#include "kerfwork/mesh/mesh_io.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/file_util.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/huge_pages.h"
#include "kerfwork/mesh/clean_mesh_build.h"
#include "kerfwork/mesh/coordinate_check.h"
#include "kerfwork/mesh/corner_index.h"
#include "kerfwork/mesh/mesh_file_check.h"
#include "kerfwork/mesh/checked_importer.h"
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
#include <functional>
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

// Bytes of a format OpenMesh's reader is not safe against, read through
// `importer` into `mesh` (the importer's) unless they fail the pre-read
// check. OBJ material libraries named in the bytes give face colours only,
// which the engine's readers do not keep, so reading OBJ from memory loses
// nothing. With `errors`, OBJ vertices OpenMesh could not read are reported
// there; with `face_lines`, the OBJ face lines are counted into it.
bool read_checked_bytes(OpenMesh::IO::BaseImporter& importer, mesh_t& mesh, std::string bytes,
                        const std::string& format, OpenMesh::IO::Options options, mesh_errors_t* errors,
                        std::size_t* face_lines)
{
  if (!mesh_file_passes_check(bytes, format, options))
    return false;
  if (format == "obj") {
    // OpenMesh skips a vertex whose coordinates it cannot read as finite
    // floats ("nan", "inf", 1e300), and then every face on it, without a
    // word.
    const std::size_t lines = obj_vertex_lines(bytes), before = mesh.n_vertices();
    if (face_lines)
      *face_lines = obj_face_lines(bytes);
    std::istringstream in(std::move(bytes));
    const bool ok = OpenMesh::IO::IOManager().read(in, format, importer, options);
    const std::size_t read = mesh.n_vertices() - before;
    if (errors && read < lines)
      errors->push_back(std::make_shared<coordinate_error_t>(
        "vertices whose coordinates could not be read as finite numbers: " + std::to_string(lines - read),
        lines - read));
    return ok;
  }
  if (format == "off") {
    const temporary_copy_t copy(bytes, format);
    return copy.written() && OpenMesh::IO::IOManager().read(copy.name(), importer, options);
  }
  std::istringstream in(std::move(bytes));
  if (format == "om") {
    // As OpenMesh opens OM files: its boolean values may be blank bytes.
    in.unsetf(std::ios::skipws);
    mesh_t before = mesh;
    const bool ok = OpenMesh::IO::IOManager().read(in, format, importer, options);
    if (mesh_handles_in_range(mesh))
      return ok;
    mesh = std::move(before);  // connectivity that points out of range is not followed
    return false;
  }
  return OpenMesh::IO::IOManager().read(in, format, importer, options);
}

// A file through OpenMesh's reader for its extension (only OpenMesh's own
// extensions are handed over), its bytes checked first. Custom properties
// are never asked for (the engine's readers take points and faces only),
// which keeps the PLY reader's use of the bytes independent of the faces it
// manages to add, and is what the check assumes.
bool read_checked_file(OpenMesh::IO::BaseImporter& importer, mesh_t& mesh, const std::string& name,
                       OpenMesh::IO::Options options, mesh_errors_t* errors, std::size_t* face_lines)
{
  options -= OpenMesh::IO::Options::Custom;
  const std::string format = openmesh_format(file_extension(name));
  if (format.empty())
    return false;
  if (!mesh_format_needs_check(format))
    return OpenMesh::IO::IOManager().read(name, importer, options);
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
  return read_checked_bytes(importer, mesh, std::move(bytes), format, options, errors, face_lines);
}

bool read_checked_stream(OpenMesh::IO::BaseImporter& importer, mesh_t& mesh, std::istream& in,
                         const std::string& extension, OpenMesh::IO::Options options, mesh_errors_t* errors,
                         std::size_t* face_lines)
{
  options -= OpenMesh::IO::Options::Custom;
  const std::string format = openmesh_format(extension);
  if (format.empty())
    return false;
  if (!mesh_format_needs_check(format))
    return OpenMesh::IO::IOManager().read(in, format, importer, options);
  return read_checked_bytes(importer, mesh, std::string(std::istreambuf_iterator<char>(in), {}), format, options,
                            errors, face_lines);
}

void append(mesh_errors_t& errors, const mesh_errors_t& more) { errors.insert(errors.end(), more.begin(), more.end()); }

// Faces left out on the way from the file to the mesh, by cause.
struct dropped_t {
  std::size_t out_of_range = 0;
  std::size_t degenerate = 0;
  std::size_t repeats = 0;
};

void report_dropped(mesh_errors_t& errors, const dropped_t& dropped)
{
  const std::pair<std::size_t, const char*> causes[] = {
    {dropped.out_of_range, "with a corner index past the vertex list"},
    {dropped.degenerate, "with fewer than three distinct corners"},
    {dropped.repeats, "as repeats of another face"},
  };
  for (const auto& [count, what] : causes)
    if (count)
      errors.push_back(std::make_shared<dropped_faces_error_t>(what, count));
}

// The soup's repair, after the faces it left out have been reported with
// those the file lost before.
void make_manifold(mesh_errors_t& errors, mesh_t& mesh, triangle_soup_t& soup, dropped_t dropped)
{
  dropped.degenerate += soup.dropped_degenerate;
  dropped.repeats += soup.dropped_repeats;
  report_dropped(errors, dropped);
  append(errors, soup.nonmanifold_errors());
  soup.manifoldify(true);
  mesh = mesh_t();
  soup.to_mesh(mesh, false);
}

// The mesh of separate triangles, whose corners `index` numbered (`corners`,
// three per triangle, in order): welded while a second thread matches the
// triangles' sides, then either a clean surface built straight away or the
// soup's full repair. Every file format takes this road, so the same weld
// drops the same degenerate and repeated faces whatever the file.
// `triangles` gives the triangles themselves for when the weld cannot work
// on the numbers (a non-finite point). `dropped`: faces the file lost before.
void mesh_from_corners(mesh_errors_t& errors, mesh_t& mesh, corner_index_t&& numbered, std::vector<int>&& numbers,
                       double weld_factor, double crack_factor, const dropped_t& dropped,
                       const std::function<std::vector<triangle_t>()>& triangles)
{
  std::optional<triangle_soup_t::welded_t> welded;
  std::optional<std::vector<int>> matched;  // the welded corners' sides
  {
    const corner_index_t index = std::move(numbered);
    std::vector<int> corners = std::move(numbers);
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
  if (!welded) {
    // Equal corners stay apart: the soup takes the triangles as they are.
    triangle_soup_t soup(triangles(), weld_factor, crack_factor);
    make_manifold(errors, mesh, soup, dropped);
    return;
  }
  mesh = mesh_t();
  if (matched ? build_clean_mesh(welded->points, welded->corners, welded->crack_distance, mesh, std::move(*matched))
              : build_clean_mesh(welded->points, welded->corners, welded->crack_distance, mesh)) {
    report_dropped(errors, dropped);
    return;
  }
  triangle_soup_t soup(std::move(*welded));
  make_manifold(errors, mesh, soup, dropped);
}

// An STL file: its corners numbered as a second thread reads them (no
// triangle is kept). The soup is built straight from the triangles: a mesh
// with every corner on its own vertex would cost several times the file's
// size.
void read_stl_mesh(mesh_errors_t& errors, mesh_t& mesh, const std::string& name, double weld_factor,
                   double crack_factor)
{
  std::string error;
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
  if (!error.empty())
    errors.push_back(std::make_shared<mesh_error_t>(error));
  append(errors, coordinate_errors(index.points));
  mesh_from_corners(errors, mesh, std::move(index), std::move(corners), weld_factor, crack_factor, {},
                    [&] { return join_solids(read_stl(name, false)); });
}

// A mesh that OpenMesh's reader made, taken apart into its triangles and
// put together again as an STL file's triangles are. Its vertices matter
// only as the faces' corners: the coordinates checked are those of the
// vertices faces use.
void mesh_from_read_faces(mesh_errors_t& errors, mesh_t& mesh, const mesh_t& raw, const dropped_t& dropped,
                          double weld_factor, double crack_factor)
{
  corner_index_t index(raw.n_faces() / 2);  // a closed surface's vertex count
  std::vector<int> corners;
  corners.reserve(3 * raw.n_faces());
  std::vector<vec_t<3>> used;
  std::vector<char> seen(raw.n_vertices(), 0);
  for (mesh_t::FaceHandle f : raw.faces())
    for (mesh_t::VertexHandle v : face_vertices(raw, f)) {
      const vec_t<3> p = vertex_point(raw, v);
      corners.push_back(index.add(p));
      if (!seen[v.idx()]) {
        seen[v.idx()] = 1;
        used.push_back(p);
      }
    }
  append(errors, coordinate_errors(used));
  mesh_from_corners(errors, mesh, std::move(index), std::move(corners), weld_factor, crack_factor, dropped, [&] {
    std::vector<triangle_t> triangles;
    triangles.reserve(raw.n_faces());
    for (mesh_t::FaceHandle f : raw.faces())
      triangles.push_back(face_triangle(raw, f));
    return triangles;
  });
}

// What the checking importer and the OBJ face lines tell of faces the read
// left out.
dropped_t dropped_in_read(const checked_importer_t& importer, std::size_t face_lines)
{
  dropped_t dropped;
  dropped.out_of_range = importer.out_of_range;
  dropped.degenerate = importer.degenerate + (face_lines > importer.faces ? face_lines - importer.faces : 0);
  return dropped;
}

}  // namespace

bool import_mesh(mesh_t& mesh, const std::string& name, OpenMesh::IO::Options options)
{
  TriMeshImporter importer(mesh);
  return read_checked_file(importer, mesh, name, options, nullptr, nullptr);
}

const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, const std::string& name, double weld_factor,
                               double crack_factor, OpenMesh::IO::Options options)
{
  if (is_stl_extension(file_extension(name))) {
    read_stl_mesh(errors, mesh, name, weld_factor, crack_factor);
    return errors;
  }
  mesh_t raw;
  checked_importer_t importer(raw);
  std::size_t face_lines = 0;
  bool ok = false;
  {
    openmesh_log_silencer silence;
    ok = read_checked_file(importer, raw, name, options, &errors, &face_lines);
  }
  if (!ok)
    errors.push_back(std::make_shared<mesh_error_t>(format("failed to read mesh file '%s'", name.c_str())));
  mesh_from_read_faces(errors, mesh, raw, dropped_in_read(importer, face_lines), weld_factor, crack_factor);
  return errors;
}

const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, std::istream& in, const std::string& extension,
                               double weld_factor, double crack_factor, OpenMesh::IO::Options options)
{
  openmesh_log_silencer silence;
  mesh_t raw;
  checked_importer_t importer(raw);
  std::size_t face_lines = 0;
  if (!read_checked_stream(importer, raw, in, extension, options, &errors, &face_lines))
    errors.push_back(
      std::make_shared<mesh_error_t>(format("failed to read mesh stream of type '%s'", extension.c_str())));
  mesh_from_read_faces(errors, mesh, raw, dropped_in_read(importer, face_lines), weld_factor, crack_factor);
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
