#pragma once
// Lists of curves: appending, breaking a curve into connected pieces,
// gathering a list into one curve, and splitting entries at breaks of
// tangent continuity. Nothing goes to the error hook.

#include "nurbs/core/curve.h"

// Appends a node holding the curve after the last node: the new node; null
// for a missing argument.
nu_crvs* nu_crvl_app_crv(nu_crvs_list* list, nu_curve* crv);
// Appends the curve's connected pieces to *list (a new list when it holds
// null), each re-parametrised to start at t0 (merge 0) or merged into few
// splines from t0 (merge 1). A continuous curve is copied; a curve with
// gaps is taken apart and left empty. Returns the list.
nu_crvs_list* nu_crvl_crv(double t0, nu_curve* crv, int merge, nu_crvs_list** list);
// One curve of all curves of the list (their splines moved over,
// continuously parametrised from the first entry's start); the list's
// nodes and emptied curves are destroyed and the list left empty. Null for
// an empty list.
nu_curve* nu_crv_crvl(nu_crvs_list* list);
// Splits every entry at the points where its unit tangent jumps; each piece
// becomes an entry in place.
void nu_crvl_split_crvs_g1(nu_crvs_list* list);
