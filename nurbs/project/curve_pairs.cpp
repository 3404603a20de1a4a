// The ring of curve pairs, the 2-D conversion and the list walks of both
// conversions.

#include "nurbs/project/curve_pairs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/pushforward.h"

#include <algorithm>

namespace {

void deleteCurve(nu_curve* crv)
{
  if (!crv) return;
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

// Walks exactly the list's count of nodes, converting a copy of each
// curve. A missing node or a failed copy ends the walk; any failure makes
// the result 1.
template <typename Convert>
int convertCopies(nu_crvs_list* crvl, Convert convert)
{
  // The convert call takes ownership of the copy, so the list keeps its own curves and nothing is
  // deleted here. A failed conversion is remembered but does not stop the walk.
  if (!crvl) return 0;
  int result = 0;
  nu_crvs* node = crvl->crvs0;
  for (int i = 0; i < crvl->n; ++i, node = node->next) {
    if (!node || !node->crv) return 1;
    nu_curve* copy = reinterpret_cast<nu_curve*>(nu_copy(O(node->crv)));
    if (!copy) return 1;
    if (convert(copy) != 0) result = 1;
  }
  return result;
}

}  // namespace

nu_2crvl* nu_bld_2crvl(nu_curve* pcrv, nu_curve* crv)
{
  auto* node = static_cast<nu_2crvl*>(nu_al_mem(sizeof(nu_2crvl)));
  // A single node is a complete ring, its own head and tail.
  node->next = node;
  node->prev = node;
  node->pcrv = pcrv;
  node->crv = crv;
  return node;
}

nu_2crvl* nu_append_crvs_2crvl(nu_2crvl** list, nu_curve* pcrv, nu_curve* crv)
{
  // Checked before building, so no node is left without a list to own it.
  if (!list) return nullptr;
  nu_2crvl* node = nu_bld_2crvl(pcrv, crv);
  nu_ring::appendToRing(*list, node);
  return node;
}

void nu_db_2crvl(nu_2crvl** list, int delete_curves)
{
  if (!list || !*list) return;
  nu_2crvl* node = *list;
  // The head's prev is the tail; cutting its next link lets the walk end at null instead of
  // returning to freed nodes.
  node->prev->next = nullptr;  // open the ring
  while (node) {
    // Read before the node is freed.
    nu_2crvl* next = node->next;
    if (delete_curves) {
      deleteCurve(node->pcrv);
      deleteCurve(node->crv);
    }
    node->pcrv = nullptr;
    node->crv = nullptr;
    void* block = node;
    nu_dal_mem(&block, sizeof(nu_2crvl));
    node = next;
  }
  *list = nullptr;
}

int nu_2d_crv_and_srf_to_2crvl(nu_curve* pcrv, nu_surface* srf, double tol, nu_2crvl** list)
{
  tol = std::max(tol, NU_tol_dist);
  double dom[2];
  nu_spline* image = nullptr;
  // Null arguments and an unreadable domain skip the fit and leave image null, so they share the
  // clean-up of a failed fit.
  if (pcrv && srf && list && nu_domain(O(pcrv), dom) == 0)
    jxw_pushforward(O(pcrv), srf, dom[0], nullptr, nullptr, dom[1], nullptr, nullptr, tol, 10, &image);
  if (!image) {
    deleteCurve(pcrv);
    return 1;
  }
  // From here the pair holds pcrv and the new 3-D curve.
  nu_append_crvs_2crvl(list, pcrv, nu_crv_bs(image));
  return 0;
}

int nu_2d_crvlist_and_srf_to_2crvl(nu_crvs_list* crvl, nu_surface* srf, double tol, nu_2crvl** list)
{
  if (!crvl || crvl->n <= 0) return 0;
  // Splitting comes before the walk, so the count read there includes the new pieces and each
  // smooth piece makes its own pair.
  nu_crvl_split_crvs_g1(crvl);
  return convertCopies(crvl, [&](nu_curve* copy) { return nu_2d_crv_and_srf_to_2crvl(copy, srf, tol, list); });
}

int nu_3d_crvlist_and_srf_to_2crvl(nu_crvs_list* crvl, nu_surface* srf, int keep_3d, double tol,
                                   nu_2crvl** list)
{
  // Curves go in unsplit; one of them may append several pairs or none.
  return convertCopies(crvl,
                       [&](nu_curve* copy) { return nu_3d_crv_and_srf_to_2crvl(copy, srf, keep_3d, tol, list); });
}
