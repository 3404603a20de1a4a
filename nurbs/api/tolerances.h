#pragma once
// Tolerances of the convenience interface: fitting, object, distance, knot
// and angle tolerances of its own, the object tolerance tied to the
// kernel's distance tolerance (NU_tol_dist = object tolerance / 1000).
// Process-wide plain values, set before geometry work starts; a refused
// change leaves every value as it was. Nothing goes to the error hook.

// 0; -1 when not forced and tol is below the object tolerance.
int NUI_setFittingTolerance(double tol, int force);
int NUI_getFittingTolerance(double* out);
// 0, storing tol and NU_tol_dist, NU_tol_dist2, NU_tol_dist10 from tol /
// 1000; -1 tol >= 100; -2 tol / 1000 not above sqrt(NU_tol_mach); -3 not
// forced and tol above the fitting tolerance.
int NUI_setObjectTolerance(double tol, int force);
int NUI_getObjectTolerance(double* out);
// Always 1e-6.
int NUI_getDistanceTolerance(double* out);
// 0; -1 when tol is not below the object tolerance. NU_tol_knot is not
// changed.
int NUI_setKnotTolerance(double tol);
int NUI_getKnotTolerance(double* out);
// Always 0.5 (degrees).
int NUI_getAngleTolerance(double* out);
