/*
 * Walks the linked node list of one spline to find its ends, a knot or a neighbouring control
 * vertex, and compares, differentiates or tests for planarity the curve those nodes hold. The
 * searches rest on one test, whether a node's knot value has a control vertex, and hand back
 * pointers into the spline's own list. The planarity test copies control points into plain 3-D
 * points and changes the process-wide NU_tol_dist for part of its run.
 */
#include "nurbs/api/spline_node_helpers.h"

#include "nurbs/api/multiplicity_queries.h"
#include "nurbs/api/spline_knot_pointers.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/project/plane_fits.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/planar_orientation.h"
#include "nurbs/curves/setup_helpers.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// The control point of node c in three dimensions.
Point pointOf(const nu_spline* bs, const nu_cnode* c)
{
  Point P{0, 0, 0};
  // Only rat -1 stores coordinates multiplied by the weight: in three dimensions (2, 4, 6, 2)
  // becomes (1, 2, 3). Other forms are read as they stand.
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim && k < 3; ++k) P[k] = c->Pw[k] / w;
  return P;
}

// NU_tol_dist set to tol for the scope.
class DistanceTolerance {
public:
  // The old value is saved before the body overwrites it, and the destructor restores it on
  // whichever return ends the scope.
  explicit DistanceTolerance(double tol) : saved_(NU_tol_dist) { NU_tol_dist = tol; }
  ~DistanceTolerance() { NU_tol_dist = saved_; }
  DistanceTolerance(const DistanceTolerance&) = delete;
  DistanceTolerance& operator=(const DistanceTolerance&) = delete;

private:
  double saved_;
};

// Whether the node's knot value has a control vertex.
bool hasVertex(nu_spline* bs, const nu_cnode* c) { return c->t && NUI_cvMultiplicity(O(bs), *c->t, 0) > 0; }

}  // namespace

nu_cnode* NUI_getFirstNode(const nu_spline* bs) { return NUI_getFirstSplineNode(bs); }

nu_cnode* NUI_getLastNode(const nu_spline* bs) { return NUI_getLastSplineNode(bs); }

nu_cnode* NUI_findNode(const nu_spline* bs, double t)
{
  for (nu_cnode* c = bs ? bs->node0 : nullptr; c; c = c->next)
    if (c->t && *c->t == t) return c;
  return nullptr;
}

nu_cnode* NUI_getPrevCV(nu_cnode* node, nu_spline* bs, int wrap)
{
  if (!node || !bs) return nullptr;
  for (nu_cnode* c = node->prev; c; c = c->prev) {
    // Nodes without a vertex are passed over, but a vertex node lacking a control point ends the
    // walk, leaving only the wrapped search.
    if (!hasVertex(bs, c)) continue;
    if (c->Pw) return c;
    break;
  }
  if (!wrap) return nullptr;
  for (nu_cnode* c = NUI_getLastNode(bs); c; c = c->prev)
    if (hasVertex(bs, c)) return c;
  return nullptr;
}

nu_cnode* NUI_getNextCV(nu_cnode* node, nu_spline* bs, int wrap)
{
  if (!node || !bs) return nullptr;
  for (nu_cnode* c = node->next; c; c = c->next)
    if (hasVertex(bs, c)) return c;
  // Wrapping hands back node0 without testing it for a vertex, unlike the backward walk, which
  // searches from the last node.
  return wrap ? bs->node0 : nullptr;
}

int NUI_areCVsEqual(const nu_spline* a, const nu_spline* b, int compare_rational)
{
  if (!a || !b || a->dim != b->dim) return 0;
  if (compare_rational && a->rat != b->rat) return 0;
  const int width = compare_rational ? nu_bs_width(a) : a->dim;
  double objectTol = 0, knotTol = 0;
  NUI_getObjectTolerance(&objectTol);
  NUI_getKnotTolerance(&knotTol);
  const nu_cnode* p = a->node0;
  const nu_cnode* q = b->node0;
  for (; p && q && p->Pw && q->Pw; p = p->next, q = q->next) {
    if (!nu_q_dist1(p->Pw, q->Pw, objectTol, width)) return 0;
    if (!p->t || !q->t || std::fabs(*p->t - *q->t) > knotTol) return 0;
  }
  // Four nodes against five leave p null and q set, hence 0; both null, or both stopped at a node
  // without a point, give 1.
  return (!p && !q) || (p && q) ? 1 : 0;
}

int NUI_getNthDerivative(nu_spline* bs, double t, int k, double* out)
{
  if (!bs || !out || k < 0) return -1;
  out[0] = out[1] = out[2] = 0.0;
  if (k > bs->m) return 0;
  // The slot writes the spline's dimension; out holds three.
  std::vector<double> value(nu_bs_width(bs) + 1, 0.0);
  const std::size_t size = sizeof(double*) * static_cast<std::size_t>(bs->m + 1);
  auto** table = static_cast<double**>(nu_al_mem(size));
  if (!table) return -1;
  for (int i = 0; i <= bs->m; ++i) table[i] = nullptr;
  // Only slot k is filled, so the evaluator has one place to write; the earlier check k <= m keeps
  // the index inside the m + 1 slots.
  table[k] = value.data();
  const int status = nu_eval1_n(t, O(bs), 0, k, table);
  void* block = table;
  nu_dal_mem(&block, size);
  for (int i = 0; i < bs->dim && i < 3; ++i) out[i] = value[i];
  return status;
}

int NUI_getAverageNormal(nu_ob* ob, double* normal)
{
  double dom[2] = {0, 0};
  if (!ob || !normal || nu_domain(ob, dom) < 0 || nu_dim(ob) != 3) return -1;
  constexpr int kSamples = 10;
  double tips[kSamples][3];
  const double* rows[kSamples];
  // The end of the domain is left out: on [0, 1] the samples are 0, 0.1, up to 0.9.
  for (int i = 0; i < kSamples; ++i) {
    if (nu_eval1_t(dom[0] + i * (dom[1] - dom[0]) / kSamples, ob, tips[i]) < 0) return -1;
    rows[i] = tips[i];
  }
  double centroid[3], n[3];
  int flag = 0;
  nu_plane_pts(kSamples, rows, centroid, n, &flag);
  if (flag != 0) return -1;
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  return 0;
}

int NUI_isCurvePlanar(nu_spline* bs, double tol, double* normal)
{
  if (!bs) return 0;
  const nu_cnode* c = bs->node0;
  if (!c || !c->Pw || !c->next || !c->next->Pw || !c->next->next) return -1;
  const Point P0 = pointOf(bs, c);
  Point previous = pointOf(bs, c->next);
  // The second point counts too: P0, P1, P0 is a polygon, not a point.
  bool coincident = nu_v_dist(P0.data(), previous.data(), 3) < NU_tol_dist;
  for (c = c->next->next; c && c->Pw; c = c->next) {
    const Point Q = pointOf(bs, c);
    int near = 0;
    if (nu_q_3pt_colin(P0.data(), previous.data(), Q.data(), 3, &near)) {
      coincident = coincident && near;
      // Sliding this point along the line keeps the base of the next triple current. For (0,0,0),
      // (1,0,0), (2,0,0), (2,1,0) it moves to (2,0,0), and the fourth point then fixes the plane.
      previous = Q;
      continue;
    }
    nu_nrm_3pt(P0.data(), previous.data(), Q.data(), 3, normal);
    // Set only now, so the collinearity tests above used the caller's NU_tol_dist; it also covers
    // the direction query below.
    DistanceTolerance within(tol);
    // Continues after Q, since the earlier points were found on the line through P0 and so count
    // as in the plane.
    for (c = c->next; c && c->Pw; c = c->next)
      if (!nu_q_pt_on_pln(pointOf(bs, c).data(), P0.data(), normal)) return 0;
    if (nu_get_form_bs(bs) > 0 && nu_get_3D_planar_bs_dir(bs, normal) == 1)
      for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    return 1;
  }
  return coincident ? -2 : -1;
}
