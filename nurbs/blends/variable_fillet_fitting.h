#pragma once
// Fitting the variable-radius fillet surface through its cross-sections: u
// runs along the spine (spine parameters), v across the fillet from the
// contact on side A (v = 0) to the contact on side B (v = 1). Two methods:
// rational Hermite patches between consecutive sections, refined by
// bisection until each patch meets the tolerances, or a least-squares cubic
// fit of all sections, refined by halving the list of sections. Plain calls
// on the caller's thread; nothing goes to the error hook.

struct nu_ob;
struct nu_curve;
struct nu_surface;
struct wq_vfi_ve;
struct wq_vfi_xse;

// The fillet surface (owned by the caller) or null. count: sections in the
// list from head; first and last: the sections at the spine's own start and
// end (sections before first and after last belong to spine extensions and
// are fitted as separate ranges merged on, left out when they fail).
// method 1: Hermite patches (sections may be inserted into the list, which
// the caller still owns); any other value the least-squares fit. tol
// bounds distances to the side objects, angle_tol the sine of the angle
// between the surface's and the sides' normals; spare changes nothing.
// *status: 0, or -1 when the main range could not be fitted (null).
// Cost: per patch three closest-point searches per side object and edge;
// per least-squares range one fit and five projections per section.
nu_surface* wq_vfi_fit_srf(wq_vfi_ve* head, nu_ob* law, int count, int method, wq_vfi_xse* head_section,
                           wq_vfi_xse* first, wq_vfi_xse* last, double tol, double angle_tol, double spare,
                           int* status);

// The sections as one curve for inspection: for each of count sections from
// section a cubic from contact A to contact B with the arc's end tangents,
// then the lines from each contact along its motion; pieces follow each
// other in parameter. Each piece that cannot be made (a degenerate arc or
// motion) adds 1 to *errors (set to 0 first). Null when nothing was made.
nu_curve* wq_vfi_crv_from_xses(wq_vfi_xse* section, int count, int* errors);
