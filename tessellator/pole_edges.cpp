#include "tessellator/pole_edges.h"

#include "nurbs/api/spline_node_helpers.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_predicates.h"

namespace zeTess {
namespace {

// The one spline of a pcurve (a bare spline or a curve of one spline), or
// null when the pcurve is anything else.
const nu_spline* singleSpline(const nu_ob* pcurve)
{
  if (!pcurve) return nullptr;
  const int id = *reinterpret_cast<const int*>(pcurve);
  if (id == NU_SPLINE_ID) return reinterpret_cast<const nu_spline*>(pcurve);
  if (id != NU_CURVE_ID) return nullptr;
  const auto* crv = reinterpret_cast<const nu_curve*>(pcurve);
  const nu_spline* bs = crv->bs0;
  if (!bs || (bs->next && bs->next != bs)) return nullptr;
  return bs;
}

// The pole code of the surface at a control point of the pcurve (its
// plain coordinates, also for homogeneous weights).
int poleAt(const nu_surface* srf, const nu_spline* bs, const nu_cnode* node)
{
  const double* P = node->Pw;
  double u = P[0], v = P[1];
  if (bs->rat == -1 && P[bs->dim] != 0) {
    u /= P[bs->dim];
    v /= P[bs->dim];
  }
  return nu_q_srf_at_pole(srf, u, v);
}

}  // namespace

bool isPoleEdge(const nu_tedge* te)
{
  if (!te || te->twin) return false;
  if (!te->edge) return true;
  const nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  if (!srf || (!srf->poleu && !srf->polev)) return false;
  const nu_spline* bs = singleSpline(te->pedge);
  if (!bs || !bs->node0 || bs->dim < 2) return false;
  if (bs->n >= 2 && bs->m > 1) return false;
  const nu_cnode* last = NUI_getLastNode(bs);
  if (!last || !last->Pw || !bs->node0->Pw) return false;
  const int first = poleAt(srf, bs, bs->node0);
  return first != 0 && first == poleAt(srf, bs, last);
}

}  // namespace zeTess
