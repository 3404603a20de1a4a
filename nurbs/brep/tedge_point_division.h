#pragma once
// Division of a tedge, and of its twin, at a point of its 3-D edge, as
// face splitting and the surface tessellator use it to put a vertex where
// a cut meets an existing edge; and the correction of a (tedge, edge
// parameter) record that a division left naming the wrong piece. Plain
// calls on the caller's thread.

struct nu_tedge;

// A tedge and a parameter of its 3-D edge, as nu_q_pt_on_e_of_f fills
// them.
struct nu_texV {
  nu_tedge* te;
  double t;
};

// Divides the tedge at parameter t of its 3-D edge (its own or its
// twin's); P is the edge's point there. Afterwards the tedge keeps the
// part before the point in its own direction and a new tedge after it in
// the ring holds the rest; a twin is divided at the same point (each side
// with its own copy of the edge) and the four pieces are paired again as
// twins; every piece keeps the tedge's former gcon. Returns the tedge of
// the boundary that ends at the point: the tedge itself, or, for t within
// NU_tol_knot of an end of the edge (nothing divided), the tedge or its
// prev as the loop's direction gives. Null on failure: no 3-D edge
// (routine 6958 step 2, kind 909, severity 2 through nu_error), t outside
// the edge's domain by more than NU_tol_knot (step 1), both leaving the
// tedge unchanged; a failed division or re-pairing leaves the status of
// the primitive in *status (the twin links may be cleared by then).
// status must not be null. Cost: two splits, two pairings.
nu_tedge* nu_te_div_at_pt(double t, nu_tedge* te, const double* P, int* status);

// After te was divided: a record naming te whose parameter now lies
// beyond te's shortened edge by more than NU_tol_knot is moved to the
// neighbouring piece (te's next or prev, by the side and revedge). Other
// records are left alone.
void nu_texV_te_div_upd(nu_tedge* te, nu_texV* rec);
