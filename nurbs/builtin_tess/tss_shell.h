#pragma once
// Shell tessellation of the kernel's own tessellator: every face of a
// shell is tessellated on its own, the face meshes are united into one
// mesh, the mesh vertices of all faces meeting at a shell vertex are
// merged into one, and along each pair of twin tedges the two chains of
// boundary edges are zipped (the longer edge split where the chains do not
// match, vertices within a tenth of an edge length merged), so that the
// boundary edges along shared face edges become twins.

#include "nurbs/builtin_tess/tss_mesh.h"

struct nu_shell;
struct nu_tss_setup;

// Tessellates and stitches the shell into *mesh (cleared first): 0 with
// the mesh; -1 when the shell has an isolated gap (an untwinned tedge
// between two twinned ones whose twins follow each other) and 1 when a
// face has its normal flipped, both without tessellating; the first
// non-zero code of nu_tss_face when a face fails (no mesh is left); the
// number of twin pairs left unstitched, with the united mesh, when the
// face meshes could not be matched along the shell's edges.
int nu_tss_shell(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** mesh);
// Unites and stitches the face meshes (one per face, in the shell's face
// order; consumed, slots set to null) and returns the united mesh.
// *unstitched (may be null) receives the number of twin tedge pairs left
// unstitched because their edge chains could not be matched.
nu_tss_mesh* nu_tss_shell_stitch(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** meshes, int count,
                                 int* unstitched);
// A new mesh holding the polygons, edges and vertices of the meshes in
// their order (flags: running indices), the inputs' pool blocks moved
// over, the inputs returned and their slots set to null. Null for count
// 0 or less. O(elements).
nu_tss_mesh* nu_tss_mesh_union(int count, nu_tss_mesh** meshes);
// Stitches separate face meshes (one per face, in the shell's face order)
// in place: along each tedge holding an edge curve whose twin lies in
// another face, each side's inner chain vertices are inserted into (or
// snapped onto) the other side's chain by their edge parameters, and the
// chain edges are twinned across the two meshes by equal parameter
// ranges; triangle meshes are triangulated again afterwards. The meshes
// stay separate (twins then join edges of two meshes whose vertex records
// differ). *stitched is set to the number of edge pairs twinned; returns
// the number of tedge pairs whose stitch failed.
int nu_tss_stitch_sh_meshes(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** meshes, int* stitched);
// The shell with each face tessellated by nu_tss_num_tri for about
// total / faces triangles (at least one each) or by
// nu_tss_ftol_chr_del3d_mined with the shell box diagonal D times the
// relative tolerance and spacing, then stitched: 0 with the mesh, else as
// nu_tss_shell (a failing face's code, no mesh).
int nu_tss_sh_num_ply(nu_shell* shell, nu_tss_setup* setup, int total, int output_type, nu_tss_mesh** mesh);
int nu_tss_sh_std_fit(nu_shell* shell, nu_tss_setup* setup, double chord_height_ratio, double relative_ftol,
                      double relative_spacing, int output_type, nu_tss_mesh** mesh);
