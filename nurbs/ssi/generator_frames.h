#pragma once
// Frames of the closed-form analytic pairs: a right-handed frame completed
// from one direction, changes between world and frame coordinates, and the
// apex of a cone description.

struct nu_pro_cne;

// Z = unit(d) and X, Y completing it to a right-handed frame (X x Y = Z),
// as nu_V_basis_3d makes them. 0 when d cannot be normalised.
int nu_gen_frame(const double* d, double* Z, double* X, double* Y);
// Frame coordinates of the world point P in the frame (O, X, Y, Z).
void nu_gen_world_to_frame(const double* O, const double* X, const double* Y, const double* Z, const double* P,
                           double* f);
// The world point O + f.x X + f.y Y + f.z Z, and the world direction
// without O.
void nu_gen_frame_to_world(const double* O, const double* X, const double* Y, const double* Z, const double* f,
                           double* P);
void nu_gen_frame_to_world_dir(const double* X, const double* Y, const double* Z, const double* f, double* d);
// The apex of the cone description: C2 + (r2 h / (r1 - r2)) axis.
void nu_gen_cone_apex(const nu_pro_cne* cne, double* apex);
