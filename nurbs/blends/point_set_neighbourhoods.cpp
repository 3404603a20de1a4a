#include "nurbs/blends/point_set_neighbourhoods.h"

#include "nurbs/blends/point_set_tree.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/project/closest_curve_points.h"

#include <cmath>

namespace {

// The sorted table of a gathering: distances beside the entries, equal
// distances kept in the order they were offered.
struct Table {
  double** nbhd;
  double d[PSET_NEAR_MAX];
  int count = 0;

  explicit Table(double** out) : nbhd(out)
  {
    for (double& x : d) x = 1e15;
  }
  void offer(double* P, double dist)
  {
    if (count == 0 || dist >= d[count - 1]) {
      if (count < PSET_NEAR_MAX) {
        nbhd[count] = P;
        d[count++] = dist;
      }
      return;
    }
    int at = 0;
    while (d[at] <= dist) ++at;
    const int last = count < PSET_NEAR_MAX ? count : PSET_NEAR_MAX - 1;
    for (int i = last; i > at; --i) {
      nbhd[i] = nbhd[i - 1];
      d[i] = d[i - 1];
    }
    nbhd[at] = P;
    d[at] = dist;
    if (count < PSET_NEAR_MAX) ++count;
  }
};

// fn(P) for each point of the set, as many as its count and its chain hold.
template <typename Fn>
void eachPoint(const nu_cp_list* set, Fn fn)
{
  if (!set || set->dim < 3) return;
  int i = 0;
  for (nu_cpoint* p = set->cp1; p && i < set->n; p = p->next, ++i) fn(p->P);
}

// The walk around a centre; the set's nearest point (first of equals) out.
int gatherAround(const nu_cp_list* set, const double* centre, double radius, double** nbhd, double** nearest)
{
  Table table(nbhd);
  double best = 0;
  *nearest = nullptr;
  eachPoint(set, [&](double* P) {
    const double d = pset_kd_dist(P, centre);
    if (!*nearest || d < best) {
      *nearest = P;
      best = d;
    }
    if (d <= radius) table.offer(P, d);
  });
  return table.count;
}

}  // namespace

int pset_pts_near_pt(const nu_cp_list* set, const double* centre, double radius, double** nbhd, const pset_kd* tree)
{
  if (!set || !centre || !nbhd) return 0;
  double* nearest = nullptr;
  int count = 0;
  if (tree) {
    count = pset_kd_near(tree, centre, radius, PSET_NEAR_MAX, nbhd, nullptr);
    if (count < 25) pset_kd_near(tree, centre, HUGE_VAL, 1, &nearest, nullptr);
  } else {
    count = gatherAround(set, centre, radius, nbhd, &nearest);
  }
  if (count >= 25 || !nearest || pset_kd_dist(nearest, centre) <= 0.2 * radius) return count;
  // Too few near the centre and the cloud lies away from it: gather around
  // the cloud's own nearest point, which at least finds itself.
  const double again[3] = {nearest[0], nearest[1], nearest[2]};
  if (tree) return pset_kd_near(tree, again, radius, PSET_NEAR_MAX, nbhd, nullptr);
  return gatherAround(set, again, radius, nbhd, &nearest);
}

int pset_pts_near_crv(const nu_cp_list* set, double** nbhd, nu_curve* crv, double radius)
{
  if (!set || !nbhd || !crv || crv->dim != 3) return 0;
  const nu_mmbox* box = nu_box(O(crv));
  nu_spline* last = crv->bs0 ? crv->bs0->prev : nullptr;
  double E[3];
  if (!box || !last || nu_eval1_0(*last->noden->t, O(last), E) < 0) return 0;
  Table table(nbhd);
  eachPoint(set, [&](double* P) {
    if (!nu_box_pt_eps2(box, P, radius * radius, 3)) return;
    double t = 0, C[3];
    int status = 0;
    if (nu_cls_nrm_crv(crv, P, E, &t, &status) != 1) return;
    // The foot's parameter belongs to the spline the search made current.
    if (!crv->bs || nu_eval1_0(t, O(crv->bs), C) < 0) return;
    const double d = pset_kd_dist(P, C);
    if (d <= radius) table.offer(P, d);
  });
  return table.count;
}

int pset_pts_near_ray(const double* dir, const nu_cp_list* set, const double* origin, double radius, double** nbhd)
{
  if (!dir || !set || !origin || !nbhd) return 0;
  Table table(nbhd);
  eachPoint(set, [&](double* P) {
    double F[3];
    const double s = (P[0] - origin[0]) * dir[0] + (P[1] - origin[1]) * dir[1] + (P[2] - origin[2]) * dir[2];
    for (int k = 0; k < 3; ++k) F[k] = origin[k] + s * dir[k];
    const double d = pset_kd_dist(P, F);
    if (d <= radius) table.offer(P, d);
  });
  return table.count;
}
