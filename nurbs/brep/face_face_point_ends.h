#pragma once
// The shared steps of turning tedge/face points (core/tedge_face_records.h)
// into face/face points (core/face_face_records.h): the state of one
// conversion, the faces along an edge that are examined, the look-up of a
// point's hit on a face, face evaluation, vertex ids from the caller's
// counter and the building of one face/face point from the two shells'
// parts. Used by the conversion driver (tedge_face_to_face_face.h) and its
// handlers of points on the other shell's boundaries
// (boundary_face_face_points.h); nothing here is exported beyond them.

#include "nurbs/core/face_face_records.h"
#include "nurbs/core/tedge_face_records.h"
#include "nurbs/surfaces/node_access.h"

#include <vector>

struct nu_face;
struct nu_tedge;

// One conversion: the two data sets (of shell A, of shell B), the vertex-id
// counter, the face/face head and the both-sides flag.
struct nu__tef_ff_call {
  nu_tefxdh* data[2];
  int* counter;
  nu_ffxdh* head;
  int both;
};

// A face along an edge as a handler examines it: the tedge bounding it
// there and the point's (u, v) on it.
struct nu__tef_side {
  nu_tedge* te;
  const double* uv;
};

// One shell's part of a face/face point: its face and (u, v) there, the
// partials at (u, v), the boundary tedge and its parameter (te null: none),
// on_code and vertex id.
struct nu__ff_part {
  nu_face* face = nullptr;
  const double* uv = nullptr;
  double Su[3] = {}, Sv[3] = {};
  nu_tedge* te = nullptr;
  double t = 0;
  int on = 0;
  int vid = 0;
};

// Whether the tedge holds its 3-D edge itself.
bool nu__te_holds(const nu_tedge* te);
// The point's (u, v) on the face of te (te or its twin holds the point's
// entry), and on the face across te.
const double* nu__uv_own(const nu_tedge* te, const nu_tefxdp* p);
const double* nu__uv_across(const nu_tedge* te, const nu_tefxdp* p);
// The hit's tangency code against te's face.
int nu__hit_tan(const nu_tedge* te, const nu_tefxd* hit);

// The faces examined along the edge of te (which holds it): te's own face,
// then the face across when te has a twin and both is set or the twin lies
// in te's own face (a seam).
std::vector<nu__tef_side> nu__tef_sides(nu_tedge* te, const nu_tefxdp* p, int both);

// Makes the point's hit on face (its uv compared with uv on that face's
// surface, nu_tefxd_find) the point's first; false when there is none.
bool nu__hit_first(nu_tefxdp* p, nu_face* face, const double* uv);

// Point, partials and oriented unit normal of the face at uv into the part
// (face and uv set too) and N; false when the evaluation fails.
bool nu__ff_eval(nu_face* face, const double* uv, nu__ff_part& part, double* N);

// A new vertex id: the counter plus one, stored back.
int nu__new_vid(int* counter);
// The id of a point inside an edge: its vid, else a new one stored in it.
int nu__point_vid(nu_tefxdp* p, int* counter);

// Builds the face/face point of the parts a (shell A) and b (shell B) and
// adds it for (a.face, b.face): duv from dir on each face
// (nu_set_ssx_pdir), rev_a a's flipnorm and rev_b the negation of b's,
// each inverted when its part's on is -1. A failing direction sets
// *status, adds nothing and returns false.
bool nu__ff_put(const double* P, const double* dir, int kind, int ptype, const nu__ff_part& a, const nu__ff_part& b,
                nu_ffxdh* head, int* status);

// The unit traversal tangent of te at t (its edge's derivative, negated
// when te's face's flipnorm differs from its revedge), normalised at
// NU_tol_mach; false when it is zero or cannot be had.
bool nu__te_unit_tangent(nu_tedge* te, double t, double* U);

// The branch directions where faces A and B touch at uvA / uvB: the
// second-order tables of both faces, the count n of nu_dir_xsrf_tan (2
// only when the branches are distinct: |nA . (G x H)| >= NU_tol_ortho,
// else 1) and D1, D2 (its G and H, exchanged when the faces' flipnorms
// differ).
struct nu__ff_contact {
  nu_spts2 tA{}, tB{};
  nu_snode* SA = nullptr;
  nu_snode* SB = nullptr;
  double G[3] = {}, H[3] = {};
  const double* D1 = G;
  const double* D2 = H;
  int n = 0;
};
// False when a table cannot be had, or with *status set when the
// directions fail.
bool nu__ff_contact_dirs(nu_face* A, const double* uvA, const double* nA, nu_face* B, const double* uvB,
                         nu__ff_contact& k, int* status);
