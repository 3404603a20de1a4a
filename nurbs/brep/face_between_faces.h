#pragma once
// Whether a face F lies between two faces fe and ft at a point of an edge:
// the tests that decide which way an intersection branch running along a
// tedge turns. fe is the face met, ft the tedge's own face, F the face
// across the tedge (its twin's face, null for an open edge); T is the unit
// direction of the branch at the point. First-order tests compare F's
// tangent plane with the normals of fe and ft; where F is tangent to one of
// them (within NU_tol_machsqrt) the normal curvatures across T decide
// (differences within NU_tol_dist are ties, which `flag` counts as between).
//
// Normal curvatures are those of the faces' surfaces across a direction
// (along the effective normal x the direction), signed by each face's
// flipnorm. Every test answers 1 (between) or 0, and 1 at once for a null F
// without evaluating anything. A failure is reported to the error hook as
// (routine code, step, 904, 2, status) and answers 0:
//   nu_f_betw_fe_ft      6877: 1 F cannot be evaluated, 2 a curvature fails,
//                              3 a tie at a pole of a face's surface;
//   nu_f_betw_fe_ft_ovl  6878: 1 and 2 as above;
//   nu_f_betw_fe_ft_tan  6879: 1 and 2 as above, 3 a direction cannot be
//                              mapped to a parameter plane.
// The uv arguments are the point's parameters on each face (two doubles);
// T and the normals must be given. A missing fe, ft, uv or table that a
// test needs counts as a failed curvature (step 2), a missing uv_F as an F
// that cannot be evaluated.
// A few surface evaluations with second derivatives; nothing is allocated.

struct nu_face;
struct nu_snode;

// Ne and Nt: the effective unit normals of fe and ft at the point.
int nu_f_betw_fe_ft(int flag, const double* T, const double* Ne, const double* Nt, nu_face* fe, nu_face* ft,
                    nu_face* F, const double* uv_e, const double* uv_t, const double* uv_F, int* status);

// fe and ft overlap at the point (one tangent plane): only fe's normal Ne
// counts.
int nu_f_betw_fe_ft_ovl(int flag, const double* T, const double* Ne, nu_face* fe, nu_face* ft, nu_face* F,
                        const double* uv_e, const double* uv_t, const double* uv_F, int* status);

// fe and ft are tangent at the point: Ne and Nt as the caller passes them;
// De and Dt are derivative tables of order 2 of fe's and ft's surfaces at
// the point (linked by nu_set_sp2 and filled by nu_eval_face_2n). fe's
// curvature is taken along T x Ne, ft's along Nt x T.
int nu_f_betw_fe_ft_tan(int flag, const double* T, const double* Ne, const double* Nt, nu_face* fe, nu_face* ft,
                        nu_face* F, nu_snode* De, nu_snode* Dt, const double* uv_F, int* status);
