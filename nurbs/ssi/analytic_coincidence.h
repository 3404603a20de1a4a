#pragma once
// Whether two analytic surfaces of one kind (planes, cylinders, cones,
// spheres, tori) are the same surface within a tolerance, judged from
// their analytic descriptions; the plane test looks at the patch corners.
// Where they coincide, the intersection is the overlap of the patches.

struct nu_surface;

// -1 when either surface is missing or not analytic (types 1 to 5 and 21
// with a valid description); 0 when they are of different kinds (a plane
// and a plane quad are one kind) or do not coincide; 1 when they coincide
// within tol. *dev receives the measured deviation where one was measured
// (0 otherwise): the largest corner distance of two parallel planes, the
// mean axis distance plus the radius difference of coaxial cylinders, the
// larger of the axis-plus-radius deviations at the two ends of the common
// axis range of cones, the centre distance plus radius difference of
// spheres, the centre distance plus both radius differences of tori. *err
// from the description lookup. May compute and attach the descriptions (not
// thread-safe for a shared surface); constant cost otherwise.
int nu_xss_q_spec_ov(nu_surface* A, nu_surface* B, double tol, double* dev, int* err);
