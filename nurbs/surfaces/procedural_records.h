#pragma once
// Procedural surface records: the evaluation callback and payload of a
// surface whose true geometry is computed rather than read from its control
// net, attached to the surface as sub-structure kind 38. The record owns its
// table; the payload belongs to the record that owns itself, copies share
// it and never free it.

#include "nurbs/core/surface.h"

struct nu_mmbox;
struct nu_cake;
struct nu_prc_srf;

// out holds (uorder + 1)(vorder + 1) pointers: out[i (vorder + 1) + j]
// receives the derivative i times in u and j times in v (dim doubles); null
// entries are skipped. 0 on success.
using nu_prc_srf_eval_fn = int (*)(double u, double v, int uorder, int vorder, nu_surface* srf,
                                   double** out);
using nu_prc_srf_iso_fn = nu_spline* (*)(nu_surface* srf, nu_spline* bs, int dir, double t);
using nu_prc_srf_copy_fn = int (*)(nu_surface* source, nu_surface* target, int flag);
using nu_prc_srf_box_fn = int (*)(nu_surface* srf, int flag, nu_mmbox* box);
using nu_prc_srf_cake_fn = int (*)(nu_surface* srf, nu_cake* cake);
using nu_prc_srf_destroy_fn = void (*)(nu_prc_srf** rec);

struct nu_prc_srf_fns {
  nu_prc_srf_iso_fn iso;         // 0
  nu_prc_srf_eval_fn eval;       // 1
  nu_prc_srf_copy_fn copy;       // 2
  void (*unused)();              // 3
  nu_prc_srf_box_fn box;         // 4
  nu_prc_srf_cake_fn cake;       // 5 local frame box
  nu_prc_srf_destroy_fn destroy; // 6 frees the payload; owner record only
};

struct nu_prc_srf {
  nu_surface* srf;
  double parameter;  // 0 in the kernel's own uses
  int kind;          // 1 in the kernel's own uses
  nu_prc_srf* owner;
  void* data;
  nu_prc_srf_fns* fns;
};

// 1 when kind-38 data are attached, else 0 (0 for null).
int nu_q_srf_prc(const nu_surface* srf);
// The surface's record or null.
nu_prc_srf* nu_get_srf_prc(nu_surface* srf);
// A new record (owner itself when null) with evaluate, box and destroy set,
// the other slots null. Not attached: attach as kind 38 with
// sizeof(nu_prc_srf), mode 1.
nu_prc_srf* nu_prc_srf_bld(nu_surface* srf, double parameter, int kind, nu_prc_srf* owner,
                           void* data, nu_prc_srf_eval_fn eval, nu_prc_srf_box_fn box,
                           nu_prc_srf_destroy_fn destroy);
// The evaluate slot's status; 0 without procedural data (or evaluate slot).
int nu_eval_srf_prc(double u, double v, int uorder, int vorder, nu_surface* srf, double** out);
// 1 when the source has no procedural data. Otherwise every datum attached
// to the target is destroyed; the copy slot's status when present, else 0
// after attaching to the target a record sharing the source's payload.
int nu_srf_copy_prc(nu_surface* source, nu_surface* target, int flag);
// Attaches to the target a record with rec's parameter, kind, owner and
// payload and a copy of its table (the copy slot is not called); returns it.
nu_prc_srf* nu__prc_srf_attach_copy(const nu_prc_srf* rec, nu_surface* target);
// Calls the destroy slot only when the record owns itself, frees table and
// record, clears *rec. 0.
int nu_srf_db_prc(nu_prc_srf** rec);
