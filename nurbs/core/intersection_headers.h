#pragma once
// The records of the intersection result headers (curve/curve, curve/surface
// and surface/surface as 3-D results), their builders and destroyers. The
// objects a header names (curves, surfaces) are not owned: copying shares
// them and deleting the header leaves them alone. Data rings are owned.
// The class operations live in nurbs/classes/.

#include "nurbs/core/object.h"
#include "nurbs/core/ring_records.h"

// NU_XCC_HEADER (14): curve/curve intersection within eps.
struct nu_xcc_header {
  int id;
  double eps;  // -1.0 in a newly created header
  nu_ob* crvA;
  nu_ob* crvB;
  nu_ccxd_eps* ccxd0;  // first point of the ring ordered along crvA, or null
};

// NU_XCS_HEADER (22): curve/surface intersection within eps.
struct nu_xcs_header {
  int id;
  double eps;  // 0 in a newly created header
  nu_ob* crv;
  nu_ob* srf;
  nu_csxd_eps* data;
};

// NU_XSS_3D_HEADER (23): surface/surface intersection as curve and point
// lists, all three owned.
struct nu_xss_3d_header {
  int id;
  nu_ob* srfA;
  nu_ob* srfB;
  double ftol;
  nu_ob* x_crvs;
  nu_ob* x_pts;
  nu_ob* x_crvs_ov;
};

// A curve/curve header with those fields (the ring is taken over as it is;
// any of the pointers may be null). Never fails; memory from the hooks.
nu_xcc_header* nu_bld_ccxh_eps(nu_ob* crvA, nu_ob* crvB, double eps, nu_ccxd_eps* ccxd0);
// Deletes the header with its data ring (never its curves) and clears
// *header; a null pointer or header does nothing. Always 0.
int nu_db_ccxh_eps(nu_xcc_header** header);

// A curve/surface header with those fields, as nu_bld_ccxh_eps.
nu_xcs_header* nu_bld_csxh_eps(nu_ob* crv, nu_ob* srf, double eps, nu_csxd_eps* data);
// Deletes the header with its data ring (never the curve or the surface)
// and clears *header. Always 0.
int nu_db_csxh_eps(nu_xcs_header** header);
