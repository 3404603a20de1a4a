#pragma once
// Analytic descriptions of planes, cylinders, cones, spheres, tori and
// surfaces of revolution: computed from the control net on first demand,
// verified against the surface's own middle point and normal, and attached
// to the surface as a sub-structure (kinds 32 to 37), so that later queries
// are cheap. nu_get_srf_type is the gate: it answers an analytic type only
// when a valid description exists, else 0, so that a surface whose type
// flag its control net does not bear out is treated as a general surface.
//
// Points and vectors are 3 doubles. sense is +1 when the surface normal
// points away from the axis or centre, -1 when towards it. The circles of a
// description are recognised on spline views of one row (u) or column (v)
// of the grid; a circle family of more than four spans is refused. Each
// record keeps up to five span descriptions (curves/conic_analysis.h) per
// circle family. Records come from the memory hooks and belong to the
// surface once attached.

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/conic_analysis.h"

struct nu_surface;

enum {
  NU_PRO_PLN_KIND = 32,
  NU_PRO_CYL_KIND = 33,
  NU_PRO_CNE_KIND = 34,
  NU_PRO_SPH_KIND = 35,
  NU_PRO_TOR_KIND = 36,
  NU_PRO_SRV_KIND = 37,
};

struct nu_pro_pln {
  nu_surface* srf;
  int kind;  // 1
  int prll;  // opposite edges of equal length
  double P[3], U[3], V[3], N[3];
  double uu, vv, uv, det;  // U.U, V.V, U.V, (U.V)² - (U.U)(V.V)
};

struct nu_pro_cyl {
  nu_surface* srf;
  int kind;  // 1 circles along v (columns), 2 along u (rows)
  int sense;
  int nsp;
  double base[3], top[3], axis[3];
  double r, h;
  nu_sp_pro sp[5];
};

struct nu_pro_cne {
  nu_surface* srf;
  int kind;  // 3 / 1 circles along v, small circle at u min / max; 0 / 2 along u, at v min / max
  int sense;
  int nsp;
  double C1[3], C2[3], axis[3];  // small circle, large circle, unit axis C1 -> C2
  double r1, r2, h;
  nu_sp_pro sp[5];
};

struct nu_pro_sph {
  nu_surface* srf;
  int kind;  // 1 the rows are the parallels, 2 the columns are
  int sense;
  int nspu, nspv;
  double ctr[3], axis[3], ref[3];
  double cu[3], cv[3];  // centres of the u-circle and the v-circle
  double R, ru, rv;
  nu_sp_pro spu[5], spv[5];
};

struct nu_pro_tor {
  nu_surface* srf;
  int kind;  // 1 the rows are the parallels, 2 the columns are
  int sense;
  int nspu, nspv;
  double ctr[3], axis[3];
  double R, r;
  double rad[3];  // from ctr towards the tube centre of the seam
  double cu[3], cv[3];
  double ru, rv;
  nu_sp_pro spu[5], spv[5];
};

struct nu_pro_srv {
  nu_surface* srf;
  int kind;   // 1 the rows are the parallels, 2 the columns are
  int sense;  // not set for this type
  int nsp;
  double cp[3], axis[3], ref[3];
  double r;
  nu_spline row;  // views sharing the surface's points and knots
  nu_cnode* rowNodes;
  int rowCount;
  nu_spline col;
  nu_cnode* colNodes;
  int colCount;
  nu_sp_pro sp[5];
};

struct nu_srf_pro {
  int type;
  union {
    nu_pro_pln pln;
    nu_pro_cyl cyl;
    nu_pro_cne cne;
    nu_pro_sph sph;
    nu_pro_tor tor;
    nu_pro_srv srv;
  };
};

// 0 for a procedural surface; for types 1, 21 and 2 .. 6 the type when a
// description is attached or can be computed and attached, else 0; any
// other type unchanged. The first call computes, later ones only look up.
int nu_get_srf_type(const nu_surface* srf);
// *status 0; the attached description of a type 1, 21, 2 .. 6 surface
// (computed and attached when missing, procedural data not looked at), or
// null.
void* nu_get_srf_pro(nu_surface* srf, int* status);
// The type in out->type and its description (not attached): 1, or 0 for
// null input, other types or failure. A surface of revolution's views hold
// allocated nodes: release them with nu_clr_pro_srv.
int nu_pro_srf(nu_surface* srf, nu_srf_pro* out);
void nu_clr_pro_srv(nu_pro_srv* pro);
// Destroys the attached descriptions (kinds 32 to 37): they no longer fit a
// surface whose geometry or parametrisation changed. Null is ignored.
void nu_srf_drop_pro(nu_surface* srf);
// Fillers: 1 when the surface is of that kind and verifies, else 0.
int nu_set_pro_pln(nu_surface* srf, nu_pro_pln* out);
int nu_set_pro_cyl(nu_surface* srf, nu_pro_cyl* out);
int nu_set_pro_cne(nu_surface* srf, nu_pro_cne* out);
int nu_set_pro_sph(nu_surface* srf, nu_pro_sph* out);
int nu_set_pro_tor(nu_surface* srf, nu_pro_tor* out);
int nu_set_pro_srv(nu_surface* srf, nu_pro_srv* out);
