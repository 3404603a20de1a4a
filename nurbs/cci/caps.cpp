/*
 * Takes the bounding records from the memory hooks and returns them there with the same size.
 */
#include "nurbs/cci/caps.h"

#include "nurbs/core/hooks.h"

#include <cstring>

nu_cap* nu_bld_cap()
{
  return static_cast<nu_cap*>(nu_al_mem(sizeof(nu_cap)));
}

nu_cake* nu_bld_cake()
{
  return static_cast<nu_cake*>(nu_al_mem(sizeof(nu_cake)));
}

void nu_db_cap(nu_cap** cap)
{
  if (!cap || !*cap) return;
  void* block = *cap;
  nu_dal_mem(&block, sizeof(nu_cap));
  *cap = nullptr;
}

void nu_db_cake(nu_cake** cake)
{
  if (!cake || !*cake) return;
  void* block = *cake;
  nu_dal_mem(&block, sizeof(nu_cake));
  *cake = nullptr;
}

nu_cap* nu_cap_copy(const nu_cap* source, nu_cap* target, int dim)
{
  if (!source) return target;
  if (!target) target = nu_bld_cap();
  // The vectors hold three coordinates, so dim is clamped to 0..3. With dim 2 the third
  // coordinates of target keep what they held, which is unset in a record built here.
  if (dim < 0) dim = 0;
  if (dim > 3) dim = 3;
  for (int i = 0; i < dim; ++i) {
    target->start[i] = source->start[i];
    target->dir[i] = source->dir[i];
  }
  target->length = source->length;
  target->radius = source->radius;
  target->cone = source->cone;
  return target;
}
