#pragma once
// Direct offsets of a triangle mesh: the vertices themselves move, along the
// intersection of their offset face planes or along offset normals, or an
// offset surface is assembled from separate face, edge and vertex patches.
// Angles are in degrees. The sharpness tests use OpenMesh's dihedral angle
// (0 across a boundary edge).
//
// Nothing here is meant for untrusted topology beyond what a half-edge mesh
// can hold; degenerate faces are skipped where a plane or normal is needed.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// In `steps` equal steps of d / steps, every live vertex with more than two
// edges moves to the least-squares point of the planes of its faces moved by
// one step (faces whose normals lie within the cosine 0.9 of an already
// collected plane are left out); with fewer than three planes, at a sharp
// vertex (178°), or when that point lies farther than step * limit_factor, it
// moves along its offset normal instead (one step, or the limit). A vertex
// without usable planes stays. Requests face and vertex normals (left
// requested). With verbose, prints "offset mesh using face offsets by D in K
// step(s)." on standard output. The short form: one step, quiet, factor 2.
// Cost: O(steps * (V + F)).
void offset_mesh_faces(mesh_t& mesh, double distance, int steps, bool verbose, double limit_factor);
void offset_mesh_faces(mesh_t& mesh, double distance);

// In each step, splits the faces beside sharp edges (split_sharp_faces(angle,
// 0.1)) and moves every live vertex by one step along offset_normal(175°).
// Always prints "offset mesh in normal direction by D in K step(s)." on
// standard output.
void offset_mesh_normals(mesh_t& mesh, double distance, int steps, double sharp_angle);

// Inserts into every live face with an interior edge whose dihedral angle is at
// least `angle` a centre vertex at the mean of its corners, the corners
// opposite such edges weighted by `weight` and the others by 1, and splits the
// face in three there.
void split_sharp_faces(mesh_t& mesh, double sharp_angle, double weight);

// The stored vertex normal, or at a sharp vertex the unit sum of the vertex's
// edge directions (towards v) weighted by the sector angles at v on both sides
// of each edge.
mesh_t::Normal offset_normal(const mesh_t& mesh, mesh_t::VertexHandle v, double sharp_angle);

// Whether an edge at v with faces on both sides has a dihedral angle of
// magnitude above `angle`.
bool is_sharp_vertex(mesh_t::VertexHandle v, const mesh_t& mesh, double angle);

// A new mesh: a copy of every face, a strip of two triangles along every edge
// and a fan around every vertex, each vertex moved by d along its "offset
// normal" (the face normal, the edge's mean normal, the vertex normal). The
// source must be closed (nonclosed_error otherwise); its temporary properties
// "<vprop>", "<fprop>" and "<eprop>" are removed before returning. The result
// keeps its "offset normal" property.
mesh_ptr offset_patches(mesh_t& source, double distance);

// p += d * "offset normal" on every vertex; data_error when the mesh has no
// such property.
void move_along_offset_normals(mesh_t& mesh, double distance);

}  // namespace kerfwork
