#pragma once
// Mesh files in and out of the engine.

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

#include <OpenMesh/Core/IO/Options.hh>

#include <istream>
#include <string>

namespace kerfwork {

// Reads a file of one of OpenMesh's own extensions (obj, off, om, ply, stl,
// stla, stlb, in any letter case) through TriMeshImporter (robust face
// insertion, mesh_importer.h) into `mesh`, which is not cleared first. Its
// bytes first pass the same pre-read check as read_mesh's, and custom
// properties are never requested; a name of any other extension, or bytes that
// fail the check, are not read (false, the mesh as it was), and an OM file
// whose connectivity points out of range once read leaves the mesh as it was
// too.
// Returns whether OpenMesh's reader succeeded.
bool import_mesh(mesh_t& mesh, const std::string& name, OpenMesh::IO::Options options = OpenMesh::IO::Options());

// Reads a file into a clean manifold mesh: extensions "stl", "STL", "stlb" and
// "stla" go through the engine's STL reader; OpenMesh's own extensions (obj,
// off, om, ply, stl, stla, stlb, in any letter case) go through OpenMesh's
// readers (log output silenced); any other name is not handed to OpenMesh,
// whose reader choice matches parts of extensions. PLY, OFF, OM, OBJ and STL
// bytes first pass the pre-read check of mesh_file_check.h (an STL file is
// binary there as for OpenMesh: "stlb", or "stl" of the size its count gives):
// OpenMesh's readers hang, exhaust memory or crash on damaged headers and
// counts, so bytes that fail it are not read at all, and an OM file whose
// connectivity points out of range once read is dropped as well. Custom
// properties are never requested from OpenMesh. Faces reach OpenMesh through
// checked_importer_t: polygons are split so that concave ones stay inside their
// outline, and faces with a corner index past the vertex list or fewer than
// three distinct corners are left out and counted.
//
// Every format then takes the same road: the faces become separate
// triangles, their corners are welded with the weld factor (a fraction of
// the bounding-box diagonal) exactly as an STL file's are, cracks are closed
// with the crack factor, and the triangles are made manifold (progress on
// standard output) and stored in `mesh`; vertices that no face of the file
// uses are not kept. What was left out is appended to `errors` as dropped_faces_error_t
// entries with counts (corner index past the vertex list; fewer than three
// distinct corners, in the file or once welded; repeats of another face in
// either orientation), then the defects found before the repair. A file
// that could be read only in part, or not at all by OpenMesh (the name not
// handed to it, the bytes refused by the check, or its reader failing),
// adds the mesh_error_t "failed to read mesh file '<name>'" first; a
// refused file gives an empty mesh. Points of used vertices that no slice
// can be computed from are reported as coordinate_error_t (coordinate_check.h).
// Throws data_error when an STL file cannot be opened or is empty, and
// nonmanifold_error when the mesh stays non-manifold.
// Returns `errors`.
// Cost: the check is linear in the file's size; files it checks are held
// in memory while OpenMesh reads them, and OFF bytes reach it through a
// private temporary file (its OFF reader decodes the header line only when
// it opens a file by name). An STL file is read in one pass without keeping
// its triangles (its corners are numbered as a second thread reads them),
// the sides of the triangles are matched on another thread while the
// corners are welded, and when the welded triangles already form a clean
// surface the mesh is built from them directly (clean_mesh_build.h), with
// the same result as the full repair: about 110 MB and a fraction of a
// second per million triangles.
// Threads: no result depends on how the threads are timed.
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

// Writes by extension through OpenMesh, with vertex and face colours when the
// mesh carries them.
// Throws data_error "write_mesh: failed to write mesh to file '<name>'".
void write_mesh(const std::string& name, const mesh_t& mesh);

}  // namespace kerfwork
