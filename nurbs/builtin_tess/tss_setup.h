#pragma once
// The set-up record of the kernel's own tessellator: how the first mesh of a
// face is laid out, which subdivision criteria are on and with which values,
// the grid evaluator, face edges as curves, and the forced parameter lines.
// A plain record from the memory hooks (no kernel object); change it only
// through the setters, several of which store a derived form of the value.

#include <cstdio>

struct nu_surface;
struct nu_ob;

// Grid evaluator: (nu, u list, nv, v list, surface, rows) -> 0 or -1; rows
// holds nu arrays of nv pointers to three doubles receiving S(u_i, v_j).
using nu_tss_grid_eval_fn = int (*)(int nu, const double* u, int nv, const double* v,
                                    nu_surface* srf, double*** rows);

struct nu_tss_setup {
  int output_type;
  int imesh_type;
  int num_equi_tri;
  double len_equi_edge;
  int utype;
  int unum;
  double udist;
  int vtype;
  int vnum;
  double vdist;
  int use_ftol;
  double ftol;
  int use_chord_height_ratio;
  double chord_height_ratio;
  int use_min_edge_length;
  double min_edge_length;
  int use_max_edge_length;
  double max_edge_length;  // the square of the user's length
  int use_max_num_poly;
  int max_num_poly;
  int use_max_subd_level;
  int max_subd_level;
  int use_min_screen_size;
  double dx, dy;
  void* trans_ws_to_screen;
  int use_max_uv_size;
  double max_u_size, max_v_size;
  int use_min_uv_size;
  double min_u_size, min_v_size;
  int use_norm_dev;
  double norm_dev;  // cosine of the largest angle
  int use_triangle_edge_swapping;
  int use_grid_evaluator;
  nu_tss_grid_eval_fn grid_eval;
  int use_fsrf_edge_as_crv;
  int ttype, tnum;
  double tdist;
  int use_fsrf_edge_ftol;
  double fsrf_edge_ftol;
  int use_trim_edge_smooth;
  double trim_edge_smooth;  // 0.5 - 0.49 s of the user's s in 0 .. 1
  int use_nurbs_edge_smooth;
  double nurbs_edge_smooth;
  int use_nupp;
  int num_forced_u_isos;
  double* u_isos;
  int num_forced_v_isos;
  double* v_isos;
  void* screen_check;
  void* vertexCallBack;
  void* pInst;
};

// A new record with the defaults (a fresh allocation at every call).
nu_tss_setup* nu_tss_fetch_setup();
// Frees the forced lines and the record; clears *setup.
void nu_tss_return_setup(nu_tss_setup** setup);

int nu_tss_setup_output_type(nu_tss_setup* s, int type);
nu_tss_setup* nu_tss_setup_ini_mesh_equil(nu_tss_setup* s, int count, double length);
// Type 0 stores the spacing, any other type the count.
nu_tss_setup* nu_tss_setup_ini_mesh_isoparam(nu_tss_setup* s, int utype, int unum, double udist,
                                             int vtype, int vnum, double vdist);

// The four standard grid evaluators (codes 1 to 4 of the set-up file,
// nurbs/builtin_tess/tss_grid_eval.h), registered when the library is
// loaded; without a registration their setters switch the grid evaluation
// on without an evaluator.
nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso(nu_tss_setup* s);
nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso_u(nu_tss_setup* s);
nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso_v(nu_tss_setup* s);
nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_fdiff(nu_tss_setup* s);
nu_tss_setup* nu_tss_setup_subd_crit_grid_eval(nu_tss_setup* s, nu_tss_grid_eval_fn fn);
// Registers the standard evaluators of codes 1 to 4 (null entries unknown).
void nu__tss_register_grid_evaluators(const nu_tss_grid_eval_fn evaluators[4]);
// The file code of an evaluator: 1 to 4, or 999 for any other.
int nu__tss_grid_eval_code(nu_tss_grid_eval_fn fn);

nu_tss_setup* nu_tss_setup_subd_crit_ftol(nu_tss_setup* s, double ftol);
nu_tss_setup* nu_tss_setup_subd_crit_chord_height_ratio(nu_tss_setup* s, double ratio);
nu_tss_setup* nu_tss_setup_subd_crit_min_edge_length(nu_tss_setup* s, double length);
// Stores the square of the length.
nu_tss_setup* nu_tss_setup_subd_crit_max_edge_length(nu_tss_setup* s, double length);
nu_tss_setup* nu_tss_setup_subd_crit_max_num_poly(nu_tss_setup* s, int count);
nu_tss_setup* nu_tss_setup_subd_crit_max_subd_level(nu_tss_setup* s, int level);
nu_tss_setup* nu_tss_setup_subd_crit_min_screen_size(nu_tss_setup* s, double dx, double dy,
                                                     void* transform);
nu_tss_setup* nu_tss_setup_subd_crit_max_uv_size(nu_tss_setup* s, double du, double dv);
nu_tss_setup* nu_tss_setup_subd_crit_min_uv_size(nu_tss_setup* s, double du, double dv);
// Stores the cosine of the angle (radians).
nu_tss_setup* nu_tss_setup_subd_crit_norm_dev(nu_tss_setup* s, double angle);
// Clamp s to 0 .. 1 and store 0.5 (1 - s) + 0.01 s.
nu_tss_setup* nu_tss_setup_subd_crit_nurbs_edge_smooth(nu_tss_setup* s, double smooth);
nu_tss_setup* nu_tss_setup_subd_crit_trim_edge_smooth(nu_tss_setup* s, double smooth);
// Chordal deviation r relative to the object's size (a surface; faces join
// with the face records): nothing for a box diagonal below NU_tol_dist.
nu_tss_setup* nu_tss_setup_subd_crit_rtol(nu_tss_setup* s, nu_ob* object, double r);
nu_tss_setup* nu_tss_setup_subd_crit_fsrf_edge_as_crv(nu_tss_setup* s, int ttype, int tnum,
                                                      double tdist, int use_ftol, double ftol,
                                                      int smooth, double value);
int nu_tss_setup_subd_crit_use_nupp(nu_tss_setup* s, int value);
nu_tss_setup* nu_tss_setup_triangle_edge_swapping(nu_tss_setup* s);
// Clears the criteria flags and the two callback pointers (see the record).
nu_tss_setup* nu_tss_setup_zero_flags(nu_tss_setup* s);
// Forced parameter lines: the first call stores the values as given; later
// calls merge in the values farther than NU_tol_knot from every stored one
// and sort. Only for an iso-parametric first mesh; n < 1 does nothing.
void nu_tss_setup_forced_u_isos(nu_tss_setup* s, int n, const double* values);
void nu_tss_setup_forced_v_isos(nu_tss_setup* s, int n, const double* values);

// The set-up as text, one setting a line, then a raw dump: 0, or -1 for a
// null file or record.
int nu_tss_write_setup(std::FILE* file, const nu_tss_setup* s);
// Reads a set-up written so (the dump is not read): 0, or -1 with a message
// on standard error; the record changes only on success.
int nu_tss_read_setup(std::FILE* file, nu_tss_setup* s);
