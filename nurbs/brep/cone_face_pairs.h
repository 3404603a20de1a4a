#pragma once
// Face/face pairs with a cone whose intersection points are ordered by
// their angle about an axis: two cones sharing an apex or a common
// generator through both apexes (straight generator pieces), two coaxial
// cones (circle arcs about the common axis), a cylinder whose ruling is a
// generator of the cone, and a sphere touching a cone along a circle.
// Every other configuration answers 0, and the pair is then the general
// method's. Pieces are spline triples (spline_triples.h) turned into the
// two tedge rings at the end. The point tables are sized from the pair's
// point count, so any number of points is sorted. Plain calls on the
// caller's thread; no state is kept between calls.

struct nu_fAfBxd;
struct nu_tedl;

// Two cones. 1 when they share an apex or their apex line is a generator
// of both (the pieces between consecutive points, sorted by angle about
// A's axis and, at equal angles, along it, whose middle lies on both cones
// inside both faces), or when they are coaxial (the arcs between
// consecutive points on the circle, the last back to the first, kept the
// same way); 0 otherwise. A status from setting up: 0; during the pieces:
// 1 with *status set and nothing delivered.
int nu_te_cne_cne(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A cylinder A and a cone B. 0 when a point of the pair sits at the cone's
// apex or no generator through the apex is a ruling of the cylinder;
// otherwise 1 with the straight pieces between consecutive points (sorted
// about the cone's axis) whose middle lies on both surfaces inside both
// faces. Status as nu_te_cne_cne.
int nu_te_cyl_cne(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A sphere A touching a cone B along a circle (its centre on the cone's
// axis, its radius the centre's distance from every generator): the parts
// of the circle inside both faces, split at the knot curves of both
// surfaces, the pair's points and where the circle leaves the domains,
// fitted and merged where they continue one another; ends at listed points
// take their ids, others new ones from *counter. 1 when the sphere touches
// the cone (status during the pieces: nothing delivered), else 0.
int nu_te_sph_cne(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);
