// NU_PLATE: the frame, its normal and shift, and the boundary components'
// records.

#include "nurbs/core/hooks.h"
#include "nurbs/core/plate_record.h"
#include "nurbs/core/vectors.h"

#include <cstddef>
#include <cstring>

int nu_get_plate_normal(const nu_plate* plate, double* N)
{
  // Zeroing comes before the plate is tested, and the cross product is built in a local, so a
  // failed normalisation leaves no half-made vector in N.
  nu_V_zero(N, 3);
  if (!plate) return -1;
  double E1[3], E2[3], cross[3];
  nu_V_AmB(plate->P10, plate->P00, E1, 3);
  nu_V_AmB(plate->P01, plate->P00, E2, 3);
  if (nu_V_AxB_ok(E1, E2, cross) != 0 || !nu_V_norm(cross, 3)) return -1;
  nu_V_copy(cross, N, 3);
  return 0;
}

int nu_get_plate_points(const nu_plate* plate, double* P00, double* P10, double* P01)
{
  if (!plate) return -1;
  if (P00) nu_V_copy(plate->P00, P00, 3);
  if (P10) nu_V_copy(plate->P10, P10, 3);
  if (P01) nu_V_copy(plate->P01, P01, 3);
  return 0;
}

int nu_get_plate_boundary_count(const nu_plate* plate) { return plate ? plate->boundary_count : 0; }

nu_plate_boundary* nu_get_plate_boundary_component(const nu_plate* plate, int i)
{
  if (!plate || !plate->boundary || i < 0 || i >= plate->boundary_count) return nullptr;
  return plate->boundary[i];
}

long long nu_get_plate_boundary_point_count(const nu_plate_boundary* component)
{
  if (!component || component->n <= 0 || !component->types) return 0;
  long long count = 0;
  for (int k = 0; k < component->n; ++k) count += component->types[k];
  // Types 1, 2, 0 sum to 3 and give 4 points: the straight start, the arc's start and centre, and
  // the end of the open chain.
  return component->types[component->n - 1] == 0 ? count + 1 : count;
}

bool nu__plate_boundary_walkable(const nu_plate_boundary* c)
{
  if (!c || c->n < 1 || !c->types) return false;
  for (int k = 0; k < c->n; ++k) {
    const unsigned type = c->types[k];
    // A 0 is accepted in the last place alone: types 1, 1, 0 pass, while 1, 0, 1 are refused at
    // the second entry.
    const bool lastOpen = type == 0 && k == c->n - 1;
    if (type != 1 && type != 2 && !lastOpen) return false;
  }
  return c->points || nu_get_plate_boundary_point_count(c) == 0;
}

namespace {

std::size_t pointBytes(const nu_plate_boundary* c)
{
  // The copy and the destroyer both take their size from here, so the size given back matches the
  // one allocated as long as n and the types are unchanged in between.
  return static_cast<std::size_t>(nu_get_plate_boundary_point_count(c)) * 2 * sizeof(double);
}

}  // namespace

nu_plate_boundary* nu__copy_plate_boundary(const nu_plate_boundary* src)
{
  if (!src) return nullptr;
  auto* c = static_cast<nu_plate_boundary*>(nu_al_mem(sizeof(nu_plate_boundary)));
  *c = nu_plate_boundary{src->n, nullptr, nullptr};
  // The copy still reports the source's n here while both of its arrays are null, so code that
  // receives it must test the arrays, not n.
  if (src->n <= 0 || !src->types || !src->points) return c;
  c->types = static_cast<unsigned char*>(nu_al_mem(static_cast<std::size_t>(src->n)));
  std::memcpy(c->types, src->types, static_cast<std::size_t>(src->n));
  const std::size_t bytes = pointBytes(src);
  // With 3 points bytes is 6 doubles; with none the points stay null, which the destroyer skips.
  if (bytes) {
    c->points = static_cast<double*>(nu_al_mem(bytes));
    std::memcpy(c->points, src->points, bytes);
  }
  return c;
}

void nu_db_plate_boundary(nu_plate_boundary** component)
{
  if (!component || !*component) return;
  nu_plate_boundary* c = *component;
  // The point count comes from the types, so the points go first.
  if (c->points) {
    void* block = c->points;
    nu_dal_mem(&block, pointBytes(c));
  }
  if (c->types) {
    void* block = c->types;
    nu_dal_mem(&block, static_cast<std::size_t>(c->n));
  }
  void* block = c;
  nu_dal_mem(&block, sizeof(nu_plate_boundary));
  *component = nullptr;
}

int nu_shift_plate(double d, nu_plate* plate)
{
  double N[3];
  // The normal is taken once, before a corner moves. All three corners then shift by the same
  // vector, so the edges and the normal stay as they were. With N = (0, 0, 1) and d = 2, a corner
  // at height 5 goes to 3 and shift rises by 2.
  if (nu_get_plate_normal(plate, N) != 0) return -1;
  nu_V_meq(d, N, plate->P00, 3);
  nu_V_meq(d, N, plate->P10, 3);
  nu_V_meq(d, N, plate->P01, 3);
  plate->shift += d;
  return 0;
}
