/*
 * Answers point queries on one polynomial span of a curve: whether a point lies on it, and where
 * its foot points are. A span record starts from one form; the accessors derive the others on
 * first use and cache them, so the record stays their owner. The on-curve test checks the Bezier's
 * box, descends a tree of caps built from the homogeneous form, splits nodes with the real form
 * and finishes with Newton steps on the power basis. The foot-point solver needs no record and
 * turns the perpendicularity condition into one polynomial for a root finder.
 */
#include "nurbs/project/polynomial_spans.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/curves/representation.h"
#include "nurbs/project/curve_span_trees.h"

#include <algorithm>
#include <cmath>
#include <vector>

nu_ply* nu_bld_ply(int dim)
{
  auto* ply = static_cast<nu_ply*>(nu_al_mem(sizeof(nu_ply)));
  *ply = nu_ply{dim, nullptr, nullptr, nullptr, nullptr, 1};
  return ply;
}

void nu_db_ply(nu_ply** ply)
{
  if (!ply || !*ply) return;
  nu_ply* p = *ply;
  if (p->dim) {
    // A span without weights has both Bezier pointers on one object; clearing one first keeps it
    // from going back to the pool twice.
    if (p->Bezh == p->Bez) p->Bezh = nullptr;
    nu_Bez_ret(&p->Bez);
    nu_Bez_ret(&p->Bezh);
    nu_Bez_ret(&p->pow);
  }
  if (p->tree) {
    // Only the record's own share is dropped, never below 0: a hold of 3 with keep 1 leaves 2 for
    // the other holders.
    p->tree->hold = std::max(p->tree->hold - p->keep, 0);
    nu_db_ss_tr(&p->tree);
  }
  void* block = p;
  nu_dal_mem(&block, sizeof(nu_ply));
  *ply = nullptr;
}

nu_spline* nu_Bez_ply(nu_ply* ply)
{
  if (!ply) return nullptr;
  if (ply->Bez) return ply->Bez;
  // The conversion runs on a copy, so the cached power form stays valid beside the new Bezier.
  if (!ply->Bezh && ply->pow) ply->Bezh = nu_bs_pow_to_Bez(nu_Bez_copy(ply->pow, nullptr));
  if (!ply->Bezh) return nullptr;
  if (!ply->Bezh->rat) {
    ply->Bez = ply->Bezh;
  } else {
    // A weighted piece needs a separate object: rat -1 means points multiplied by their weights,
    // and converting in place would spoil the homogeneous form.
    ply->Bez = nu_Bez_copy(ply->Bezh, nullptr);
    if (ply->Bez->rat == -1) nu_bs_to_real(ply->Bez);
  }
  return ply->Bez;
}

nu_spline* nu_Bezh_ply(nu_ply* ply)
{
  if (!ply) return nullptr;
  if (ply->Bezh) return ply->Bezh;
  // nu_Bez_ply turns a power form into Bezh on its way to Bez, so Bezh is looked at again before
  // anything is copied.
  if (!ply->Bez && ply->pow) nu_Bez_ply(ply);
  if (ply->Bezh) return ply->Bezh;
  if (!ply->Bez) return nullptr;
  if (!ply->Bez->rat) {
    ply->Bezh = ply->Bez;
  } else {
    ply->Bezh = nu_Bez_copy(ply->Bez, nullptr);
    if (ply->Bezh->rat == 1) nu_bs_to_hom(ply->Bezh);
  }
  return ply->Bezh;
}

nu_spline* nu_pow_ply(nu_ply* ply)
{
  if (!ply) return nullptr;
  if (ply->pow) return ply->pow;
  nu_spline* h = nu_Bezh_ply(ply);
  if (!h) return nullptr;
  ply->pow = nu_bs_Bez_to_pow(nu_Bez_copy(h, nullptr));
  return ply->pow;
}

void nu_ply_range(const nu_spline* bez, double* a, double* b)
{
  if (bez->ctype == NU_BEZIER01 || bez->ctype == NU_POWER01) {
    *a = 0;
    *b = 1;
  } else {
    *a = *bez->node0->t;
    *b = *bez->noden->t;
  }
}

nu_ss_tr* nu_tree_ply(nu_ply* ply, int* err)
{
  *err = 0;
  if (!ply) return nullptr;
  if (ply->tree) {
    nu_ss_tr* tree = ply->tree;
    // Dropping the pointer passes ownership to the caller; the next call then builds a new tree.
    if (!ply->keep) ply->tree = nullptr;
    return tree;
  }
  nu_spline* h = nu_Bezh_ply(ply);
  if (!h) {
    *err = 1;
    return nullptr;
  }
  double a, b;
  nu_ply_range(h, &a, &b);
  nu_ss_tr* root = nu_bld_ss_tr(a, b, 0, nullptr, nullptr, ply->dim);
  // One unit wider than the interval on either side, [-1, 2] for [0, 1], so both ends lie strictly
  // inside.
  const double range[2] = {a - 1, b + 1};
  int status = 0;
  nu_Bez_caps(h, 1, range, &root->cap, &status);
  if (status) {
    nu_db_ss_tr(&root);
    *err = 1;
    return nullptr;
  }
  if (ply->keep) {
    root->hold = ply->keep;
    ply->tree = root;
  }
  return root;
}

int nu_pdat_c_init(nu_scv_tr* leaf, nu_ply** ply, int* err)
{
  *err = 0;
  nu_spline* bs = leaf->data->bs;
  // The conversion takes its span from the spline's current node, so that node is switched to the
  // leaf and put back before any return. The shared spline must not be in use elsewhere meanwhile.
  nu_cnode* saved = bs->node;
  bs->node = leaf->data->node;
  nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
  bs->node = saved;
  *ply = nu_bld_ply(bs->dim);
  // *ply already holds a new record here, so the caller has one to release even after a failure.
  if (!bez) {
    *err = 1;
    return 0;
  }
  bez->ctype = NU_BEZIER;
  (*ply)->Bez = bez;
  if (!leaf->refresh) return 0;
  nu_mmbox* box = nu_box(O(bez));
  if (box && nu_q_box_valid(box)) nu_box_copy(box, leaf->box, bs->dim);
  leaf->refresh = 0;
  return 1;
}

namespace {

// Point and first two derivatives of a power-basis piece at t.
void evalPow(nu_spline* pow, double t, double* P, double* D1, double* D2)
{
  nu_cpoint chain[3];
  nu_set_cp2(&chain[0], &chain[1], &chain[2], P, D1, D2);
  nu_eval_pow(t, 2, pow, chain);
}

// Newton steps towards the foot of X on the power form within [a, b].
int footIteration(nu_spline* pow, const double* X, double a, double b, double* t, int dim)
{
  double P[4] = {0, 0, 0, 0}, D1[4] = {0, 0, 0, 0}, D2[4] = {0, 0, 0, 0};
  // Two counts are needed to stop, so a first near hit is normally followed by another step that
  // refines *t.
  int converged = 0;
  bool close = false;
  for (int step = 0; step < 10 && converged < 2; ++step) {
    evalPow(pow, *t, P, D1, D2);
    double d[4];
    nu_V_AmB(P, X, d, dim);
    close = nu_v_len2(d, dim) < NU_tol_dist2;
    const double e = nu_v_dot(D1, d, dim);
    double g = nu_v_dot(D1, D1, dim);
    const double curvature = nu_v_dot(d, D2, dim);
    // The second-derivative term is used only while it is below 0.3 of |D1|², which keeps g
    // positive and the step downhill. With |D1|² = 10, a term of -2 gives 8, while -4 is left out.
    if (std::fabs(curvature) < 0.3 * std::fabs(g)) g += curvature;
    double dt;
    // A step longer than the interval is cut to its width, and comparing before dividing keeps a
    // tiny g from blowing it up. With b - a = 2, e = 9 and g = 3 the step is -2.
    if (std::fabs(e) > std::fabs(g) * (b - a))
      dt = (e * g > 0 ? -1 : 1) * (b - a);
    else
      dt = g != 0 ? -e / g : 0;
    const double next = std::clamp(*t + dt, a, b);
    if (close || std::fabs(next - *t) < NU_tol_knot) ++converged;
    *t = next;
  }
  return close ? 1 : 0;
}

struct Descent {
  nu_ply* ply;
  const double* P;
  double* t;
  int* err;
};

int descend(Descent& d, nu_ss_tr* node)
{
  // The hold covers the whole visit, children included; each branch runs on to the matching
  // release below, so none may return early.
  nu_ss_tr_hold(node);
  const nu_cap* cap = node->cap;
  const int dim = d.ply->dim;
  int answer = 0;
  if (!nu_q_pt_on_cap(cap, d.P, NU_tol_dist, dim)) {
    answer = 0;
  } else if (cap->length < NU_tol_dist) {
    // So short a cap is treated as a single point: P is compared with its middle at twice the
    // tolerance, and the middle parameter is the answer.
    double middle[3];
    for (int k = 0; k < dim; ++k) middle[k] = cap->start[k] + 0.5 * cap->length * cap->dir[k];
    answer = nu_v_dist2(middle, d.P, dim) <= 4 * NU_tol_dist2 ? 1 : 0;
    if (answer) *d.t = 0.5 * (node->t0 + node->t1);
  } else if (cap->cone < 0.1) {
    // Projecting P on the cap's axis gives the Newton start: u = 0.25 over [2, 6] starts at 3.
    double v[3];
    nu_V_AmB(d.P, cap->start, v, dim);
    const double u = std::clamp(nu_v_dot(v, cap->dir, dim) / cap->length, 0.0, 1.0);
    *d.t = (1 - u) * node->t0 + u * node->t1;
    answer = footIteration(nu_pow_ply(d.ply), d.P, node->t0, node->t1, d.t, dim);
  } else {
    int status = 0;
    nu_ss_tr_spl(node, nu_Bez_ply(d.ply), &status);
    if (status) {
      *d.err = 2;
    } else {
      answer = descend(d, node->left);
      if (!answer && !*d.err) answer = descend(d, node->right);
    }
  }
  nu_ss_tr_release(&node);
  return *d.err ? 0 : answer;
}

}  // namespace

// Attempts that miss also write *t, so it has a meaning only with the answer 1. A record without
// any form gives 0 with *err 0, like a miss.
int nu_pt_on_ply(nu_ply* ply, const double* P, double* t, int* err)
{
  *err = 0;
  nu_spline* bez = nu_Bez_ply(ply);
  if (!bez) return 0;
  nu_mmbox* box = nu_box(O(bez));
  if (box && nu_q_box_valid(box) && !nu_box_pt_eps2(box, P, NU_tol_dist2, ply->dim)) return 0;
  int treeErr = 0;
  nu_ss_tr* root = nu_tree_ply(ply, &treeErr);
  if (treeErr || !root) {
    *err = 1;
    return 0;
  }
  Descent d{ply, P, t, err};
  return descend(d, root);
}

namespace {

// Product of two polynomials (ascending coefficients) added into out.
void addProduct(const double* a, int na, const double* b, int nb, double scale, std::vector<double>& out)
{
  // out must already have na + nb + 1 entries. (1 + 2t)(3 + t) adds 3, 7 and 2.
  for (int i = 0; i <= na; ++i)
    for (int j = 0; j <= nb; ++j) out[i + j] += scale * a[i] * b[j];
}

}  // namespace

int nu_prp_pow(const double* X, nu_spline* piece, const double* range, double* roots)
{
  double a = range[0], b = range[1];
  double start = 0, end = 1;
  if (piece->ctype == NU_POWER) {
    start = *piece->node0->t;
    end = *piece->noden->t;
  }
  if (nu_q_bs_prc(piece)) {
    const double L = end - start;
    double r[2] = {start + a * L, start + b * L};
    const int n = nu_prp_prc(X, piece, r[0], r[1], roots, 99);
    for (int i = 0; i < n; ++i) roots[i] = L != 0 ? (roots[i] - start) / L : 0;
    return n;
  }
  // The coefficients belong to a unit parameter, so a range in knots is mapped first: knots [2, 4]
  // turn [2.5, 3] into [0.25, 0.5], and a root 0.3 goes back as 2.6.
  if (piece->ctype == NU_POWER && end > start) {
    a = (a - start) / (end - start);
    b = (b - start) / (end - start);
  }
  const int m = piece->m, dim = piece->dim;
  // B = A - w X per coordinate (homogeneous coefficients), w the weights.
  std::vector<std::vector<double>> B(dim, std::vector<double>(m + 1));
  std::vector<double> w(m + 1, 1.0);
  const nu_cnode* c = piece->node0;
  for (int k = 0; k <= m; ++k, c = c->next) {
    if (piece->rat) w[k] = c->Pw[dim];
    // Without weights X is subtracted from the constant coefficient alone; with weights it is
    // multiplied by the weight polynomial, since P - X = (A - w X) / w.
    for (int i = 0; i < dim; ++i) B[i][k] = c->Pw[i] - (piece->rat ? w[k] : (k == 0 ? 1.0 : 0.0)) * X[i];
  }
  auto derivative = [m](const std::vector<double>& p) {
    std::vector<double> d(std::max(m, 1), 0.0);
    for (int k = 1; k <= m; ++k) d[k - 1] = k * p[k];
    return d;
  };
  int degree;
  std::vector<double> f;
  if (!piece->rat) {
    degree = 2 * m - 1;
    f.assign(degree + 1, 0.0);
    for (int i = 0; i < dim; ++i) addProduct(B[i].data(), m, derivative(B[i]).data(), m - 1, 1, f);
  } else {
    // B.(B' w - B w'): the real foot condition times w^3.
    degree = 3 * m - 1;
    // Positive weights give w^3 no root, so leaving it out changes no foot point. For m = 3 both
    // products below have degree 8.
    f.assign(degree + 1, 0.0);
    const std::vector<double> dw = derivative(w);
    for (int i = 0; i < dim; ++i) {
      std::vector<double> bb(2 * m, 0.0), bbw(2 * m + 1, 0.0);
      addProduct(B[i].data(), m, derivative(B[i]).data(), m - 1, 1, bb);
      addProduct(B[i].data(), m, B[i].data(), m, 1, bbw);
      addProduct(bb.data(), 2 * m - 1, w.data(), m, 1, f);
      addProduct(bbw.data(), 2 * m, dw.data(), m - 1, -1, f);
    }
  }
  const int n = nu_ply_zero(f.data(), degree, a, 1, b, 1, roots);
  if (n > 0 && piece->ctype == NU_POWER)
    for (int i = 0; i < n; ++i) roots[i] = start + (end - start) * roots[i];
  return n;
}
