#pragma once
// Procedural data of a spline: a record of callbacks, attached as
// sub-structure kind 23, through which the spline's exact geometry is
// computed instead of from its control points. The record owns its callback
// table; the payload belongs to the first record built (owner == itself),
// copies share it and never free it.

#include "nurbs/core/spline.h"

struct nu_mmbox;
struct nu_cap;
struct nu_prc_data;

using nu_prc_eval_fn = int (*)(double t, int nd, nu_spline* bs, double** out);
using nu_prc_copy_fn = int (*)(nu_spline* source, nu_spline* target, int flag);
using nu_prc_box_fn = int (*)(nu_spline* bs, int span, nu_mmbox* box);
using nu_prc_caps_fn = int (*)(nu_spline* bs, double a, double b, nu_cap* cap);
using nu_prc_prp_fn = int (*)(const double* P, nu_spline* bs, double a, double b, double* out,
                              int max);
using nu_prc_x_ipl_fn = int (*)(const double* P, const double* N, nu_spline* bs, double* out,
                                int max);
using nu_prc_destroy_fn = void (*)(nu_prc_data* rec);

// The callback table; a null entry makes the kernel use its fall-back.
struct nu_prc_fns {
  nu_prc_eval_fn eval_fn;  // point and derivatives up to nd; 0 on success
  nu_prc_copy_fn copy_fn;
  nu_prc_box_fn box_fn;
  nu_prc_caps_fn caps_fn;
  nu_prc_prp_fn prp_fn;
  nu_prc_x_ipl_fn x_ipl_fn;
  nu_prc_destroy_fn destroy_fn;  // frees the payload; owner record only
};

struct nu_prc_data {
  nu_spline* bs;
  double val;        // carried and copied, read by nothing in the kernel
  int ival;          // the same
  nu_prc_data* owner;  // the record owning payload
  void* payload;
  nu_prc_fns* fns;
};

// A new record (owner = itself when null) with a fresh table holding eval_fn
// and destroy_fn, every other entry null. Not attached: the caller attaches
// it as kind 23 with sizeof(nu_prc_data), mode 1.
nu_prc_data* nu_prc_bs_bld(nu_spline* bs, double val, int ival, nu_prc_data* owner, void* payload,
                           nu_prc_eval_fn eval_fn, nu_prc_destroy_fn destroy_fn);
// The spline's record, or null.
nu_prc_data* nu_get_bs_prc(nu_spline* bs);
// The eval_fn's result; 2 when the spline is not procedural (or has no
// eval_fn).
int nu_eval_bs_prc(double t, int nd, nu_spline* bs, double** out);
// 1 when the source is not procedural; the copy_fn's result when the table
// has one; else 0 after attaching to the target (replacing its kind-23
// data) a record sharing the payload, owned by the source record.
int nu_bs_copy_prc(nu_spline* source, nu_spline* target, int flag);
// Calls destroy_fn only when the record owns itself, frees the table and
// the record, clears *rec. 0.
int nu_bs_db_prc(nu_prc_data** rec);
