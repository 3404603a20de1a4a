#pragma once
// Mesh files in and out of the engine.
//
// import_mesh reads any format OpenMesh knows through TriMeshImporter (robust
// face insertion, mesh_importer.h) into `mesh`, which is not cleared first.
//
// read_mesh reads a file into a clean manifold mesh: extensions "stl", "STL",
// "stlb" and "stla" go through the engine's STL reader (each triangle on its
// own three vertices); OpenMesh's own extensions (obj, off, om, ply, stl,
// stla, stlb, in any letter case) go through OpenMesh's readers (log output
// silenced); any other name is not handed to OpenMesh, whose reader choice
// matches parts of extensions. PLY, OFF, OM, OBJ and STL bytes first pass the
// pre-read check of mesh_file_check.h (an STL file is binary there as for
// OpenMesh: "stlb", or "stl" of the size its count gives): OpenMesh's
// readers hang, exhaust memory or crash on damaged headers and counts, so
// bytes that fail it are not read at all, and an OM file whose connectivity
// points out of range once read is dropped as well. Custom properties are
// never requested from OpenMesh. The raw mesh is then welded with the weld
// and crack factors (fractions of the bounding-box diagonal), its defects
// are appended to `errors`, and it is made manifold (progress on standard
// output) and stored in `mesh`. A file that could be read only in part, or
// not at all by OpenMesh (the name not handed to it, the bytes refused by
// the check, or its reader failing), adds the mesh_error_t "failed to read
// mesh file '<name>'" ahead of the defects; a refused file gives an empty
// mesh. Throws data_error when an STL file cannot be opened or is empty, and
// nonmanifold_error when the mesh stays non-manifold. Returns `errors`.
// Costs: the check is linear in the file's size; files it checks are held
// in memory while OpenMesh reads them, and OFF bytes reach it through a
// private temporary file (its OFF reader decodes the header line only when
// it opens a file by name). An STL file is read in one pass without keeping
// its triangles (its corners are numbered as a second thread reads them),
// the sides of its triangles are matched on another while the corners are
// welded, and when the welded triangles already form a clean surface the
// mesh is built from them directly (clean_mesh_build.h), with the same
// result as the full repair: about 110 MB and a fraction of a second per
// million triangles. No result depends on how the threads are timed.
//
// write_mesh writes by extension through OpenMesh, with vertex and face
// colours when the mesh carries them; throws data_error
// "write_mesh: failed to write mesh to file '<name>'".

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

#include <OpenMesh/Core/IO/Options.hh>

#include <istream>
#include <string>

namespace kerfwork {

bool import_mesh(mesh_t& mesh, const std::string& name, OpenMesh::IO::Options options = OpenMesh::IO::Options());

const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, const std::string& name, double weld_factor,
                               double crack_factor, OpenMesh::IO::Options options = OpenMesh::IO::Options());

// The same from a stream, through OpenMesh's reader for `extension` (the
// text after its last '.', exactly one of OpenMesh's extensions), never the
// engine's STL reader; streams of the formats checked are read into memory
// and checked first (STL as binary under Options::Binary, as OpenMesh reads
// it). Failures add "failed to read mesh stream of type '<extension>'".
const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, std::istream& in, const std::string& extension,
                               double weld_factor, double crack_factor,
                               OpenMesh::IO::Options options = OpenMesh::IO::Options());

void write_mesh(const std::string& name, const mesh_t& mesh);

}  // namespace kerfwork
