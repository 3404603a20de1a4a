#pragma once
// Closed shells that are exactly a sphere, with no pole and no collapsed
// edge inside any face's trimmed region: two congruent faces meeting along
// one closed seam shaped like a tennis ball's, or the eight octant
// triangles of the coordinate planes. Every tedge made here has e_tol 0,
// gcon 2 (one sphere on both sides) and mono 1. Results are new shells
// owned by the caller; caller's thread; nothing goes to the error hook.

struct nu_shell;

// The two-face sphere about centre (null: the origin) of radius |radius|
// (0: sqrt 2). The faces are fixed rational biquadratic patches of the
// sphere of radius sqrt 2 about the origin, the second the first turned
// by (x, y, z) -> (-x, z, y); the first face's tedge holds the seam (eight
// quarter circles over [0, 8]), the second's runs against it (pedge
// parameter = -edge parameter). pe_tol is 0.002 r / sqrt 2. A negative
// radius gives inward normals: outer -1 and flipnorm 1 on both faces,
// else outer 1. The shell's box is set. Never fails. Cost: constant.
nu_shell* nu_sh_sph(const double* centre, double radius);

// The eight-face sphere about centre of radius |radius| (0: sqrt 2): the
// octant triangles of the coordinate planes, each a trimmed region of an
// exact rational surface of revolution (type SPHERE) well away from its
// singular points. The sides in the coordinate planes hold quarter
// circles; their parameter curves are rational quadratic pieces fitted to
// tol (read relative to r when r > 1), from 2 pieces (tolerance 0.0011 r)
// to 16 (7.75e-8 r), and that achieved tolerance is each such tedge's
// pe_tol. Every tedge has a twin: twelve shared edges meeting at the six
// points (+-r, 0, 0), (0, +-r, 0), (0, 0, +-r). outer 1, or -1 with the
// shell flipped for a negative radius. Null on failure with *status the
// failing step's (a surface fit or a point inversion on the sphere),
// everything built so far freed. Cost: eight surface copies and twice the
// pieces' point inversions.
nu_shell* nu_sh_sph_wop(const double* centre, double radius, double tol, int* status);
