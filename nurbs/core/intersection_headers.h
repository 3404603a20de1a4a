#pragma once
// The records of the intersection result headers (curve/curve, curve/surface,
// surface/surface as 3-D results or as segment data, face/face), their
// builders and destroyers. The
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

struct nu_snode;
struct nu_spAspB;

// Point data of a surface/surface intersection point on one surface.
struct nu_xss_pdat {
  nu_snode* node;  // the span holding the point; null: no data for this surface
  double pV[2];
  double dpV[2];
  int sing, udir, vdir, pc_on_s, lhs, rhs;
};

// A surface/surface intersection point (a member of a point segment).
struct nu_xssd {
  nu_xssd* next;
  nu_xssd* prev;
  nu_spAspB* spAspB;
  int V_id, ss_tan, s_e_i;
  double V[3];
  double dV[3];
  int m_seg;
  nu_xss_pdat pdA, pdB;
};

// A chain of intersection points joined into one piece; owns its point ring.
struct nu_xss_ptseg {
  nu_xss_ptseg* next;
  nu_xss_ptseg* prev;
  nu_xssd* xssd0;  // first point of the ring
  nu_xssd* xssd1;  // last point, a member of the same ring
  int lhsA, rhsA, lhsB, rhsB;
};

// A fitted intersection curve with its curves in both parameter spaces
// (all three owned; the parameter curves may be null).
struct nu_xss_crvseg {
  nu_xss_crvseg* next;
  nu_xss_crvseg* prev;
  int V_id0, V_id1;  // identifiers of its end points
  nu_ob* crv;
  nu_ob* pcrvA;
  nu_ob* pcrvB;
  int tan0, tan1, lhsA, rhsA, lhsB, rhsB;
};

// An isolated place where the surfaces meet without a curve.
struct nu_xss_refpt {
  nu_xss_refpt* next;
  nu_xss_refpt* prev;
  int V_id;
  double Va[3], Vb[3];
  double pVa[2], pVb[2];
  double dist;
  int ptype;
};

// NU_XSS_HEADER (24): surface/surface intersection as segment data. The
// surfaces are only named; the three rings are owned and go with the
// header's delete (nu_db_Hsegs_contents, nurbs/cci/working_records.h).
struct nu_xss_header {
  int id;
  nu_ob* srfA;
  nu_ob* srfB;
  double eps;
  double ftol;
  nu_xss_ptseg* pseg0;
  nu_xss_crvseg* cseg0;
  nu_xss_refpt* refpt0;
};

// NU_XFF_HEADER (31): face/face intersection. The faces are only named; the
// two rings of new edges (tedge-list records, core/face_face_records.h) are
// owned, and deleting the header deletes every
// new edge through the generic layer.
struct nu_xff_header {
  int id;
  nu_ob* fA;
  nu_ob* fB;
  double ftol;
  nu_tedl* nteAdp;  // new edges of face A
  nu_tedl* nteBdp;  // new edges of face B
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

struct nu_face;

// A face/face header over the two faces (named, not owned) with the two
// rings of new edges (taken over; either may be null) and the tolerance.
nu_xff_header* nu_bld_ffxh(nu_face* A, nu_face* B, nu_tedl* ringA, nu_tedl* ringB, double tol);
