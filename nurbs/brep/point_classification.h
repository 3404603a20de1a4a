#pragma once
// Where a point lies with respect to a trimmed face or a shell: whether a
// parameter point (u, v) is inside the trimmed region of a face (active),
// a parameter point certainly inside it, the signed distance of a face
// point from the nearest trimming edge, and the face point (or shell point)
// nearest a 3-D point.
//
// Parameter-space activity casts the half-line from (u, v) towards larger
// v and counts its crossings with the pedges (nu_x_bnd_ray): the pedges
// must be monotone pieces (mono 1; nu_set_face_mono prepares them), and
// boundary and pcurve boxes are built on first use. Activity results are 1
// active, 0 not active and negative when the point lies on a pedge or a
// crossing could not be settled (callers that must decide count that as
// inside). Nothing here reports through the error hook except
// nu_act_pt_face (routine 4336, category 904, severity 2, with a status of
// its own). Not for concurrent use on one face (boxes and search hints of
// the curves and surfaces change).

struct nu_boundary;
struct nu_face;
struct nu_ob;
struct nu_shell;
struct nu_tedge;

// Activity of (u, v) with respect to the one loop whose tedge ring starts
// at te: with outer non-zero active inside the loop, with outer 0 outside
// it (a hole). A point outside the box of the loop's boundary (the first
// tedge's owner, bounds included) answers at once. *on (may be null) is
// set to 1 when the point lies on a pedge and is never cleared. 1, 0, or a
// negative value: -1 on a pedge or for a crossing that could not be
// settled; -1 for a null ring. O(tedges whose pedge box reaches the point).
int nu_q_uv_bnd(double u, double v, nu_tedge* te, int outer, int* on);

// Activity with respect to a boundary ring: the first boundary is the outer
// loop and every other one a hole, whatever their btype; boundaries whose
// box does not hold the point are skipped, and a negative or 0 answer
// stops the walk. *on (may be null) is cleared first and collects the on
// flags of every test made. A null ring gives 1.
int nu_bnd_active(double u, double v, nu_boundary* ring, int* on);

// nu_bnd_active on the face's boundaries; 0 (and *on cleared) for a null
// face.
int nu_q_f_uv_act(nu_face* face, double u, double v, int* on);

// A parameter point certainly inside the face: lines of constant u through
// the box of the first boundary (fractions 1/2, 1/4, 3/4, 1/8, ... of its
// width, pulled in by 0.98 for the first seven) are crossed with every
// boundary; the widest pair of consecutive crossings (first-second,
// third-fourth, ...) whose squared length is at least gap2 gives the point
// 0.48 of the way from one end to the other towards its upper end. Then
// lines of constant v the same way. 1 with (*u, *v), else 0 (*u, *v
// untouched). *on (may be null) is cleared first and set when a line met
// the boundary along a piece or at a touching point. A face without
// boundaries answers the middle of its surface's domain. O(lines x
// crossing work).
int nu_uv_f_act(nu_face* face, double* u, double* v, double gap2, int* on);

// The signed distance of the face point at uv from the nearest trimming
// edge within reach (tol + the edge's e_tol + the tedge's pe_tol +
// NU_tol_dist), positive inside. Edges on the far side of a seam of a
// closed surface are not taken. Outputs (each may be null): *code, -4 the
// surface could not be evaluated at uv; -3 / 3 / 4 no edge within reach and
// the point outside / inside / undecided; -2 / -1 outside beyond / within
// tol; 1 / 2 inside within / beyond tol. point (3 doubles), *te, *t (edge
// parameter) and *tp (pedge parameter) of the nearest edge point, written
// only when an edge was within reach. *dist: the distance when within
// [-tol, tol], else -1.0 or 1.0 (1.0, -1.0, 0.0 for codes 3, -3, 4).
// *warning: 0; 2 when the distance to some tedge could not be computed (a
// tedge of no known kind, a failed evaluation, reported through the error
// hook with routine 4336, or no edge point found within reach); 3 when the
// fallback activity test found the point on a pedge; 1 with code 4.
// Returns the code.
int nu_act_pt_face(nu_face* face, const double* uv, double tol, int* code, double* point, nu_tedge** te,
                   double* t, double* tp, double* dist, int* warning);

// The (u, v) of the point of the face nearest P: the surface's nearest
// point when it is active (or undecided) there, else the nearest point of
// the face's 3-D edges. 1 with uv, 0 on failure (no surface point, a point
// found on the boundary yet not active, no edge point).
int nu_cls_pt_face(nu_face* face, const double* P, double* uv);

// The point of the shell nearest P. The walk starts at *face when it
// belongs to the shell (else at the face whose surface box centre is
// nearest), tries each face once while its surface box lies within the best
// distance, and stops at once at a point nearer than NU_tol_dist. 1 with
// *face, uv, Q (3 doubles) and *dist; 0 when no face gave a point (*dist
// -1.0). face, uv, Q and dist may each be null except that face is read
// for the hint only when not null.
int nu_cls_pt_sh(nu_shell* shell, const double* P, nu_face** face, double* uv, double* Q, double* dist);

// The parameter of the point of a 3-D edge (a curve or a spline) within
// eps of P (eps raised to NU_tol_dist): the nearest interior point unless
// it is missing or strictly farther than the nearer span end. 1 with *t,
// else 0 (also for other kinds of object).
int nu__pt_on_edge_eps(nu_ob* edge, const double* P, double eps, double* t);
