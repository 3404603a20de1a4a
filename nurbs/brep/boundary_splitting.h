#pragma once
// Rebuilding a face's loops around a chain of new tedges that cuts it, and
// the reversed copy of the chain that forms the cut's other side. A chain
// is a boundary record in no face's ring (its owner the face being cut)
// whose tedge ring runs along the cutting curve; btype 0 closed and
// counter-clockwise, 1 closed and clockwise, -1 open. Both sides of every
// cut pair carry gcon -2 while they lie in one boundary (a slot, the two
// passes of a bridge) and gcon 1 once an operation puts them in different
// loops. Every loop operation is a sequence of splices, so consecutive
// pedges of a rebuilt loop meet exactly. The chain records passed in are
// left with empty tedge rings for the caller to free with nu_db_bnd unless
// stated otherwise. Plain calls on the caller's thread; nothing goes to
// the error hook but what the classification queries report.

struct nu_boundary;
struct nu_curve;
struct nu_face;
struct nu_ob;
struct nu_tedge;

// The start (end 0) or end (end 1) point of a 2-D pedge into uv; false
// when it cannot be evaluated.
bool nu__pedge_end(nu_ob* pedge, int end, double* uv);

// Splices (a, b, c, d): b's pedge starts exactly where a's ends, c's ends
// where d's starts (end control points moved, the cached boxes of the
// pedges and of b's and c's boundaries dropped), then a -> b and c -> d
// are linked.
void nu__splice_te(nu_tedge* a, nu_tedge* b, nu_tedge* c, nu_tedge* d);

// The chain's reversed copy: a new boundary with the chain's owner and
// box, its tedges the chain's in reverse order, each a reversed copy of
// the pedge with no edge of its own, revedge inverted, e_tol, mono and
// pe_tol copied and the chain tedge as twin; btype 1 for 0, 0 for 1, -1
// for -1. gcon -2 on both sides of every pair. Null for a null chain.
nu_boundary* nu_cpy_rev_bnd_bseg(nu_boundary* chain);

// T1 and T2 are tedges of one boundary R of face F; L2 runs from T2's end
// vertex to T1's end vertex and L1 is its reverse. R is split into two
// loops and F into two faces: R keeps the loop along L2 unless that loop
// is outer or flag is set, in which case that loop goes to the new face
// G, built after F in its shell ring on a copy of F's surface; without
// flag the other holes of F that lie inside G's loop move to G. With
// shrink both surfaces are cut to their outer loops' boxes. Cut pairs
// left in different loops get gcon 1. 1; 0 when a classification or a
// continuity query sets *status (the splices made stay).
int nu_f_spl_bnd_t(int flag, nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2, int shrink, int* status);
// nu_f_spl_bnd_t with shrink 1.
int nu_f_spl_bnd(int flag, nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2, int* status);

// A closed chain touching no boundary of the face: hole (the clockwise
// side) becomes a new inner boundary of the face, outer the outer
// boundary of a new face after it on a copy of its surface, and the
// face's other holes inside outer move to the new face. With shrink the
// new face's surface is cut to its outer loop's box. The tedges of hole
// and their twins get gcon 1. Neither record is freed. 1; 0 when a
// classification sets *status.
int nu_f_spl_new_loop_t(nu_face* face, nu_boundary* hole, nu_boundary* outer, int shrink, int* status);
// nu_f_spl_new_loop_t with shrink 1.
int nu_f_spl_new_loop(nu_face* face, nu_boundary* hole, nu_boundary* outer, int* status);

// T1 and T2 lie in different boundaries R1 and R2 of one face; L1 runs
// from T1's end vertex to T2's and L2 is its reverse: R1 and R2 become one
// loop held by R1 (outer, and the face's first boundary, unless both were
// holes) and R2 is destroyed. The cut tedges keep gcon -2. 1.
int nu_f_jn_bnds(nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2);

// L1 starts at T's end vertex and ends free inside the face, L2 is its
// reverse: both are hung into T's loop as a slot after T. 1.
int nu_f_add_bnd_slot(nu_boundary* L1, nu_boundary* L2, nu_tedge* T);

// An open chain with no end on a boundary: L1 and L2 become one closed
// loop held by L1, appended to the face as an inner boundary (btype 1);
// L2 is left empty. 1.
int nu_f_add_slot_loop(nu_face* face, nu_boundary* L1, nu_boundary* L2);

// Moves the start (end 0) or end (end 1) of the curve onto point: 0 with
// nothing changed when the end already lies closer than tol (tol 0 always
// moves it); otherwise the end knot is clamped, its control point takes
// the point (weight kept), the boxes are dropped and the result is 1. -1
// for a null argument or an end that cannot be clamped.
int nu_crv_mod_soe(nu_curve* curve, int end, double tol, const double* point);
