/*
 * Finds the common points of two curves, first by cheap box tests, then by a closed form for
 * single-span pairs, and otherwise by descending both span trees. The descent keeps pending node
 * pairs on a stack, and each node's busy count records how many entries still refer to it. Results
 * gather in the header's ring, which is tidied as the last step of either route.
 */
#include "nurbs/cci/exact_curve_pairs.h"

#include "nurbs/cci/closed_form_splines.h"
#include "nurbs/cci/entry_rings.h"
#include "nurbs/cci/span_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/curve_span_trees.h"

#include <cmath>
#include <vector>

int nu_ccx_push(nu_scv_tr* a, nu_scv_tr* b, nu_ccx_stk** stack)
{
  auto* e = static_cast<nu_ccx_stk*>(nu_al_mem(sizeof(nu_ccx_stk)));
  *e = nu_ccx_stk{*stack, a, b};
  ++a->busy;
  ++b->busy;
  *stack = e;
  return 1;
}

int nu_ccx_pop(nu_scv_tr** a, nu_scv_tr** b, nu_ccx_stk** stack)
{
  if (!*stack) {
    *a = *b = nullptr;
    return 0;
  }
  nu_ccx_stk* e = *stack;
  *stack = e->next;
  *a = e->a;
  *b = e->b;
  if ((*a)->busy > 0) --(*a)->busy;
  if ((*b)->busy > 0) --(*b)->busy;
  void* block = e;
  nu_dal_mem(&block, sizeof(nu_ccx_stk));
  return 1;
}

namespace {

nu_scv_tr* takeTree(nu_scv_tr** cache, nu_curve* crv, int keep)
{
  nu_scv_tr* root = cache && *cache ? *cache : nu_scv_tr_init(crv);
  // A newly built root starts with its keep value in busy, so a kept root still counts 1 after its
  // last pair is popped. The cache is nulled for keep 0 because the descent gives that tree up.
  if (root && !(cache && *cache)) root->busy = keep;
  if (cache) *cache = keep ? root : nullptr;
  return root;
}

bool close(const nu_scv_tr* a, const nu_scv_tr* b, int dim)
{
  return nu_box_Xld2(a->box, b->box, dim) < NU_tol_dist2;
}

}  // namespace

void nu_ccx_tree(nu_ccxh* header, nu_scv_tr** treeA, nu_scv_tr** treeB, int keepA, int keepB, int* err)
{
  *err = 0;
  auto* A = reinterpret_cast<nu_curve*>(header->curve);
  auto* B = reinterpret_cast<nu_curve*>(header->curve2);
  if (!A || !B) return;
  const int dim = A->dim;
  nu_mmbox* boxA = nu_box(header->curve);
  nu_mmbox* boxB = nu_box(header->curve2);
  if (boxA && boxB && nu_box_Xld2(boxA, boxB, dim) > NU_tol_dist2) return;
  nu_scv_tr* rootA = takeTree(treeA, A, keepA);
  nu_scv_tr* rootB = takeTree(treeB, B, keepB);
  if (!rootA || !rootB) {
    if (rootA && !keepA) nu_scv_tr_del(rootA, dim);
    if (rootB && !keepB) nu_scv_tr_del(rootB, dim);
    return;
  }
  nu_ccx_stk* stack = nullptr;
  nu_ccx_push(rootA, rootB, &stack);
  nu_scv_tr *a = nullptr, *b = nullptr;
  while (nu_ccx_pop(&a, &b, &stack)) {
    if (close(a, b, dim)) {
      nu_scv_tr *ca[2], *cb[2];
      int na = 0, nb = 0;
      const int leafA = nu_scv_tr_spl(a, &na, ca, dim);
      const int leafB = nu_scv_tr_spl(b, &nb, cb, dim);
      if (leafA && leafB) {
        int status = 0;
        nu_ss_intr_cc(a, b, header, dim, &status);
        if (status) *err = status;
      } else {
        // Splitting both nodes gives four pairs. When the box test holds, one node stays whole and
        // is paired with the other's two children, so only two pairs are pushed.
        if (nb == 2 && nu_box_Xin(a->box, b->box, dim))
          na = 1, ca[0] = a;
        else if (na == 2 && nu_box_Xin(b->box, a->box, dim))
          nb = 1, cb[0] = b;
        for (int i = 0; i < na; ++i)
          for (int j = 0; j < nb; ++j) nu_ccx_push(ca[i], cb[j], &stack);
      }
    }
    // Deletion comes after the pushes, which may have put a or b itself back on the stack and
    // raised its count again.
    nu_scv_tr_del(a, dim);
    nu_scv_tr_del(b, dim);
  }
}

void nu_x_crv_crv(nu_ccxh* header, int* status)
{
  *status = 0;
  if (!header || !header->curve || !header->curve2 || header->curve == header->curve2) return;
  auto* A = reinterpret_cast<nu_curve*>(header->curve);
  auto* B = reinterpret_cast<nu_curve*>(header->curve2);
  nu_mmbox* boxA = nu_box(header->curve);
  nu_mmbox* boxB = nu_box(header->curve2);
  if (boxA && boxB && !nu_box_Xover(boxA, boxB, 2 * NU_tol_dist, A->dim)) return;
  if (nu_get_form_crv(A) < 0 || nu_get_form_crv(B) < 0) {
    *status = 1;
    return;
  }
  nu_set_nbs(A);
  nu_set_nbs(B);
  if (A->nbs == 1 && B->nbs == 1) {
    int err = 0;
    const int handled = nu_x_bs_bs_spec(A->bs0, B->bs0, header, &err);
    if (err) *status = 2;
    auto smallConic = [](const nu_spline* bs) { return bs->n == 1 && bs->m <= 2; };
    // An empty closed-form result is final only when neither spline has n = 1 and m <= 2;
    // otherwise the descent searches again. An error there then replaces status 2 by 3.
    if (handled && (header->data || (!smallConic(A->bs0) && !smallConic(B->bs0)))) {
      nu_clean_Hcc(header);
      return;
    }
  }
  int err = 0;
  nu_ccx_tree(header, nullptr, nullptr, 0, 0, &err);
  if (err) *status = 3;
  nu_clean_Hcc(header);
}

namespace {

bool sameParameters(const nu_ccxd* a, const nu_ccxd* b)
{
  return std::fabs(a->s - b->s) <= NU_tol_knot && std::fabs(a->t - b->t) <= NU_tol_knot;
}

// The duplicate walk over neighbours with the same parameters.
void dropSameParameters(std::vector<nu_ccxd*>& v, std::vector<nu_ccxd*>& dropped)
{
  // After a removal i stays put, so the survivor meets its new neighbour. Flags 0, 1, 0 at equal
  // parameters lose the first entry, then the last, leaving the 1; two entries flagged 1 both
  // stay.
  for (std::size_t i = 0; i + 1 < v.size();) {
    nu_ccxd* cur = v[i];
    nu_ccxd* next = v[i + 1];
    if (!sameParameters(cur, next)) {
      ++i;
    } else if (next->flag == 1 && cur->flag != 1) {
      dropped.push_back(cur);
      v.erase(v.begin() + i);
    } else if (next->flag == 1 && cur->flag == 1) {
      ++i;
    } else {
      dropped.push_back(next);
      v.erase(v.begin() + i + 1);
    }
  }
}

}  // namespace

void nu_clean_Hcc(nu_ccxh* header)
{
  if (!header || !header->data) return;
  std::vector<nu_ccxd*> v = nu_ccxd_ring_to_vector(header->data), dropped;
  dropSameParameters(v, dropped);
  const double k = NU_tol_knot;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      nu_ccxd* a = v[i];
      nu_ccxd* b = v[i + 1];
      // Entries with another flag act as barriers: points are neither merged with them nor moved
      // past them.
      if (a->flag != 0 || b->flag != 0) continue;
      // Points at one place merge even when their parameters differ, and the earlier one stays.
      // The removal creates new neighbours and shortens v, so the scan starts over.
      if (sameParameters(a, b) || nu_v_dist(a->P, b->P, 3) < NU_tol_dist) {
        dropped.push_back(b);
        v.erase(v.begin() + i + 1);
        dropSameParameters(v, dropped);
        swapped = true;
        break;
      }
      if (b->s < a->s - k || (std::fabs(b->s - a->s) <= k && b->t < a->t - k)) {
        std::swap(v[i], v[i + 1]);
        swapped = true;
      }
    }
  }
  nu_ccxd_vector_to_ring(header, v, dropped);
}
