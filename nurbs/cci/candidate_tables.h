#pragma once
// The candidate table of the closed-form curve/curve solvers: every place
// a solver looked at, by its parameter on curve A, with the least distance
// seen there. Between two neighbouring places the curves stay within eps
// exactly when both places do, so the table decides from/to of the
// solver's entries without further sampling.

#include "nurbs/core/intersection_headers.h"

#include <vector>

struct nu_ccx_brk {
  std::vector<double> s;  // ascending parameters on A
  std::vector<double> d;  // least distance (or squared distance) at each
};

// Enters the candidate (x, y) with distance dist: its parameter on A is x,
// or y with swap set. A parameter within NU_tol_knot of a stored one keeps
// the smaller distance in that slot; otherwise it is inserted in order.
// O(slots).
void nu_ccx_brk_add(nu_ccx_brk* table, double x, double y, int swap, double dist);

// Sets from and to of every entry of list's ring from the slots beside its
// s: -1 past the first or last slot, 0 when the neighbouring slot's
// distance is at most threshold, else 1. Returns 0, or 1 when some entry's
// s is in no slot (the entries from it on keep their flags). A null list
// or empty ring: 0.
int nu_ccx_brk_flags(nu_xcc_header* list, double threshold, const nu_ccx_brk* table);
