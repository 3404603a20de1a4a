#pragma once
// The ".tt" text dumps of tessellations: curve records, face records (plain
// and compact), compact meshes and the boundary loops of a constrained
// triangulation, for looking at a tessellation outside the program.
//
// A file is a sequence of blocks "tesselation { type { "curve" | "surface" |
// "shell" } ... }" holding "crv_line_strip" primitives (x y z t per vertex)
// and "srf_triangles", "srf_tri_strip", "srf_tri_fan" and "srf_quad_strip"
// primitives (x y z nx ny nz u v per vertex, or x y z u v when the primitive
// says "normals { 0 }", as quad strips do); every number is written with
// "%f". A list of one face record makes a "surface" block, a longer list a
// "shell" block whose primitives carry "face_num" (the record's place in the
// list); a null record writes nothing. Loose triangles of a record make one
// "srf_triangles" primitive (none when the record has no triangles): first
// for FaceData, after the strips, fans and quad strips for CompactFaceData.
//
// The matrix forms multiply every point by the matrix and every normal by
// its normal matrix (then renormalise) unless identity is true. The FILE
// forms write nothing to a null stream; the path forms create or truncate
// the file ("wb" for curve and face dumps, "w" for the others) and give no
// file and no error when it cannot be opened. write_sorvik_tt_compact_mesh
// writes nothing for a mesh without normals or UVs; the boundary dump stops
// at a loop running past the index list and leaves out indices outside the
// point list. Each dump costs time linear in what it writes.

#include "tessellator/tessellation_records.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"

#include <cstdio>

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

void write_sorvik_tt_curve_tess(std::FILE* file, const CurveData& data);
void write_sorvik_tt_curve_tess(std::FILE* file, const CurveData& data, const zeLinear::AffineMatrix& matrix,
                                bool identity);
void write_sorvik_tt_curve_tess(const char* path, const CurveData& data);

void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const FaceData*>& faces);
void write_sorvik_tt_face_tess(std::FILE* file, const FaceData* face);
void write_sorvik_tt_face_tess(const char* path, const ze::vector<const FaceData*>& faces);
void write_sorvik_tt_face_tess(const char* path, const FaceData* face);
void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const CompactFaceData*>& faces,
                               const zeLinear::AffineMatrix& matrix, bool identity);
void write_sorvik_tt_face_tess(std::FILE* file, const ze::vector<const CompactFaceData*>& faces);
void write_sorvik_tt_face_tess(const char* path, const ze::vector<const CompactFaceData*>& faces);

void write_sorvik_tt_compact_mesh(const char* path, const zeGeom::CompactMesh& mesh);

void write_sorvik_tt_cdt_boundaries(const char* path, const ze::vector<zeLinear::Point2>& points,
                                    const ze::vector<int>& indices, const ze::vector<int>& loopSizes);

// Kept for callers that draw a curve tessellation while debugging; draws
// nothing.
void draw_sorvik_tt_curve_tess(const CurveData& data);

}  // namespace zeTess
