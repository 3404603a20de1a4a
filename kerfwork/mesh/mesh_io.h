#pragma once
// Mesh files in and out of the engine.
//
// import_mesh reads any format OpenMesh knows through TriMeshImporter (robust
// face insertion, mesh_importer.h) into `mesh`, which is not cleared first.
//
// read_mesh reads a file into a clean manifold mesh: extensions "stl", "STL",
// "stlb" and "stla" go through the engine's STL reader (each triangle on its
// own three vertices), others through OpenMesh's readers (log output
// silenced); then the raw mesh is welded with the weld and crack factors
// (fractions of the bounding-box diagonal), its defects are appended to
// `errors`, and it is made manifold (progress on standard output) and stored
// in `mesh`. A file that could be read only in part, or not at all by
// OpenMesh, adds a mesh_error_t saying so ahead of the defects. Throws
// data_error when an STL file cannot be opened or is empty, and
// nonmanifold_error when the mesh stays non-manifold. Returns `errors`.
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

// The same from a stream, always through OpenMesh's reader for `extension`.
const mesh_errors_t& read_mesh(mesh_errors_t& errors, mesh_t& mesh, std::istream& in, const std::string& extension,
                               double weld_factor, double crack_factor,
                               OpenMesh::IO::Options options = OpenMesh::IO::Options());

void write_mesh(const std::string& name, const mesh_t& mesh);

}  // namespace kerfwork
