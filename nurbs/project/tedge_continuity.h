#pragma once
// The continuity flag gcon of a tedge and its twin across their shared 3-D
// edge: 0 the two faces meet with a crease (position only), 1 their normals
// are parallel or anti-parallel along the edge, -1 not known.

struct nu_tedge;
struct nu_surface;

// The stored gcon unless it is -1; otherwise it is computed from the two
// faces' normals at the edge's start, end and middle, stored in both twins
// and returned: -1 for a null tedge, no twin or its own twin, no 3-D edge
// on either side, a missing boundary, face or surface, or a failed
// evaluation. *status is set to 0 first and only changed by the point
// search on the surfaces. Reports nothing. Cost: a few surface evaluations
// and at most two point searches.
int nu_gcon_of_te(nu_tedge* te, int* status);

// Refines (u, v) on the surface toward the 3-D point P by tangent-plane
// steps clamped to the domain (at most 17): 1 when a step converged, 0 when
// the normal vanished, a step could not be solved or the last step did not
// converge.
int nu_srf_uv_toward(nu_surface* srf, const double* P, double* u, double* v);
