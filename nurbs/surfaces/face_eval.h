#pragma once
// Evaluation of faces: the face's surface, with the unit normal turned
// round when the face's flipnorm is set.

struct nu_face;
struct nu_snode;

// nu_eval_srf_1_n on the face's surface (P, Su, Sv may be null), N negated
// when flipnorm is set and the result is not negative; -1 for a null face.
int nu_eval_face_1_n(double u, double v, nu_face* face, double* P, double* Su, double* Sv, double* N);
// The same without partials.
int nu_eval_face_0_n(double u, double v, nu_face* face, double* P, double* N);
// nu_eval_srf_2_n at uv into the six entries of a derivative table of
// order 2 (P, Su, Suu along unext; Sv, Suv, Svv), N turned by flipnorm: 1
// when the evaluation succeeded, else 0 (also for a null face or table).
int nu_eval_face_2n(const double* uv, nu_face* face, nu_snode* table, double* N);
