/*
 * Projects P - A onto U and takes the length of the remainder; U is used as given, without
 * normalising.
 */
#include "nurbs/curves/line_distances.h"

#include <cmath>

double nu_dist_pt_to_ray(const double* P, const double* A, const double* U, int dim)
{
  double along = 0.0;
  for (int i = 0; i < dim; ++i) along += (P[i] - A[i]) * U[i];
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double d = P[i] - (A[i] + along * U[i]);
    sum += d * d;
  }
  return std::sqrt(sum);
}
