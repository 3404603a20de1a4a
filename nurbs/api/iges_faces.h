#pragma once
// The IGES entities that trim surfaces and assemble solids: boundaries
// (141) and curves on surfaces (142) become kernel boundaries, bounded and
// trimmed surfaces (143, 144) and B-rep faces (510) become faces, shells
// (514) and manifold solids (186) become shells; vertex lists (502), edge
// lists (504) and loops (508) fill their directory entries for the faces
// that use them.
//
// Each takes the record's parameters positioned after the type and fills
// *out (cleared first; nothing for 502, 504, 508). Counts read from the
// record are refused (-2) when not positive (not negative where none is
// allowed) or beyond what the record can hold; an index into a vertex or
// edge list outside it gives that edge nothing. A referenced entity is
// converted when first needed. A trimming or loop reference that gives no
// boundary fails the entity rather than leaving it untrimmed. Messages go
// to the reader's log.

#include "nurbs/api/iges_structure.h"

// 141: a boundary on the referenced surface (or on a bounded plane's), its
// parameter-space curves read in the surface entity's own parameters as a
// 142's are; -2 no boundary built.
int nu__iges_boundary_entity(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 142: a boundary; -2 surface pointer unresolved, -3 no surface, -4 neither
// curve is a curve, -5 no boundary built.
int nu__iges_curve_on_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 143: a face; its outer boundary is the one that holds the others (a
// writer may list a hole first), the first when none does; -2 no surface,
// -3 a boundary reference gives no boundary, -4 no face built.
int nu__iges_bounded_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 144: a face; -2 no surface, -3 a boundary reference gives no boundary,
// -1 no face built.
int nu__iges_trimmed_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 186: the shell, normals flipped when its orientation flag is 0; -3 no
// shell (one that fails its check named with its rule and its failing
// face, and every face of it named in the log as left out).
int nu__iges_solid(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 502: the vertices into the entry.
int nu__iges_vertex_list(nu_iges_entry& entry, nu_iges_params& p);
// 504: one curve slot per edge into the entry: the edge's curve between
// its two vertices (the whole curve when they coincide), or null.
int nu__iges_edge_list(nu_iges_file& file, nu_iges_entry& entry, nu_iges_params& p);
// 508: the parameter-space and model-space loops into the entry, each edge
// curve a copy (an edge serves two loops).
int nu__iges_loop(nu_iges_file& file, nu_iges_entry& entry, nu_iges_params& p);
// 510: a face, a boundary from each loop; -2 no surface, -3 a loop gives
// no boundary, -4 no face built.
int nu__iges_face_entity(nu_iges_file& file, nu_iges_params& p, nu_ob** out);
// 514: one shell of the faces, each joined to the others along shared
// edges (a face that joins none stays, unjoined); -3 no face. A face that
// fails its check once joined is named in the log and in the shell's
// caveat.
int nu__iges_shell(nu_iges_file& file, nu_iges_params& p, nu_ob** out);

// What a failing check of a B-rep object says, level by level down to the
// first failing part ("2: The face has a bad boundary component; Boundary
// 0: 2: The boundary contains a bad tedge; Tedge 2: 32: ..."); the rule's
// message alone for other objects. Cost: one printing check.
std::string nu__iges_flaw(nu_ob* ob);
