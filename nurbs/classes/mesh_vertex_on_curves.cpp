// Mesh vertices on one-parameter objects. On a tedge a vertex also keeps the
// parameter of the tedge's pedge that names the same point, found by the
// tedge parameter maps; the edge parameter stands in when that search fails.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/project/tedge_parameter_maps.h"

namespace {

double pedgeParameter(nu_ob* object, double t)
{
  if (object->id != NU_TEDGE_ID) return t;
  auto* tedge = reinterpret_cast<nu_tedge*>(object);
  double onPedge = t;
  if (jxw_pedge_t_at_edge_t(tedge, tedge->revedge ? -t : t, &onPedge, nullptr) != 0) return t;
  return onPedge;
}

}  // namespace

nu_meshvertex* nu_bld_meshvertex_one(nu_ob* object, double t)
{
  if (!object || !nu_child(object->id, NU_POB1_ID)) return nullptr;
  double P[3] = {0, 0, 0};
  if (nu_eval1_0(t, object, P) < 0) return nullptr;
  return nu__bld_meshvertex_on(object, 1, P, t, pedgeParameter(object, t));
}

int nu_set_meshvertex_object(nu_ob* object, const double* param, nu_meshvertex* v)
{
  nu_meshvertex_on* on = nu_meshvertex_object_part(v);
  if (!object || !param || !on) return -1;
  if (nu_child(object->id, NU_POB1_ID)) {
    v->type = 1;
    on->param[1] = pedgeParameter(object, param[0]);
  } else if (nu_child(object->id, NU_POB2_ID)) {
    v->type = 2;
    on->param[1] = param[1];
  } else {
    return -1;
  }
  on->object = object;
  on->param[0] = param[0];
  return 0;
}
