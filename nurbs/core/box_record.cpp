/*
 * Allocates and frees min/max boxes through the memory hooks; since the record keeps no dimension,
 * a box must be freed with the one it was built with.
 */
#include "nurbs/core/box_record.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/vectors.h"

nu_mmbox* nu_bld_mmbox(int dim)
{
  if (dim <= 0) return nullptr;
  auto* box = static_cast<nu_mmbox*>(nu_al_mem(sizeof(nu_mmbox)));
  box->min = nu_al_dbl(dim);
  box->max = nu_al_dbl(dim);
  nu_V_con(box->min, 1.0, dim);
  nu_V_con(box->max, -1.0, dim);
  return box;
}

void nu_db_mmbox(nu_mmbox** box, int dim)
{
  if (!box || !*box) return;
  nu_dal_dbl(&(*box)->min, dim);
  nu_dal_dbl(&(*box)->max, dim);
  void* record = *box;
  nu_dal_mem(&record, sizeof(nu_mmbox));
  *box = nullptr;
}

void nu_set_box_init() { nu_printf("Should NOT be calling nu_set_box_init\n"); }
