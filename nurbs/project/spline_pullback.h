#pragma once
// The parameter-space spline of a 3-D spline on a surface or face, fitted
// by the blends' pull-back over the spline's whole domain. Plain calls on
// the caller's thread; the surface must not be used elsewhere meanwhile.

struct nu_spline;

// record: any record whose first field is the surface or face (a surface
// data record, for instance). The 2-D spline of ebs over its domain within
// tol (jxw_pullback with fitting depth 8), the caller's; *status 1 when a
// spline was made, -1 otherwise (also for a null spline, record or
// object). Cost: that of the pull-back fit.
nu_spline* nu_pebs_ebs_fit(nu_spline* ebs, void* record, double tol, int* status);
