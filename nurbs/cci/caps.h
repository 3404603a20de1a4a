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
// Free the record and clear the pointer; null accepted.
void nu_db_cap(nu_cap** cap);
void nu_db_cake(nu_cake** cake);
// Copies length, radius, cone and the first dim coordinates of both vectors
// into target (built when null); returns target (unchanged for a null source).
nu_cap* nu_cap_copy(const nu_cap* source, nu_cap* target, int dim);
