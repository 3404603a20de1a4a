// The growing and shrinking pointer arrays of mesh vertices (edges, in steps
// of 8) and mesh edges (faces, in steps of 2). The capacity is never stored:
// it follows from the count, so every allocation and release passes the
// same byte size.

#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"

#include <cstring>

namespace {

constexpr int maxCount = 0xffff;  // the count fields are 16 bits wide

std::size_t bytesFor(int entries) { return static_cast<std::size_t>(entries) * sizeof(void*); }

// Appends item to an array of count entries; the new count, or -1 when full.
int appendEntry(void*** array, int count, int step, void* item)
{
  if (count >= maxCount) return -1;
  if (count % step == 0) {
    void** grown = nu__mesh_array(count + step, 1);
    if (count > 0) std::memcpy(grown, *array, bytesFor(count));
    nu__mesh_array_free(array, count, step);
    *array = grown;
  }
  (*array)[count] = item;
  return count + 1;
}

// Drops the entry at index, shifting the rest down; the new count.
int dropEntry(void*** array, int count, int step, int index)
{
  void** a = *array;
  std::memmove(a + index, a + index + 1, bytesFor(count - index - 1));
  a[count - 1] = nullptr;
  const int left = count - 1;
  if (left == 0) {
    nu__mesh_array_free(array, count, step);
  } else if (left % step == 0) {
    void** shrunk = nu__mesh_array(left, step);
    std::memcpy(shrunk, a, bytesFor(left));
    nu__mesh_array_free(array, count, step);
    *array = shrunk;
  }
  return left;
}

// Drops every occurrence of item, from the end; the new count.
int dropAll(void*** array, int count, int step, const void* item)
{
  for (int i = count - 1; i >= 0; --i)
    if (*array && (*array)[i] == item) count = dropEntry(array, count, step, i);
  return count;
}

}  // namespace

int nu_dynamic_array_length(int n, int step) { return (n + step - 1) / step * step; }

void** nu__mesh_array(int count, int step)
{
  if (count <= 0) return nullptr;
  const std::size_t bytes = bytesFor(nu_dynamic_array_length(count, step));
  auto** a = static_cast<void**>(nu_al_mem(bytes));
  std::memset(a, 0, bytes);
  return a;
}

void nu__mesh_array_free(void*** array, int count, int step)
{
  if (!*array) return;
  void* block = *array;
  nu_dal_mem(&block, bytesFor(nu_dynamic_array_length(count, step)));
  *array = nullptr;
}

int nu__meshvertex_add_edge(nu_meshvertex* v, nu_meshedge* e)
{
  auto** array = reinterpret_cast<void***>(&v->edge);
  const int n = appendEntry(array, v->edgecnt, 8, e);
  if (n < 0) return -1;
  v->edgecnt = static_cast<unsigned>(n);
  return 0;
}

void nu__meshvertex_remove_edge(nu_meshvertex* v, const nu_meshedge* e)
{
  v->edgecnt = static_cast<unsigned>(dropAll(reinterpret_cast<void***>(&v->edge), v->edgecnt, 8, e));
}

int nu__meshedge_add_face(nu_meshedge* e, nu_meshface* f)
{
  auto** array = reinterpret_cast<void***>(&e->face);
  const int n = appendEntry(array, e->facecnt, 2, f);
  if (n < 0) return -1;
  e->facecnt = static_cast<unsigned>(n);
  return 0;
}

void nu__meshedge_remove_face(nu_meshedge* e, const nu_meshface* f)
{
  e->facecnt = static_cast<unsigned>(dropAll(reinterpret_cast<void***>(&e->face), e->facecnt, 2, f));
}

int nu__meshvertex_bytes(const nu_meshvertex* v)
{
  return static_cast<int>(v->type != 0 ? sizeof(nu_meshvertex_on) : sizeof(nu_meshvertex));
}
