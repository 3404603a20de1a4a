// Point objects built from coordinate arrays.

#include "nurbs/surfaces/point_objects.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"

nu_point* nu_bld_pt(int dim, double* values)
{
  if (dim < 0) dim = 0;
  if (values && dim == 0) return nullptr;
  auto* p = reinterpret_cast<nu_point*>(nu_create(NU_POINT_ID));
  p->dim = dim;
  p->array = values;
  if (!values && dim > 0) {
    p->array = nu_al_dbl(dim);
    for (int k = 0; k < dim; ++k) p->array[k] = 0.0;
  }
  return p;
}
