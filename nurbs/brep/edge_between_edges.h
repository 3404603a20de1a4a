#pragma once
// Where an edge A leaves a vertex relative to an edge B0 arriving there and
// an edge B1 leaving it: inside the angular sector swept from B0's leaving
// direction to B1's clockwise about the axis n (seen from n's tip), on B0,
// on B1, or outside. Where directions coincide the signed curvatures about
// n decide, with tolerances scaled by the curvatures compared. With a face
// to the left of its edges about its normal, "between" means A leaves into
// the face's corner between B0 and B1.

struct nu_ob;

// Reasons left in *status when nu_eA_betw_eB0_eB1 answers -1.
enum nu_sector_reason {
  NU_SECTOR_DIM_MIXED = 1,     // the three objects differ in dimension
  NU_SECTOR_DIM_LOW = 2,       // dimension below 2
  NU_SECTOR_DIM_HIGH = 3,      // dimension above 3
  NU_SECTOR_EVAL_A = 11,       // A's tangent and curvature could not be evaluated
  NU_SECTOR_SLANT_A = 15,      // A's tangent is not perpendicular to n (dimension 3)
  NU_SECTOR_EVAL_B0 = 21,
  NU_SECTOR_SLANT_B0 = 25,
  NU_SECTOR_EVAL_B1 = 31,
  NU_SECTOR_SLANT_B1 = 35,
  NU_SECTOR_UNCLASSIFIED = 113,
};

// A, B0 and B1 are one-parameter objects (curves, splines, tedges) of one
// dimension, 2 or 3, meeting at one vertex at the parameters tA, tB0, tB1.
// ea: A ends at the vertex (else it starts there); rv: A runs against its
// parameter (its tangent is read reversed and from the other side); s0: B0
// starts at the vertex (so it arrives there running backwards); e1: B1 ends
// at the vertex. n: the axis in dimension 3 (unit; null means (0, 0, 1));
// dimension 2 always uses (0, 0, 1) with the vectors in the plane z = 0, and
// in dimension 3 every tangent must be perpendicular to n within
// min(NU_tol_ortho, 0.01).
//
// Returns 1 when A lies between B0 and B1 (*onB0 and *onB1 tell whether it
// leaves along B0 or B1, both when along both), 0 when it does not (both
// flags 0), -1 with *status set to a nu_sector_reason; nothing goes to the
// error hook and the flags are 0 on failure. onB0, onB1 and status must not
// be null. Three curve evaluations with first and second derivatives.
int nu_eA_betw_eB0_eB1(int ea, const double* n, int rv, double tA, nu_ob* A, int s0, double tB0, nu_ob* B0, int e1,
                       double tB1, nu_ob* B1, int* onB0, int* onB1, int* status);
