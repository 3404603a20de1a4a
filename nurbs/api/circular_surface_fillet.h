#pragma once
// The convenience interface's fillet between two surfaces: the fillet
// surfaces with their two rails (the contact curves in the parameter
// spaces of the two surfaces), the rails alone (where the surfaces are to
// be trimmed), and the side of each surface's normal on which the other
// lies, which decides the signs of the radii.
//
// A negative radius puts the fillet on the other side of that surface: the
// work runs on a transposed copy (u and v exchanged, normal reversed) with
// the radius's absolute value, and the rail on that surface comes back in
// the surface's own parameters. The caller's surfaces are never changed.
// Equal radii (within 0.0001) roll a ball (blends/rolling_ball_fillet.h);
// different ones intersect the two offsets (blends/surface_fillets.h).
// New objects belong to the caller; outputs are null on failure.

struct nu_curve;
struct nu_ob;
struct nu_srfs_list;
struct nu_surface;

// The fillet between A and B with radii rA and rB. c: 1 runs the fillet's
// cross-sections from B to A (offset branch); d: the fitting tolerance
// (capped at 0.1 rA for the rolling ball, 0.0001 below rA = 0.001), also
// the overlap distance; e: the angle tolerance; f: 1 non-rational cubic
// cross-sections (offset branch). *surfaces a new NU_SRFS_LIST of the
// fillet surfaces (neighbouring ones merged along u), *railA and *railB new
// curves. 0; 1 a missing argument, coincident surfaces (their boxes overlap
// within d and they share a region; surfaces that only touch along a curve,
// like a torus resting on a plane, do not) or a ball that cannot sit
// between them; otherwise the fillet routine's status (for the rolling ball a
// positive count of stretches of its path left without a fillet, what was
// made being handed back). Cost: one offset or ball
// intersection and the fits of its segments.
int NUI_createCircularSurfaceFillet(nu_surface* A, nu_surface* B, double rA, double rB, int c, double d, double e,
                                    int f, nu_srfs_list** surfaces, nu_curve** railA, nu_curve** railB);

// The rails alone: c the fitting tolerance (capped as above), d the angle
// tolerance, e 1 for non-rational cross-sections (offset branch). 0; 1 a
// missing argument or a ball that cannot sit between the surfaces;
// otherwise the status of the step that failed.
int NUI_computeTrimCurves(nu_surface* A, nu_surface* B, double rA, double rB, double c, double d, int e,
                          nu_curve** railA, nu_curve** railB);

// On which side of A's normal at uvA B lies (*sideB), and of B's normal at
// uvB A (*sideA): 0 the side the normal points to, 1 the side behind. The
// points 5 tol off the surface along and against the normal are projected
// onto the other object; a projection of the point along the normal that
// leaves the other's active region gives 1, else one of the point against
// it gives 0, else 1 when the point along the normal is the farther one.
// A and B are surfaces or faces (a face's normal is reversed by its
// flipnorm). Returns *sideA; 0 with both sides 0 for a missing argument.
int NUI_determineSurfaceOrientation(nu_ob* A, nu_ob* B, const double* uvA, const double* uvB, double tol,
                                    int* sideB, int* sideA);
