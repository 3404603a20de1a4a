#pragma once
// Iso-parametric parameter lists of the kernel's face tessellator: one
// ascending list of u (direction 0) or v (direction 1) values per face,
// from the first to the last knot, laid out by the set-up's list type (0 by
// spacing, 1 by count, both arc-length spaced; 2 equal parameter steps; 3
// per knot span), with the set-up's forced values merged in. Creases
// (knot lines across which the surface is not tangent-continuous) and
// jumps of the parametrisation speed between spans become forced values
// of the set-up record and stay there for the next face. Lists come from
// the kernel's memory hooks (nu_al_dbl with their capacity) and are the
// caller's.

struct nu_surface;
struct nu_snode;
struct nu_tss_mesh;
struct nu_tss_obp;
struct nu_tss_setup;

// Builds the list of the direction into *list (length *n, room for *cap
// doubles). 0; 7 when a knot interval of the direction is not positive
// (no list). *n 0 (no list) for a type outside 0 to 3 or when arc-length
// spacing fails. Evaluations cost a few hundred surface points per list.
int nu_tss_iso_param_list(int direction, double** list, const nu_tss_obp* context,
                          nu_tss_setup* setup, int* n, int* cap);
// Fills list[0 .. n-1] with the direction's first knot, n - 2 values
// spaced by arc length averaged over 3 to 20 iso lines, and its last knot:
// n, or 0 when an evaluation fails or a line cannot be spaced.
int nu_tss_iso_arc_length_values(double* list, int n, const nu_tss_obp* context, int direction);
// Mean length of three iso lines running in the direction (at 1/6, 1/2
// and 5/6 of the other direction) measured as polylines; -1 when an
// evaluation fails.
double nu_tss_iso_avg_length(const nu_tss_obp* context, int direction);
// 1 when the surface is tangent-continuous across the knot line through
// the node in the direction (a multiplicity below the degree, or unit
// normals from both sides at the middle of the node's span in the other
// direction agreeing within NU_tol_parall); 0 for a crease or a failed
// evaluation.
int nu_tss_q_knot_line_g1(const nu_snode* node, int direction, nu_surface* srf);
// Merges forced value index of the direction into list (room for one more
// value needed): ignored when not inside the domain by more than
// NU_tol_knot or already in the list within NU_tol_knot; it replaces a
// forced value of the list closer than a tenth of that value's smaller
// gap; else it is added and the list sorted (*n + 1).
void nu_tss_insert_forced_iso(const nu_tss_setup* setup, nu_surface* srf, double* list,
                              int direction, int index, int* n);
// 1 when some value lies within NU_tol_knot of x, else 0.
int nu_tss_q_value_in_list(int n, const double* values, double x);
// 0 when x lies on an inner knot line that is not tangent-continuous,
// else 1.
int nu_tss_q_iso_may_move(int direction, nu_surface* srf, double x);
// Moves each interior, not forced value of the list that lies within one
// per cent of its gap from the nearest polygon vertex of the mesh
// (nu_tss_mesh_get_near_knot) a quarter gap away from it, unless it lies
// on a crease. The number of values moved.
int nu_tss_iso_list_off_verts(int direction, double* list, int n, const nu_tss_setup* setup,
                              nu_surface* srf, const nu_tss_mesh* mesh);
