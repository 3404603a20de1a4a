#pragma once
// The four moves of a container class (mirror, scale, transform, translate),
// each applied to every member through the class's own walk.
//
// Walk::each(ob, op) calls op on every member of the container ob and
// answers what the container's moves answer (0 when every op answered 0).
// MemberMoves<Walk>::mirror and the others have the signatures of the class
// record's slots; fill sets all four in a record. Costs one call of the
// generic move per member.

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"

template <class Walk>
struct MemberMoves {
  static int mirror(nu_ob* ob, const double* point, const double* normal)
  {
    return Walk::each(ob, [&](nu_ob* m) { return nu_mirror(m, point, normal); });
  }
  static int scale(nu_ob* ob, const double* point, double factor)
  {
    return Walk::each(ob, [&](nu_ob* m) { return nu_scale(m, point, factor); });
  }
  static int transform(nu_ob* ob, double** rows)
  {
    return Walk::each(ob, [&](nu_ob* m) { return nu_transform(m, rows); });
  }
  static int translate(nu_ob* ob, const double* vector)
  {
    return Walk::each(ob, [&](nu_ob* m) { return nu_translate(m, vector); });
  }
  static constexpr void fill(nu_class_record& r)
  {
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
  }
};
