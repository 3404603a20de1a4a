#pragma once
// Object transforms: every control point of an object goes through a point
// function (which changes a 3-double point in place; 2-D points get a zero
// third coordinate meanwhile), and the object's box follows: moved by a box
// transformer, or marked stale when there is none. Weights, knots, degree,
// form and structure are not touched; homogeneous control points go through
// the point function divided by their weight. Missing objects are left alone.

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

using nu_tr_pt_fn = int (*)(double* point, void* data);

struct nu_tr_trn_data {
  int dim;
  const double* vector;
};
struct nu_tr_scl_data {
  int dim;
  const double* factors;  // one per axis
};
struct nu_tr_rot_data {
  int dim;
  double** matrix;  // homogeneous, (dim+1)×(dim+1)
};
struct nu_tr_pln_data {
  double point[3];
  double normal[3];  // unit
};

int nu_tr_pt_trn(double* point, void* data);
int nu_tr_pt_scl(double* point, void* data);
int nu_tr_pt_rot(double* point, void* data);  // a zero w keeps the undivided point
int nu_tr_pt_pln(double* point, void* data);
// fn on max, then on min; nothing for a missing box.
void nu_tr_mmbox(nu_mmbox* box, nu_tr_pt_fn fn, void* data);
// Moves a spline's control points; box_fn the box transformer (null: the box
// is marked stale).
void nu_tr_bs(nu_spline* bs, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
void nu_tr_bs_trn(nu_spline* bs, const double* vector);
void nu_tr_bs_scl(nu_spline* bs, const double* factors);
void nu_tr_bs_pln(nu_spline* bs, const double* q, const double* n);
struct nu_curve;
// A curve takes its box, moves every spline of its ring with the same
// arguments (each spline's box treated as the spline's own), then treats
// its own box likewise.
void nu_tr_crv(nu_curve* crv, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
void nu_tr_crv_scl(nu_curve* crv, const double* factors);
// Projection onto the plane (q, unit n); the boxes are left stale.
void nu_tr_crv_pln(nu_curve* crv, const double* q, const double* n);
// Moves a surface's (nu + mu) × (nv + mv) control points from node0.
void nu_tr_srf(nu_surface* srf, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
void nu_tr_srf_scl(nu_surface* srf, const double* factors);
// Homogeneous (dim + 1) × (dim + 1) matrix; the box is left stale.
void nu_tr_srf_rot(nu_surface* srf, double** matrix);
struct nu_boundary;
struct nu_face;
struct nu_shell;
// nu_tr_crv (nu_tr_bs for a spline) on the 3-D edge each tedge of the
// boundary holds itself (a twin's edge is moved with the twin's face).
void nu_tr_bnd(nu_boundary* bnd, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
// Every boundary, the surface, then the face's box.
void nu_tr_face(nu_face* face, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
// Every face, then the shell's box.
void nu_tr_sh(nu_shell* shell, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn);
// Translation of a shell by a 3-D vector, its boxes moved along.
void nu_tr_sh_trn(nu_shell* shell, const double* vector);
