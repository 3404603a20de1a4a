#pragma once
// Splitting a face by the chains of new tedges built along the inside
// stretches of a 3-D curve (a nu_cvxbnd list whose records hold the chains in
// bnd): each chain is inserted with the loop operations of boundary
// splitting, dividing the boundary tedges where its ends lie, so that it
// becomes a new face, a hole, a slot or a bridge between two loops. New
// faces follow the face in its shell ring, on copies of its surface; the
// face record passed in stays valid and holds one of the resulting faces. Plain
// calls on the caller's thread.

struct nu_curve;
struct nu_cvxbnd;
struct nu_face;

// Inserts the chain of every record of list that holds one, in list
// order; the counts (may be null) are set to 0 first and then count the
// new faces, the loops joined into one and the slots made. A chain is
// closed when its 3-D ends meet within NU_tol_dist (its orientation in
// the parameter plane then decides hole and new face) and open otherwise.
// It goes into the face, or once faces were made into the first of the
// face and its new faces that holds the chain's first tedge's middle
// (u, v) (also a little to either side in u), or else that has a
// non-slot tedge of a classified loop under the chain's 3-D start; a chain
// that fits none is passed over. Boundary tedges under the chain's ends
// are divided there (nu_te_div_at_pt); an end meets the loop at the first
// tedge ending at its (u, v) within NU_tol_dist that has the chain's next
// tedge inside its corner (the sector test, left out where the face was
// only found through an edge). A record whose chain became a loop of a
// face gives it up (bnd null); the others keep their emptied chains.
//
// Returns the number of new faces when any count is non-zero, else -1
// (also for a null face or list); 0 at the first status a step sets
// (*status, which must not be null, keeps it; faces split and tedges
// divided before stay so, and the counts show what was done). Cost per
// chain: a few point classifications and edge searches over the faces
// made so far, two divisions and one loop operation.
int nu_f_spl_bsegs(nu_face* face, nu_cvxbnd* list, int* nfaces, int* njoins, int* nslots, int* status);

// The whole split of the face by a 3-D curve lying on it: nu_crv_on_face
// with the curve pulled onto the boundary (the caller's curve changes
// there), nu_f_spl_bsegs, and the list freed. The number of new faces
// when the insertion made any face, join or slot, else -1, also after a
// failure inside the insertion (its status stays set); 0 when
// nu_crv_on_face set *status (which must not be null).
int nu_f_spl_jn_bnds(nu_face* face, nu_curve* curve, double tol, double tol2, int* status);
