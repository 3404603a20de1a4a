// Builders and destroyers of the intersection result headers.

#include "nurbs/core/intersection_headers.h"

#include "nurbs/core/generic.h"

nu_xcc_header* nu_bld_ccxh_eps(nu_ob* crvA, nu_ob* crvB, double eps, nu_ccxd_eps* ccxd0)
{
  // The new object is viewed as its header record, whose first member is the class identifier.
  // That identifier is set by nu_create and is not written here.
  auto* h = reinterpret_cast<nu_xcc_header*>(nu_create(NU_XCC_HEADER_ID));
  h->crvA = crvA;
  h->crvB = crvB;
  h->eps = eps;
  h->ccxd0 = ccxd0;
  return h;
}

int nu_db_ccxh_eps(nu_xcc_header** header)
{
  if (!header) return 0;
  nu_ob* ob = O(*header);
  // nu_delete clears only the local pointer, so the caller's *header has to be cleared separately.
  nu_delete(&ob);
  *header = nullptr;
  return 0;
}

nu_xcs_header* nu_bld_csxh_eps(nu_ob* crv, nu_ob* srf, double eps, nu_csxd_eps* data)
{
  auto* h = reinterpret_cast<nu_xcs_header*>(nu_create(NU_XCS_HEADER_ID));
  h->crv = crv;
  h->srf = srf;
  h->eps = eps;
  h->data = data;
  return h;
}

int nu_db_csxh_eps(nu_xcs_header** header)
{
  if (!header) return 0;
  nu_ob* ob = O(*header);
  // Deletion goes through the class's delete slot, which is what takes the data ring along.
  nu_delete(&ob);
  *header = nullptr;
  return 0;
}

nu_xff_header* nu_bld_ffxh(nu_face* A, nu_face* B, nu_tedl* ringA, nu_tedl* ringB, double tol)
{
  auto* h = reinterpret_cast<nu_xff_header*>(nu_create(NU_XFF_HEADER_ID));
  h->fA = O(A);
  h->fB = O(B);
  // The rings are stored without copying, so from here on they belong to the header and the caller
  // must not delete them.
  h->nteAdp = ringA;
  h->nteBdp = ringB;
  h->ftol = tol;
  return h;
}
