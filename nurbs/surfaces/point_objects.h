#pragma once
// Point objects built from coordinate arrays.

struct nu_point;

// A new point object (NU_POINT) of dimension dim (negative counts as 0)
// that takes over values (dim doubles from nu_al_dbl), or holds dim zeroed
// doubles when values is null; null when values are given with dimension
// 0. A caller that lends its own array clears array and dim before
// nu_delete.
nu_point* nu_bld_pt(int dim, double* values);
