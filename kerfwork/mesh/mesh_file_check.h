#pragma once
// A check of PLY, OFF, OM, OBJ and STL bytes before OpenMesh 9's readers see them.
// Those readers trust what the file says: a PLY header without "end_header"
// loops forever, a property ahead of any element indexes an empty list,
// element and list counts are reserved or looped over whatever the bytes
// hold (a face of 2^32 - 1 corners pushes indices until memory runs out),
// ASCII OFF reads its faces with no end-of-file test and keeps repeating the
// last good count once a number fails to parse, binary counts read at the
// end of the file come from uninitialised memory, and the OM reader asserts
// on chunk shapes, loops over header counts past the end of the file and
// sets connectivity from the file as it stands. The OBJ reader asserts that
// a face corner's texture or normal index follows a vertex index.
//
// mesh_file_passes_check walks the bytes the way the reader for `format`
// ("ply", "off", "om", "obj" or "stl", "stla", "stlb", lower case) will
// consume them under `options` (custom properties are taken as not
// requested, which is how read_mesh calls it) and says whether that read
// stays bounded and in range:
// - PLY: the header ends with an "end_header" token within 1 MiB and uses
//   only known keywords and types, a property always after an element;
// - every element, face and chunk record the reader will take is complete
//   in the bytes, so every count is covered by what follows it;
// - ASCII PLY and OFF: every number the reader extracts is a whole token in
//   the range of its type (a float, an int, or an unsigned integer written
//   without a sign), so the reader's stream never fails mid-way; an OFF
//   vertex or face line has at most 64 blanks around its trailing colour
//   fields (OpenMesh strips them one character at a time);
// - binary STL (what OpenMesh reads under Options::Binary): the header's
//   triangle count fits the bytes (the reader counts it down regardless);
// - OM: a version the reader knows; chunks of known entity and type in the
//   shapes it asserts; chunks that write to elements only once the reader
//   has added them all; each halfedge's successor a halfedge;
// - OBJ: every corner of a face starts with its vertex index (no "/2").
// Bytes after the last record the reader takes are not looked at. Other
// formats pass. Costs: linear in the size of the bytes, memory bounded by
// the PLY header's size.
//
// Checked against the readers of OpenMesh 9.0 (Debian 12's 9.0-4), the only
// version the engine builds with: another version stops the build at a
// static_assert in mesh_file_check.cpp until its readers have been read
// again and this check brought up to date.

#include "kerfwork/mesh/mesh.h"

#include <OpenMesh/Core/IO/Options.hh>

#include <cstddef>
#include <string_view>

namespace kerfwork {

// How OpenMesh's STL reader tells a file it opens by name: "stlb" binary,
// "stla" ASCII, "stl" binary when the size matches the header's count.
bool openmesh_reads_stl_file_as_binary(std::string_view bytes, std::string_view format);

// Whether `format` (a lower-case extension) is one that needs the check.
bool mesh_format_needs_check(std::string_view format);

bool mesh_file_passes_check(std::string_view bytes, std::string_view format, const OpenMesh::IO::Options& options);

// Whether every vertex, halfedge and face handle the mesh's connectivity
// holds lies in range (a face's halfedge and each successor and end vertex
// always, a vertex's halfedge and a halfedge's face unless invalid). OM
// files carry connectivity that OpenMesh's reader sets as it stands. Linear.
bool mesh_handles_in_range(const mesh_t& mesh);

// The number of vertex lines ("v" first) in OBJ bytes: each is one vertex
// of the file. Linear.
std::size_t obj_vertex_lines(std::string_view bytes);

// The number of face lines ("f" first) in OBJ bytes: OpenMesh's reader
// hands the importer one face per line, except a face of fewer than three
// distinct corners, which it leaves out without a word. Linear.
std::size_t obj_face_lines(std::string_view bytes);

}  // namespace kerfwork
