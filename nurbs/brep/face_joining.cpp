// Joining of two faces along shared boundary edges: overlap search per
// pair of free tedges, cutting, twinning and vertex true-up.

#include "nurbs/brep/face_joining.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/vertex_true_up.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/tedge_continuity.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kRingLimit = 1 << 20;

bool isFree(const nu_tedge* te) { return !te->twin && te->edge; }

// The new edge and pedge curves of the parts a tedge is cut into (its own
// stay untouched until they are all made).
struct Cuts {
  std::vector<nu_ob*> edges, pedges;

  void drop()
  {
    for (nu_ob*& e : edges) nu_delete(&e);
    for (nu_ob*& p : pedges) nu_delete(&p);
  }
};

// Copies of the edge (turned to run with the tedge) and the pedge, cut at
// the split parameters from the last backwards; every edge piece takes its
// pedge piece's domain. False (nothing kept) when a copy or cut fails.
bool cutCopies(nu_tedge* te, int count, const double* edge_params, const double* pedge_params, Cuts& out)
{
  out.edges.assign(count, nullptr);
  out.pedges.assign(count, nullptr);
  nu_ob* e = nu_copy(te->edge);
  nu_ob* p = nu_copy(te->pedge);
  bool ok = e && p && (te->revedge != 1 || jxw_edge_rev_dir(e) == 0);
  for (int k = count - 1; ok && k >= 1; --k) {
    nu_ob* eBefore = nu_divide1(e, edge_params[k]);
    nu_ob* pBefore = nu_divide1(p, pedge_params[k]);
    out.edges[k] = e;
    out.pedges[k] = p;
    e = eBefore == e ? nullptr : eBefore;
    p = pBefore == p ? nullptr : pBefore;
    ok = e && p;
  }
  out.edges[0] = e;
  out.pedges[0] = p;
  if (ok && count > 1) {
    for (int k = 0; k < count; ++k) {
      double d[2];
      ok = ok && nu_domain(out.pedges[k], d) == 0 && jxw_edge_chv_ln(out.edges[k], d[0], d[1]) == 0;
    }
  }
  if (!ok) out.drop();
  return ok;
}

// Installs the parts: the first in the tedge, the others as new tedges
// after it. Returns the tedges of the parts in order.
std::vector<nu_tedge*> install(nu_tedge* te, Cuts& cuts)
{
  nu_delete(&te->edge);
  nu_delete(&te->pedge);
  te->edge = cuts.edges[0];
  te->pedge = cuts.pedges[0];
  te->revedge = 0;
  std::vector<nu_tedge*> out{te};
  if (cuts.edges.size() > 1) te->gcon = -1;
  for (std::size_t k = 1; k < cuts.edges.size(); ++k)
    out.push_back(nu_bld_te(out.back()->next, out.back(), te->owner, cuts.edges[k], te->e_tol, 0, -1, te->mono,
                            cuts.pedges[k], te->pe_tol, nullptr));
  cuts.edges.clear();
  cuts.pedges.clear();
  return out;
}

// Makes a matched pair of parts twins sharing the edge of the more exact.
void makeTwins(nu_tedge* a, nu_tedge* b, bool runOpposite)
{
  nu_tedge* keep = a->e_tol <= b->e_tol ? a : b;
  nu_tedge* other = keep == a ? b : a;
  nu_delete(&other->edge);
  other->revedge = runOpposite ? 1 : 0;
  double d[2];
  if (nu_domain(keep->edge, d) == 0) {
    if (runOpposite) jxw_edge_chv_ln(other->pedge, -d[1], -d[0]);
    else jxw_edge_chv_ln(other->pedge, d[0], d[1]);
  }
  keep->twin = other;
  other->twin = keep;
  keep->gcon = other->gcon = -1;
  int status = 0;
  nu_gcon_of_te(keep, &status);
}

struct Join {
  nu_face* face[2];
  double tolA, tolB;
  int mode, samples;
  bool testOnly;
  jxw_overlap_pre_fn pre;
  jxw_overlap_post_fn post;
  jxw_before_split_fn beforeSplit;
  void* user;
  double deviation = 0;

  int pair(nu_tedge* x, nu_tedge* y)
  {
    int counts[2];
    int matches[2][3];
    double edge_params[2][4], pedge_params[2][4];
    double dev = 0;
    const int found = jxw_get_te_overlap(x, y, counts, matches, edge_params, pedge_params, tolA, tolB, mode,
                                         samples, face[0]->srf, face[1]->srf, &dev, pre, post, user);
    if (found <= 0 || counts[0] < 1 || counts[1] < 1) return 0;
    deviation = std::max(deviation, dev);
    if (testOnly) return found;

    nu_tedge* te[2] = {x, y};
    for (int i = 0; i < 2; ++i)
      if (counts[i] > 1 && beforeSplit) beforeSplit(user, te[i]);
    Cuts cuts[2];
    for (int i = 0; i < 2; ++i)
      if (!cutCopies(te[i], counts[i], edge_params[i], pedge_params[i], cuts[i])) {
        cuts[0].drop();
        return 0;
      }
    std::vector<nu_tedge*> made[2] = {install(x, cuts[0]), install(y, cuts[1])};
    const bool runOpposite = face[0]->flipnorm == face[1]->flipnorm;
    int pairs = 0;
    for (int a = 0; a < counts[0]; ++a) {
      const int b = matches[0][a] - 1;
      if (b < 0 || b >= counts[1] || matches[1][b] != a + 1) continue;
      makeTwins(made[0][a], made[1][b], runOpposite);
      ++pairs;
    }
    for (nu_tedge* p : made[0]) jxw_true_up_vertex(p, 0);
    jxw_true_up_vertex(made[0].back(), 1);
    return pairs;
  }
};

bool boxOf(nu_ob* ob, double* lo, double* hi) { return nu_box(ob) && nu_box_get(ob, lo, hi) == 0; }

bool boxesMeet(const double* lo0, const double* hi0, const double* lo1, const double* hi1, double margin)
{
  for (int k = 0; k < 3; ++k)
    if (lo0[k] > hi1[k] + margin || lo1[k] > hi0[k] + margin) return false;
  return true;
}

// Calls fn on every tedge of the face's boundaries of non-negative type,
// following the ring as it grows; fn returns false to stop the walk.
template <class Fn>
void eachTedge(nu_face* face, Fn fn)
{
  nu_boundary* b = face->ob;
  for (int nb = 0; b && nb < kRingLimit; ++nb) {
    if (b->btype >= 0 && b->te0) {
      nu_tedge* te = b->te0;
      for (int n = 0; te && n < kRingLimit; ++n) {
        if (!fn(te)) return;
        te = te->next;
        if (te == b->te0) break;
      }
    }
    b = b->next;
    if (b == face->ob) break;
  }
}

}  // namespace

int jxw_join_face_face(nu_face* faceA, nu_face* faceB, double tolA, double tolB, int mode, int samples,
                       int test_only, double* max_dev, jxw_overlap_pre_fn pre, jxw_overlap_post_fn post,
                       jxw_before_split_fn before_split, void* user)
{
  if (max_dev) *max_dev = 0;
  if (!faceA || !faceB || faceA == faceB || !faceA->ob || !faceB->ob) return 0;
  const double margin = std::max(1000 * NU_tol_dist, tolA);
  Join join{{faceA, faceB}, std::max(tolA, NU_tol_dist), std::max(tolB, NU_tol_dist), mode, samples,
            test_only != 0, pre, post, before_split, user};
  double loB[3], hiB[3];
  const bool haveBoxB = boxOf(O(faceB), loB, hiB);
  int total = 0;
  eachTedge(faceA, [&](nu_tedge* x) {
    double lo[3], hi[3];
    if (!isFree(x) || (haveBoxB && boxOf(O(x), lo, hi) && !boxesMeet(lo, hi, loB, hiB, margin))) return true;
    eachTedge(faceB, [&](nu_tedge* y) {
      if (isFree(y)) total += join.pair(x, y);
      return join.testOnly || isFree(x);
    });
    return true;
  });
  if (max_dev) *max_dev = join.deviation;
  return total;
}
