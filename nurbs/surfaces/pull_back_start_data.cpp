/*
 * Copies nine pointers into a record in argument order, never looking at what they address.
 */
#include "nurbs/surfaces/pull_back_start_data.h"

void nu_pqd_set(void* p0, void* p1, void* p2, void* p3, void* p4, void* p5, void* p6, void* p7, void* p8,
                nu_pqd* rec)
{
  if (!rec) return;
  void* values[9] = {p0, p1, p2, p3, p4, p5, p6, p7, p8};
  for (int k = 0; k < 9; ++k) rec->p[k] = values[k];
}
