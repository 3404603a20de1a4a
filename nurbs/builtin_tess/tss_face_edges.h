#pragma once
// Face edges as curves: every trimming edge of a face (or each open,
// non-singular side of a bare surface) is replaced in the face's mesh by a
// polyline fitted to the edge's 3-D curve, whose points become mesh
// vertices, so that two faces tessellated apart meet in the same points
// along an edge they share.

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_mesh.h"

#include <array>
#include <vector>

struct nu_tss_setup;

// A polyline along a curve: ascending parameters and the curve's points
// there, the curve's two ends first and last.
struct nu__tss_polyline {
  std::vector<double> t;
  std::vector<std::array<double, 3>> P;
};

// Runs the pass on the mesh of the context's object when the set-up's
// use_fsrf_edge_as_crv is on: the polyline's inner points split the edges
// on each handled curve, and every vertex of those edges moves to the
// polyline's point at its curve parameter. A curve that cannot be made
// into a polyline, or one with no polygon on it, is skipped. 0 when
// nothing is to be done or every curve was handled; -1 when the context
// has neither face nor surface. O(curves × (polyline points × edges)).
int nu_tss_face_edges_as_crvs(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh);

// The polyline of a curve object (dimension 2 or 3) laid out by the
// set-up's ttype and tnum and refined, span by span and at most ten
// halvings deep, until the curve keeps within tol of every chord and
// within smooth times its length. 0; -1 when a span cannot be split (the
// polyline is then abandoned) or the curve cannot be evaluated.
int nu__tss_crv_polyline(nu_ob* curve, const nu_tss_setup* setup, double tol, double smooth,
                         nu__tss_polyline* out);
