// Helpers shared by the slots of the intersection result headers.

#include "nurbs/classes/header_slots.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"

namespace nu_header {

// Builds one point object, refills its coordinates for each draw and passes it to the display
// call; the read and write stubs are independent of it.
PointDrawer::PointDrawer(int d) : dim(d)
{
  point = nu_create(NU_POINT_ID);
  auto* p = reinterpret_cast<nu_point*>(point);
  p->dim = d;
  p->array = d > 0 ? nu_al_dbl(d) : nullptr;
}

PointDrawer::~PointDrawer() { nu_delete(&point); }

int PointDrawer::draw(const double* X)
{
  auto* p = reinterpret_cast<nu_point*>(point);
  // Coordinates past the third become 0, so X never needs more than three values.
  for (int i = 0; i < dim; ++i) p->array[i] = i < 3 ? X[i] : 0.0;
  return nu_display(point);
}

int noRead(void*, nu_ob*) { return -2; }
int noWrite(nu_ob*, void*) { return -2; }

}  // namespace nu_header
