#pragma once
// Bounding caps and cakes: value records that bound a curve piece (a capsule
// about an axis segment, with a tangent cone value) and a surface patch (a
// slab about a parallelogram, with a normal cone value). Records come from
// the memory hooks; their contents are filled by the code that builds them.

// A capsule: the points within radius of the segment from start over length
// along the unit dir. cone: an upper bound of sin² of the angle between any
// tangent of the piece and the axis (0 straight; above 0.09 no usable bound;
// 3 when the control polygon folds back along the axis). Vectors have room
// for three coordinates and use the curve's dimension.
struct nu_cap {
  double start[3];
  double dir[3];
  double length;
  double radius;
  double cone;
};

// A slab: the points within h of the parallelogram O + x e1 + y e2,
// 0 <= x <= a, 0 <= y <= b; e3 the unit normal. cone in [0, 1]: an upper
// bound of sin² of the angle between any normal of the patch and e3 (1 no
// bound). Three-dimensional only.
struct nu_cake {
  double O[3];
  double e1[3];
  double e2[3];
  double e3[3];
  double a, b;
  double h;
  double cone;
};

// A record with its contents not set.
nu_cap* nu_bld_cap();
nu_cake* nu_bld_cake();
struct nu_spline;
struct nu_surface;

// Free the record and clear the pointer; null accepted.
void nu_db_cap(nu_cap** cap);
void nu_db_cake(nu_cake** cake);
// Copies length, radius, cone and the first dim coordinates of both vectors
// into target (built when null); returns target (unchanged for a null source).
nu_cap* nu_cap_copy(const nu_cap* source, nu_cap* target, int dim);

// Caps of count pieces of one Bezier span (the m + 1 control points from
// node0, any dimension up to 3, any rational form): caps[i] bounds the
// piece between breakpoints[i] and breakpoints[i + 1], span parameters in
// increasing order (fractions of [0, 1] for BEZIER01); breakpoints outside
// the span are clamped to it. A piece whose ends coincide is bounded by a
// ball about its control points (length 0, cone 3 unless they all
// coincide). *status 0; 1 (error 5010/1) when a procedural span's cap
// fails; 2 (error 5010/2) at a weight below NU_tol_mach10, caps after it not
// filled. One de Casteljau pass, no allocation up to degree 32.
void nu_Bez_caps(nu_spline* span, int count, const double* breakpoints, nu_cap** caps, int* status);

// 1 when point lies within radius + eps of the cap's axis segment, else 0.
int nu_q_pt_on_cap(const nu_cap* cap, const double* point, double eps, int dim);

// Distance of the two axis segments less both radii, 0 when not positive.
double nu_d_cap2(const nu_cap* a, const nu_cap* b, int dim);

// The cake of a bi-Bezier patch (one bi-span, 3-D): 0; a procedural patch
// answers what its own cake routine answers. The patch's frame comes from
// its mid-point partials (a constructed frame when they degenerate); the
// normal cone value is 1 when the net does not advance monotonically or
// the parallelogram is degenerate. Borrows one pooled patch for a
// homogeneous surface. Cost one evaluation plus O(mu mv).
int nu_cake_Bez(nu_surface* patch, nu_cake* cake);

// 1 when the squared distance of point (3-D) to the parallelogram is at
// most (h + eps)^2, else 0; xy (may be null) receives the nearest
// parallelogram point's lengths along e1 and e2 from O.
int nu_q_pt_on_cake(const nu_cake* cake, const double* point, double eps, double* xy);

// Distance of the cap's axis segment to the cake's parallelogram less
// (h + radius), 0 when not positive. 3-D.
double nu_d_cap_cake(const nu_cap* cap, const nu_cake* cake);

// 0 when the cakes certainly lie farther apart than eps, else 1 (also for
// a null cake). Corner distance first, then side-to-parallelogram
// distances.
int nu_q_cake_cake(const nu_cake* a, const nu_cake* b, double eps);
