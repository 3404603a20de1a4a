/*
 * Hands out ascending integers as keys to pointers kept in one shared map, which registration and
 * lookup each create first if it is absent.
 */
#include "nurbs/core/ptr_to_int.h"

#include "platform/basekit/rb_tree.h"

namespace {

ze::RBTreeImpl<int, void*>* map = nullptr;
int nextId = 1 << 30;

}  // namespace

void nu__ptr_to_int_map_construct()
{
  if (!map) map = new ze::RBTreeImpl<int, void*>();
}

void nu__ptr_to_int_map_destroy()
{
  delete map;
  map = nullptr;
}

int nu_ptr_to_int_generate_id(void* p)
{
  nu__ptr_to_int_map_construct();
  int id = nextId++;
  *map->getValuePtr(id) = p;
  return id;
}

void* nu_ptr_to_int_lookup_id(int id)
{
  nu__ptr_to_int_map_construct();
  return *map->getValuePtr(id);
}
