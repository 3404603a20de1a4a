#pragma once
// Local direction tests at a point where a tedge of one shell meets a face
// of the other: which ends of the intersection branch through the point
// start there and run into the tedge's own face (face A), and the small
// predicates they rest on. Face B is the face met; n_A, n_B the faces'
// effective unit normals at the point; d = unit(n_B x n_A) the branch
// direction. A tedge's traversal tangent is the first derivative of its
// 3-D edge (its own, else its twin's), negated when its face's flipnorm
// differs from its revedge (its reversal flag).
//
// Piece classes read from the point's first face record: class in is the
// incoming tedge's side_b (side_a when its reversal flag is set), class
// out the outgoing tedge's side_a (side_b when set): 1, 2 in front of B,
// -1, -2 behind, 3 on B's surface, 4 along a boundary tedge of B, 0 not
// determined. Failures go to nu_error with kind 904, severity 2 (the
// status holds what the hook stores). Nothing is allocated; nothing keeps
// state, except that nu_e_wrt_f toggles face B's flipnorm and negates the
// caller's n_B for one repeated between test and restores both.

struct nu_face;
struct nu_ob;
struct nu_snode;
struct nu_tedge;
struct nu_tefxdp;

// One end of an intersection branch at the point. sign 0: no end; else a
// branch starts there and runs into face A. with_te 1: the tedge under
// test belongs to the face/face record made for the end. on_code 0, or
// +1 / -1 for ends accepted by a between test across a tedge.
struct nu_ffx_end {
  int sign;
  int with_te;
  int on_code;
};

// 2 for a null object; -1 when t <= start + NU_tol_knot of its domain
// (tested first), 1 when t >= end - NU_tol_knot, else 0.
int nu_at_V_edge(double t, nu_ob* crv);
// nu_at_V_edge on the tedge's 3-D edge (own or twin's), else its pedge; 2
// for a null tedge or one without curves.
int nu_at_V_tedge(double t, nu_tedge* te);

// 0 with dir = unit(a x b); otherwise dir zeroed and 1 (a, b parallel,
// same sense), -1 (parallel, opposite) or 2 (a or b negligible).
int nu_set_dir_ffx(const double* a, const double* b, double* dir);

// The unit (du, dv) with du Su + dv Sv along dir (negated when negate is
// set): 0; 1 when dir has no component in the tangent plane; 2 when both
// partials are degenerate. Where Su and Sv are parallel the answer is an
// axis direction (+-1, 0) (Su usable) or (0, +-1). *status is set to 0.
int nu_set_pdir_ffx(int negate, const double* dir, const double* Su, const double* Sv, double* duv, int* status);

// +1 when V runs along the tedge's traversal tangent at t (V . tangent >
// 0), else -1; 0 with routine 6858, step 1 reported when the tedge has no
// face or no 3-D edge.
int nu_e_on_e_dir(const double* V, double t, nu_tedge* te, int* status);

// The transversal test: the surfaces cross at the point (one branch along
// d). side 0 for tedges of the first shell, 1 of the second (1 counts a
// tie of the between tests as between). te_in / p_in the incoming tedge and
// its point record, te_out / p_out the outgoing ones (the same tedge and
// record inside an edge). Fills E+ and E- by the table of the decision
// (front/back crossings give one end, touches at a vertex two, pieces on
// or along B ends accepted by the between tests); 0 decided, 1 failure
// (routine 6866: step 1 the normals are parallel or null, 2 a degenerate
// turn at the vertex, 3, 5, 7, 8 the turn could not be evaluated, 10 a
// class outside -2 .. 4, 13 / 14 the incoming / outgoing tedge has no 3-D
// edge; a failed between test leaves its own report).
int nu_e_wrt_f(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out, const double* nA,
               const double* nB, nu_ffx_end* Eplus, nu_ffx_end* Eminus, int* status);

// The tangent test with one contact direction D: the surfaces touch at
// the point and side codes s_a, s_b (+2 / -2, the sides of B's surface
// across D) tell whether B crosses A (I = +1 for s_a < 0 < s_b, -1 for
// s_a > 0 > s_b) or only touches it. DA and DB are the second-order
// derivative tables of A's and B's surfaces at the point for the tangent
// between tests. Fills E+ and E- (signs +-1 relative to D); failures go
// through *status with routine 6869: step 1 a class combination outside
// the decision, 2 the turn failed, 3 a between test failed, 4 the sense
// along a tedge could not be had.
void nu_e_wrt_f_tan1(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out,
                     const double* D, int s_a, int s_b, const double* nA, const double* nB, nu_snode* DA,
                     nu_snode* DB, nu_ffx_end* Eplus, nu_ffx_end* Eminus, int* status);

// The tangent test with two crossing branches D1 and D2 at a tangent
// point: R1 (slots a, b: R1[0], R1[1]) for D1 and R2 for D2, each slot an
// end record, signs relative to the branch's direction. Routine 6870 with
// the steps of nu_e_wrt_f_tan1.
void nu_e_wrt_f_tan2(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out,
                     const double* D1, const double* D2, const double* nA, const double* nB, nu_snode* DA,
                     nu_snode* DB, nu_ffx_end* R1, nu_ffx_end* R2, int* status);
