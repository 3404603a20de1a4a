// The middle slots of the intersection fitters' quad data.

#include "nurbs/core/quad_data.h"

void nu_set_Qm(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
               nu_qdata* quad)
{
  quad->Pm = Pm;
  quad->Tm = Tm;
  quad->uvm[0] = uvmA;
  quad->duvm[0] = duvmA;
  quad->uvm[1] = uvmB;
  quad->duvm[1] = duvmB;
  quad->tm = tm;
}
