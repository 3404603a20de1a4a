// Writes the seed corpora of the mesh fuzz targets with the engine's own
// writers: STL (ASCII and binary) and the formats OpenMesh writes.
// Usage: fuzz_make_mesh_corpus <corpus folder>; the targets' folders are made
// below it.
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

kerfwork::mesh_t tetrahedron()
{
  kerfwork::mesh_t mesh;
  const kerfwork::mesh_t::VertexHandle v[] = {
    mesh.add_vertex({0, 0, 0}), mesh.add_vertex({1, 0, 0}), mesh.add_vertex({0, 1, 0}), mesh.add_vertex({0, 0, 1})};
  mesh.add_face(v[0], v[2], v[1]);
  mesh.add_face(v[0], v[1], v[3]);
  mesh.add_face(v[1], v[2], v[3]);
  mesh.add_face(v[2], v[0], v[3]);
  return mesh;
}

void write_stl_seeds(const fs::path& dir)
{
  const std::vector<kerfwork::triangle_t> triangles = {
    {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  kerfwork::write_stl((dir / "two.stl").string(), triangles, false);
  kerfwork::write_stl((dir / "two_binary.stl").string(), triangles, true);
}

// The mesh_import target reads its first byte as the index of the file type
// (.stl .stla .stlb .obj .off .ply .om) and the rest as the file.
void write_mesh_seeds(const fs::path& dir)
{
  const kerfwork::mesh_t mesh = tetrahedron();
  const std::pair<char, const char*> types[] = {{0, "stl"}, {3, "obj"}, {4, "off"}, {5, "ply"}, {6, "om"}};
  for (const auto& [index, extension] : types) {
    const fs::path plain = dir / (std::string("plain.") + extension);
    kerfwork::write_mesh(plain.string(), mesh);
    std::ifstream in(plain, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    fs::remove(plain);
    std::ofstream(dir / (std::string("tetrahedron_") + extension), std::ios::binary) << index << bytes;
  }
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  const fs::path root = argv[1];
  fs::create_directories(root / "stl_reader");
  fs::create_directories(root / "mesh_import");
  write_stl_seeds(root / "stl_reader");
  write_mesh_seeds(root / "mesh_import");
  return 0;
}
