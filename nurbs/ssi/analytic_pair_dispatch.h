#pragma once
// The closed-form road of a surface/surface intersection: when both
// surfaces are analytic (plane, plane quad, cylinder, cone, sphere), their
// intersection is found exactly instead of by the general bispan pipeline.
// Coinciding surfaces give the overlap of their patches; every other known
// pair goes to its pair solver.

struct nu_xss_3d_header;

// Intersects header->srfA with header->srfB in closed form. Returns nonzero
// when the pair was handled (results appended to the header's x_crvs, x_pts
// or x_crvs_ov, lists built when absent): the general algorithm must not
// run. Returns 0, leaving the header as it was, for a null header, objects
// that are not surfaces, boxes apart by more than tol, a surface whose type
// its geometry does not bear out (no analytic description), a pair no
// solver knows (torus, revolved and general surfaces, a plane quad with a
// cylinder or cone) and a configuration a solver leaves to the general
// algorithm. Surfaces of one kind that coincide within NU_tol_dist get
// their overlap curves first. *err is 0 unless a stage reported a status,
// which stays there (what was appended stays too). May compute and attach
// the surfaces' boxes and descriptions: not thread-safe for a shared
// surface. Constant cost for the classification; the solvers' cost grows
// with the spans of the two surfaces.
int nu_xss_spec(nu_xss_3d_header* header, double tol, int* err);
