#pragma once
// Face/face points where a tedge/face point lies on a boundary of the face
// met, so that both shells have a face boundary through it: at such a point
// an end exists only where the direction tests on shell A's tedges against
// face B and on shell B's tedges against face A agree (E+ of A with E- of
// B for kind 2, E- of A with E+ of B for kind -2: the B test measures its
// direction as n_A x n_B). Every record made here carries both boundary
// tedges; all point records involved get one vertex id and one 3-D point.
// Handlers of the conversion driver (tedge_face_to_face_face.h); a failing
// test leaves its status and ends the handler, records made before stay.

#include "nurbs/brep/face_face_point_ends.h"

// A crossing of two edge interiors: pA inside TA (shell A), its reciprocal
// pB inside TB (shell B), each tedge the holder of its edge.
void nu__tef_ff_edge_edge(nu__tef_ff_call& c, nu_tedge* TA, nu_tefxdp* pA, nu_tedge* TB, nu_tefxdp* pB,
                          int* status);

// A point p inside the edge of T (shell s: 0 A, 1 B) whose hits lie at a
// vertex of the other shell.
void nu__tef_ff_edge_vertex(nu__tef_ff_call& c, int s, nu_tedge* T, nu_tefxdp* p, int* status);

// A point pA at an end of TA (shell A) whose hits lie at a vertex of shell
// B; handled from shell A only.
void nu__tef_ff_vertex_vertex(nu__tef_ff_call& c, nu_tedge* TA, nu_tefxdp* pA, int* status);
