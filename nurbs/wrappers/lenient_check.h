#pragma once
// The class layer's lenient consistency check of kernel splines and
// surfaces: the kernel's own check (nu_check) with the defects the rest of
// the system tolerates forgiven. It is what a compact object asks of the
// kernel object it is made from.
//
// zeNU::nu_check(spline) forgives 31 (not G1, degree 2 or more) and 27 (a
// wrong form flag) when the form is 0, or 1 with the box's corners closer
// than NU_tol_dist; zeNU::nu_check(surface) forgives 51 (coincident inner
// control points) and 55 (not G1). Both run the kernel's check with the
// kink, empty-boundary and bad-normal allowances raised and the
// edge-to-surface tolerance test lowered, and put the allowances back.
// Result: 0 sound; otherwise the kernel's check message number (negative
// for a null object or a bad class record). Safe on untrusted records (the
// check follows no missing link); cost: that of the kernel's check. The
// allowances are process-wide: one thread at a time.

struct nu_spline;
struct nu_surface;

namespace zeNU {

int nu_check(nu_spline* bs);
int nu_check(nu_surface* s);

}  // namespace zeNU
