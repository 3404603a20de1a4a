#pragma once
// Making one or two variable fillets that end at a common vertex on a base
// face meet exactly: the rails, their curves in the base's parameters, the
// fillet surfaces and the fillet faces' edges are all moved through one
// target point on the base. Curves and surface edges move by the smallest
// change of their control points that makes them pass through the target
// (after knots are added on both sides of the parameter, so the change
// stays near the vertex). Plain calls on the caller's thread; nothing goes
// to the error hook.

struct nu_curve;
struct nu_ob;

// fillet_0, fillet_1 and base: faces or surfaces (fillet_1 with pcurve_1,
// rail_1 and t1 may be null for a single fillet). rail_k: the 3-D rail of
// fillet k on the base, parametrised by the fillet's u; pcurve_k: the same
// rail in the base's parameters; t_k: the rails' parameter at the vertex.
// The target is the rails' mean point there (rail 0's point alone without
// fillet 1) moved onto the base surface; uv (2 doubles) and point (3)
// receive its parameters on the base and the target itself. Changed in
// place: the rails and pcurves (knots added, control points moved; a
// pcurve re-parametrised so that its closest parameter to uv becomes t_k),
// each fillet surface (raised to degree 3 in v when it is quadratic there,
// then the edge row nearest the target and the row next to it moved), and
// for a fillet face every tedge of its first boundary lying on that edge
// (a new 3-D edge, the face's box dropped). 0 on success; -1 for missing
// objects, an evaluation or closest-point search that fails, or a rail
// tangent that is normal to the base at the vertex: then nothing has been
// moved (a quadratic fillet may have been raised, which keeps its shape).
// Cost: a few closest-point searches and O(control points) per move.
int wq_vfi_true_up(nu_ob* fillet_0, nu_ob* fillet_1, nu_ob* base, nu_curve* pcurve_0, nu_curve* pcurve_1,
                   nu_curve* rail_0, nu_curve* rail_1, double t0, double t1, double* uv, double* point);
