#pragma once
// NU_TRIBEZIER: a polynomial or rational patch of one degree over the
// triangle u >= 0, v >= 0, u + v <= 1. Its control points are stored row
// after row: row k (k = 0 .. degree) holds k + 1 points, point b of row k is
// point number k(k + 1)/2 + b, each of dim + rat doubles (rational points
// homogeneous: w·x, w).

#include "nurbs/core/object.h"

struct nu_tribezier {
  int id;
  double* P;       // the control points, or null
  double min[3];   // the box; empty while max[0] < min[0] (min 1, max -1)
  double max[3];
  unsigned degree : 8;
  unsigned dim : 4;
  unsigned rat : 1;
  unsigned type : 8;  // carried along: compared, printed and stored
};

// The number of doubles in the control array of tri: (dim + rat) times
// (degree + 1)(degree + 2)/2. Constant time; tri must not be null.
inline long long nu_tribezier_values(const nu_tribezier* tri)
{
  const long long d = tri->degree;
  return static_cast<long long>(tri->dim + tri->rat) * (d + 1) * (d + 2) / 2;
}
