// INTERIM working versions of loop queries and tedge chain lists; see the
// header for what replaces them.

#include "nurbs/brep/interim_loop_queries.h"

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/cci/boundary_rays.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <vector>

int nu_q_bnd_type_x(nu_boundary* bnd, int* status)
{
  if (!bnd || !bnd->te0) return -2;
  const int dir = nu_get_bnd_dir(bnd);
  if (dir == 0) {
    nu_error(7760, 2, 904, 2, status);
    return 1;
  }
  return dir > 0 ? 0 : 1;
}

int nu_q_bnd_type(nu_boundary* bnd)
{
  int status = 0;
  return nu_q_bnd_type_x(bnd, &status);
}

int nu_q_bnd_has_neigh(nu_boundary* bnd, int* other)
{
  if (!bnd) return 0;
  int n = 0;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    if (!te->twin || te->twin == te) continue;
    ++n;
    if (te->twin->owner != bnd && other) *other = 1;
  }
  return n;
}

int nu_q_uv_bnd(double u, double v, nu_tedge* ring, int outer, int* on)
{
  const double uv[2] = {u, v};
  nu_boundary* bnd = ring ? ring->owner : nullptr;
  nu_mmbox* box = bnd ? nu_box(O(bnd)) : nullptr;
  if (box && !nu_box_Vin(uv, box, 2)) return outer ? 0 : 1;
  double tol = NU_tol_knot;
  if (box) tol *= std::max(1.0, std::fabs(box->min[0] + box->max[0]) / 2 + (box->max[0] - box->min[0]));
  int sum = 0;
  for (nu_tedge* te : nu_ring::members(ring)) {
    nu_mmbox* pb = te->pedge ? nu_box(te->pedge) : nullptr;
    if (pb && pb->max[1] >= v && pb->min[0] - tol <= u && u <= pb->max[0] + tol) {
      int flag = 0;
      const int k = nu_x_bnd_ray(u, v, te, &flag);
      if (k < 0) {
        if (on) *on = 1;
        sum = k;
      } else {
        sum += k;
      }
    }
    if (sum < 0) return sum;
  }
  return outer ? sum % 2 : (sum + 1) % 2;
}

nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list)
{
  auto* node = static_cast<nu_tel*>(nu_al_mem(sizeof(nu_tel)));
  node->te = te;
  if (!*list) {
    node->next = node->prev = node;
    *list = node;
    return node;
  }
  nu_tel* head = *list;
  node->prev = head;
  node->next = head->next;
  head->next->prev = node;
  head->next = node;
  return node;
}

void nu_tedl_del(nu_tel** list)
{
  if (!list) return;
  for (nu_tel* node : nu_ring::members(*list)) {
    std::vector<nu_tedge*> chain;
    for (nu_tedge* te = node->te; te;) {
      chain.push_back(te);
      te = te->next;
      if (te == node->te) break;
    }
    for (nu_tedge* te : chain) {
      te->next = te->prev = nullptr;
      nu_db_te(&te);
    }
    node->next = node->prev = node;
    nu_ring::freeLinked(&node);
  }
  *list = nullptr;
}
