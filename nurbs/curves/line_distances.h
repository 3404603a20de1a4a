#pragma once
// Distances to lines given by a point and a unit direction.

// |P - (A + ((P - A)·U) U)|: the distance from P to the line A + sU, U a
// unit vector, in dim dimensions.
double nu_dist_pt_to_ray(const double* P, const double* A, const double* U, int dim);
