// NU_PLATE: the box of its solid and its moves. A move first takes the
// accumulated shift back (so that the corners are the frame itself and the
// shift is 0), then moves the three corners, then gives the same move to
// the representation, whose answer it returns.

#include "nurbs/classes/plate_class.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/vectors.h"

#include <algorithm>

namespace {

// false when a shift is left that the plate cannot take back (no normal).
bool takeShiftBack(nu_plate* p) { return p->shift == 0 || nu_shift_plate(-p->shift, p) == 0; }

template <class Move>
void eachCorner(nu_plate* p, Move move)
{
  move(p->P00);
  move(p->P10);
  move(p->P01);
}

// The representation's answer to the same move, 0 without one.
template <class Move>
int representationMove(nu_plate* p, Move move)
{
  return p->nurbs_representation ? move(p->nurbs_representation) : 0;
}

// p = (x, y, z, 1) through the rows; false (x untouched) when w is 0.
bool mapHomogeneous(double** rows, double* x)
{
  const double p[4] = {x[0], x[1], x[2], 1.0};
  const double w = nu_v_dot(rows[3], p, 4);
  if (w == 0) return false;
  for (int i = 0; i < 3; ++i) x[i] = nu_v_dot(rows[i], p, 4) / w;
  return true;
}

}  // namespace

int nu__plate_box_get(nu_ob* ob, double* min, double* max)
{
  const nu_plate* p = as<nu_plate>(ob);
  double N[3];
  if (nu_get_plate_normal(p, N) != 0) return -1;
  double corners[8][3];
  nu_V_copy(p->P00, corners[0], 3);
  nu_V_copy(p->P10, corners[1], 3);
  nu_V_copy(p->P01, corners[2], 3);
  nu_V_ApbB(p->P10, 1.0, p->P01, corners[3], 3);
  nu_V_meq(1.0, p->P00, corners[3], 3);
  for (int k = 0; k < 4; ++k) {
    nu_V_meq(p->shift, N, corners[k], 3);
    nu_V_ApbB(corners[k], -p->thickness, N, corners[k + 4], 3);
  }
  for (int c = 0; c < 3; ++c) {
    double lo = corners[0][c], hi = corners[0][c];
    for (const auto& x : corners) lo = std::min(lo, x[c]), hi = std::max(hi, x[c]);
    if (min) min[c] = lo;
    if (max) max[c] = hi;
  }
  return 0;
}

int nu__plate_mirror(nu_ob* ob, const double* point, const double* normal)
{
  nu_plate* p = as<nu_plate>(ob);
  if (!takeShiftBack(p)) return -1;
  eachCorner(p, [&](double* x) { nu_V_peq(2.0 * nu_v_difdot(point, x, normal, 3), normal, x, 3); });
  return representationMove(p, [&](nu_ob* r) { return nu_mirror(r, point, normal); });
}

int nu__plate_scale(nu_ob* ob, const double* point, double factor)
{
  nu_plate* p = as<nu_plate>(ob);
  if (!takeShiftBack(p)) return -1;
  p->thickness *= factor;
  eachCorner(p, [&](double* x) { nu_V_aApbB(factor, x, 1.0 - factor, point, x, 3); });
  return representationMove(p, [&](nu_ob* r) { return nu_scale(r, point, factor); });
}

int nu__plate_transform(nu_ob* ob, double** rows)
{
  nu_plate* p = as<nu_plate>(ob);
  if (!takeShiftBack(p)) return -1;
  // Corners mapped before one with w = 0 stay mapped.
  for (double* x : {p->P00, p->P10, p->P01})
    if (!mapHomogeneous(rows, x)) return -1;
  return representationMove(p, [&](nu_ob* r) { return nu_transform(r, rows); });
}

int nu__plate_translate(nu_ob* ob, const double* vector)
{
  nu_plate* p = as<nu_plate>(ob);
  if (!takeShiftBack(p)) return -1;
  eachCorner(p, [&](double* x) { nu_V_peq(1.0, vector, x, 3); });
  return representationMove(p, [&](nu_ob* r) { return nu_translate(r, vector); });
}
