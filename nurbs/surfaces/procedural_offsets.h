#pragma once
// Procedural offset surfaces: the surface at a signed distance d along the
// unit normal (Su x Sv) of a base surface, computed exactly by callbacks
// rather than approximated. The result is a degree-1 skeleton over the
// base's distinct knots carrying procedural data (kind 38,
// surfaces/procedural_records.h) whose evaluate slot is the exact offset
// and whose box slot bounds it. The base is not owned: it must outlive the
// offset. Analytic bases may be offset exactly instead (planes, cylinders,
// cones, spheres, tori).
//
// Derivative outputs of nu_eval_srf_off follow the surface evaluator's
// triangle (surfaces/surface_eval.h): v order k = 0 .. nv outer, u order
// i = 0 .. min(nu, max(nu, nv) - k) inner; null entries are skipped.

#include "nurbs/core/surface.h"

struct nu_mmbox;
struct nu_prc_srf;

// The payload of an offset's procedural data.
struct nu_srf_off_data {
  double d;
  nu_surface* base;
};

// With analytic set and a plane, plane quadrilateral, cylinder, cone,
// sphere or torus base, that type's exact offset (null when its builder
// reports a failure; when it builds nothing the procedural offset follows).
// Otherwise the procedural offset of base by d. Null for a null base or one
// that is not three-dimensional.
nu_surface* nu_srf_prc_off(nu_surface* base, double d, int analytic);

// The offset point and derivatives up to (nu, nv) at (u, v) (clamped into
// the domain), taken on the base bi-span under the offset's bi-span holding
// (u, v). At a collapsed edge of the base the normal's limit comes from
// the mixed partial (Suv x Sv at a v pole, Su x Suv at a u pole). 1 exact
// values written; 0 for orders above 3, or when no normal can be formed
// (the skeleton's values are written instead). A surface without offset
// data evaluates its own bi-span (1).
int nu_eval_srf_off(double u, double v, int nu, int nv, nu_surface* srf, double** out);

// The box of the whole offset (flag 0) or of its current bi-span (flag 1):
// the base's box (or bi-span's Bezier net) grown by |d|, or the sampled box
// where the offset's domain does not follow the base's knots. 0 box
// written; 1 no offset data or a failing bi-span.
int nu_srf_box_off(nu_surface* srf, int flag, nu_mmbox* box);

// Frees the payload of offset data. 0.
int nu_db_prc_sf_off(nu_prc_srf* rec);
