/*
 * Keeps a flag that the first nu_init() call sets and later calls leave alone.
 */
#include "docmodel/core/nurbs_init.h"

namespace {
bool initialized = false;
}  // namespace

void nu_init()
{
  if (initialized) return;
  initialized = true;
}
