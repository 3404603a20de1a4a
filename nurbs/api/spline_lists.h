#pragma once
// Result lists of the convenience interface made of single splines: a
// curve's splines merged into one and added to a list the caller owns.
// Nothing goes to the error hook. Cost: one merge per curve.

struct nu_list;
struct nu_ob;

// Adds to list, as owned entries, a new spline for ob: a copy of a
// spline, or a curve's splines merged into one (nu_bs_crv); splines that
// would not merge are added one by one after it, so nothing of the curve
// is lost. The number of entries added (0 for a null list or object, an
// empty curve or another class). ob is not changed.
int nu__add_as_spline(nu_list* list, nu_ob* ob);
