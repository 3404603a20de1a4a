#pragma once
// NU_PLATE: a flat plate of material. Three corners span its rectangular
// frame (E1 = P10 - P00 and E2 = P01 - P00, orthogonal in a sound plate);
// the plate lies on the side of -N from the frame (N = E1 x E2 normalised)
// with its thickness. Its boundary loops are drawn in the plate's own 2-D
// coordinates: a point (a, b) lies at P00 + (a/|E1|) E1 + (b/|E2|) E2.
//
// A boundary component holds n segment types (1 straight, 2 circular arc,
// 0 only as the last entry, marking an open chain) and its 2-D points: a
// straight segment contributes its start, an arc its start and then the
// centre of its circle; an open chain has one extra end point. A closed
// loop ends where it started.
//
// The plate owns its boundary array, its components and its
// representation (any kernel object standing for it when drawn). Nothing
// here reports to the error hook.

#include "nurbs/core/object.h"

struct nu_plate_boundary {
  int n;                  // segment entries
  unsigned char* types;   // n bytes, or null
  double* points;         // 2 doubles per point, or null
};

struct nu_plate {
  int id;  // NU_PLATE_ID
  double P00[3];
  double P10[3];
  double P01[3];
  double shift;      // accumulated offset along the normal
  double thickness;  // above 0 in a sound plate
  int boundary_count;
  nu_plate_boundary** boundary;  // boundary_count entries; 0 the outer one
  nu_ob* nurbs_representation;   // or null
};

// N = (P10 - P00) x (P01 - P00) normalised: 0; -1 with N zeroed when the
// plate is null or the frame degenerate (an edge of zero length, parallel
// edges, or a cross product too short to normalise). N must not be null.
int nu_get_plate_normal(const nu_plate* plate, double* N);
// Copies the three corners (any output may be null): 0; -1 for no plate.
int nu_get_plate_points(const nu_plate* plate, double* P00, double* P10, double* P01);
// The number of boundary components, 0 for no plate.
int nu_get_plate_boundary_count(const nu_plate* plate);
// Component i, or null when i is outside 0 .. count - 1 or the plate or its
// array is missing.
nu_plate_boundary* nu_get_plate_boundary_component(const nu_plate* plate, int i);
// The number of stored points: the sum of the types plus 1 when the last
// type is 0; 0 for a null component, n <= 0 or no types. 64-bit: a count
// read from a file cannot overflow it.
long long nu_get_plate_boundary_point_count(const nu_plate_boundary* component);
// true when the types can be walked: n >= 1, types present, every type 1 or
// 2 except that the last may be 0 (and points present when the count is
// above 0). Walks over the points (curves, prints) rely on it.
bool nu__plate_boundary_walkable(const nu_plate_boundary* component);
// A new component of n entries with its types and points copied (point
// count from the types); n only, without arrays, when n <= 0 or either
// source array is missing. Null for a null source.
nu_plate_boundary* nu__copy_plate_boundary(const nu_plate_boundary* component);
// Frees the points (point count x 2 doubles), the types (n bytes) and the
// record, and clears *component; nothing for a null pointer or component.
void nu_db_plate_boundary(nu_plate_boundary** component);
// Moves the plate by -d N (each corner P becomes P - d N) and adds d to its
// shift: 0; -1 with nothing changed when the plate is null or its normal
// cannot be had.
int nu_shift_plate(double d, nu_plate* plate);
