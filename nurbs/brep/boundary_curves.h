#pragma once
// The 3-D and parameter-space curves of a whole boundary, its tedges'
// curves joined in ring order. Caller's thread; nothing goes to the error
// hook.

struct nu_boundary;
struct nu_curve;

// A new curve of dimension 3 made of copies of every tedge's 3-D curve in
// ring order (its own edge, or its twin's unless its gcon is -2). A tedge
// with revedge 1 first has its edge curve reversed in place (nu_crv_rev_dir)
// and its revedge set to 0, its twin's revedge toggled, so the records stay
// consistent. Null for a null boundary or one without any 3-D curve. The
// result's form is marked not computed. Cost: the copies.
nu_curve* nu_crv_bnd(nu_boundary* bnd);
// A new curve of dimension 2 made of copies of every pedge in ring order,
// form marked not computed, with a copy of the boundary box when that is
// valid. Null for a null boundary.
nu_curve* nu_crv_bnd_uv(nu_boundary* bnd);
