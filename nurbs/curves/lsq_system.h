#pragma once
// Constrained linear least squares over control points: the per-object
// variable records (mvs), the system over one or more splines and surfaces
// (mvls), the states of its raw variables (free, fixed, tied, symbolic) and
// the operations that set them. The equations, the solve and the system's
// destruction are in curves/lsq_equations.h.
//
// Raw variables: object k's control point with multi-index mx (u first) has
// the linear index L(mx) = (..(mx_0 ncp_1 + mx_1) ncp_2 ..); its raw index is
// first_raw[k] + L(mx) dim_k + c for coordinate c in the coordinate model
// (model 0), first_raw[k] + L(mx) in the point model (model 1, one variable
// per control point with vdim reals). An mxi is an mx followed by c.
//
// States before numbering: -2 free, -1 fixed (its value is a constant),
// k >= 0 tied to the lower raw variable k, -3 - s symbolic variable s. After
// numbering a free variable holds its unknown index, a tied one its
// target's state. Operations on variables trust their indices (the mx
// inside the object's counts, the object index below nob). Not thread-safe
// per system; systems share nothing here.

#include "nurbs/core/object.h"

struct nu_lseq;
struct nu_spline;
struct nu_surface;

struct nu_mvs {
  int npar;
  int dim;
  int rat;
  int* deg;
  int* nspan;
  int* ncp;
  int* per;
  double** Pw;  // one pointer per control point, last parameter fastest
  double** kn;  // per parameter; index 0 is the domain start, valid 1 - deg .. nspan + deg - 1
  nu_ob* ob;    // the object described, null for a free-standing record
  double* own;  // a free-standing record's control points (dim reals each)
};

struct nu_mvls {
  int model;
  int nob;
  int nsym;
  int dim;
  int vdim;
  int nraw;
  int nunk;
  int* map;
  nu_mvs** mvs;
  int* nraw_of;
  int* first_raw;
  nu_lseq* lseq;
  int* owned;  // per object: 1 when the system built the mvs
};

// A new system over count objects (splines or surfaces), every variable
// free. Null with *status 3 for count < 1 or a model other than 0 and 1,
// 1 for an object of another class, 2 for objects of different dimensions
// in the point model (all checked before anything is allocated); otherwise
// the status of nu_mvls_init. Cost O(control points).
nu_mvls* nu_mvls_obs(nu_ob** obs, int count, int model, int* status);
// nu_mvls_obs over one object; statuses above 1 are reported as 2.
nu_mvls* nu_mvls_ob(nu_ob* ob, int model, int* status);
// As nu_mvls_obs; label 1 marks an object, label 2 a ready mvs the caller
// owns (never freed by the system). Another label: null, status 1.
nu_mvls* nu_mvls_labeled_obs(void** items, const int* labels, int count, int model, int* status);
// Recomputes nsym = 0, dim, vdim, the per-object raw counts and firsts and
// sets every state free; status 1 when the state array cannot be allocated.
void nu_mvls_init(nu_mvls* ls, int* status);
int nu_mvls_model(const nu_mvls* ls);
int nu_mvls_dim(const nu_mvls* ls, int k);
// The object k, null when k is not below nob.
nu_ob* nu_mvls_aob(const nu_mvls* ls, int k);
// The highest index whose object is ob, -1 when none.
int nu_mvls_aob_index(const nu_mvls* ls, const nu_ob* ob);
// Raw index of the control point's first coordinate, of one coordinate, and
// L(mx). *status 0.
int nu_mvls_rx_of_mx(const nu_mvls* ls, int k, const int* mx, int* status);
int nu_mvls_rx_of_mxi(const nu_mvls* ls, int k, const int* mxi, int* status);
int nu_mvls_Pwx_of_mx(const nu_mvls* ls, int k, const int* mx, int* status);

// Number of control points (1 for npar 0), and the pointer of one.
int nu_mvs_num_Pw(const nu_mvs* mvs);
double* nu_mvs_Pw(const nu_mvs* mvs, const int* mx);
// Odometer step over the directions whose mask entry is set (null mask:
// all), last direction fastest: 1 while a next index exists, 0 after
// wrapping to all zeros.
int nu_mx_face_it(int n, const int* counts, int* mx, const int* mask);

// Fill a zeroed record from a spline or a surface: knot copies, pointers
// into the object's nodes. *status 1 on an allocation failure (the partial
// record is still cleaned by nu_mvs_clean).
void nu_mvs_of_bs(nu_mvs* mvs, nu_spline* bs, int* status);
void nu_mvs_of_srf(nu_mvs* mvs, nu_surface* srf, int* status);
// A new free-standing record with clamped uniform knots on [0, nspan] per
// parameter and uncleared control points; null with *status 1 when memory
// runs out.
nu_mvs* nu_mvs_of_npar_spline(int npar, const int* deg, const int* nspan, int dim, int* status);
// Copies knots and control points into *dst, making a free-standing record
// there when it is null; null (nothing copied) when npar, dim, a degree or a
// span count differ.
nu_mvs* nu_mvs_copy(const nu_mvs* src, nu_mvs** dst);
// A free-standing record becomes the identity map of its parameters
// (Greville abscissae in coordinate d for direction d < min(npar, dim)).
void nu_set_mvs_ident(nu_mvs* mvs);
// The span s of t (kn[s] <= t < kn[s + 1], never an empty span) in one
// parameter's knots; side < 0 searches from the left of t. Periodic knots
// shift t by whole periods first.
int nu_mvs_find_span(const double* kn, int nspan, int per, double t, int side);
// out (dim reals) <- the partial derivative of the given signed orders of a
// non-rational record at t (npar reals); weights are not used. *status 0.
void nu_mvls_eval_mvs(const nu_mvs* mvs, const double* t, const int* orders, double* out, int* status);
// out <- Σ dir_i ∂P/∂t_i.
void nu_mvs_eval_D1_dir(const nu_mvs* mvs, const double* t, const double* dir, double* out);
// The control points of parameter p that weigh most in the |order|-th
// derivative at t: out = {first, strongest, last}. *status -2 for p not
// below npar or count < 1, -1 when none is left, 1 when fewer than count
// remain, else 0.
void nu_mvs_cv_rank(const nu_mvs* mvs, double t, int order, int count, int* out, int p, int* status);
// Frees the arrays (the control points only of a free-standing record) and
// zeroes npar, dim, rat and ob. nu_mvs_db also frees the record and clears
// the pointer.
void nu_mvs_clean(nu_mvs* mvs, int* status);
void nu_mvs_db(nu_mvs** mvs, int* status);

// Variable states (object k; *status 0 unless said).
void nu_mvls_con_mvs(nu_mvls* ls, int k, int* status);
void nu_mvls_con_mx(nu_mvls* ls, int k, const int* mx, int* status);
void nu_mvls_con_mxi(nu_mvls* ls, int k, const int* mxi, int* status);
void nu_mvls_var_mx(nu_mvls* ls, int k, const int* mx, int* status);
// Frees the control points nu_mvs_cv_rank reports for parameter 0; returns
// how many, 0 when the rank search fails.
int nu_mvls_var_bs_t(nu_mvls* ls, int k, int order, double t, int count, int* status);
// The first a and last b control points of a spline fixed (all when
// a + b >= ncp).
void nu_mvls_con_bs_bnd(nu_mvls* ls, int k, int a, int b, int* status);
// Surface bands fixed: depth a at v-min, b at u-max, c at v-max, d at u-min;
// everything when a + c >= ncp_v or b + d >= ncp_u. The plain form uses 1s.
void nu_mvls_con_srf_bnd_1(nu_mvls* ls, int k, int a, int b, int c, int d, int* status);
void nu_mvls_con_srf_bnd(nu_mvls* ls, int k, int* status);
// For every direction i the first and last depth[i] layers fixed; unused
// is not read.
void nu_mvls_con_bnd(nu_mvls* ls, int k, const int* depth, void* unused, int* status);
// Ties two raw variables. *status 0, or a refusal with nothing changed: -1
// lower free and upper tied, -2 both fixed, -3 lower fixed and upper tied or
// symbolic, -5 lower tied or symbolic and upper fixed, -6 both tied or
// symbolic.
void nu_mvls_eq_mxi(nu_mvls* ls, int k, const int* mxi, int k2, const int* mxi2, int* status);
// Every control point of a face (index 0 in direction dir for side <= 0,
// ncp - 1 otherwise) tied to the face's first point.
void nu_mvls_eq_face(nu_mvls* ls, int k, int dir, int side, int* status);
// The first a layers in direction dir tied to the last a; *status 1 and
// nothing done when a exceeds the degree. nu_mvls_eq_per uses a = deg.
void nu_mvls_eq_wrap_bnd(nu_mvls* ls, int k, int dir, int a, int* status);
void nu_mvls_eq_per(nu_mvls* ls, int k, int dir, int* status);
// Closedness, periodicity and poles of a surface as ties; *status 1 when
// the object is not a surface.
void nu_mvls_eq_srf_form_pole(nu_mvls* ls, int k, int* status);
// Marks the control point's coordinates (one variable in the point model),
// or one raw variable, as new symbolic variables.
void nu_mvls_sym_mx(nu_mvls* ls, int k, const int* mx, int* status);
void nu_mvls_sym_mxi(nu_mvls* ls, int k, const int* mxi, int* status);

// Numbers the variables in increasing raw order (free ones get 0, 1, ...;
// tied ones take their target's state); returns nunk; *status 1 when a tie
// points at a higher index. Part of nu_mvls_fix.
int nu_mvls_number(nu_mvls* ls, int* status);
// The value of raw variable r: vdim reals (the coordinate or the point).
double* nu_mvls_raw_value(const nu_mvls* ls, int r);
// The object of raw variable r.
int nu_mvls_raw_object(const nu_mvls* ls, int r);
