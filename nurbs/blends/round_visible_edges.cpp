// Visible edges of a round: collecting the sharp and open edges of the
// shell, chaining them end to end, and the faces on either side.

#include "nurbs/blends/round_visible_edges.h"

#include "nurbs/blends/round_records.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/tedge_continuity.h"

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace wq_v3;

// Tedges held by visible edges -----------------------------------------------

std::set<nu_tedge*> heldTedges(yh_rnd_h* hdr)
{
  std::set<nu_tedge*> held;
  for (yh_vis_ed* v : nu_ring::members(hdr->vis))
    for (yh_ori_te* o : nu_ring::members(v->ori)) {
      held.insert(o->tedge);
      if (o->tedge->twin) held.insert(o->tedge->twin);
    }
  return held;
}

// Collecting -------------------------------------------------------------------

// The pedge's middle parameter with its (u, v) and derivative there.
bool pedgeMiddle(nu_tedge* te, double* uv, double* duv)
{
  double dom[2] = {}, P[3] = {}, D[3] = {};
  if (!te->pedge || nu_domain(te->pedge, dom) != 0) return false;
  if (nu_eval1_1(0.5 * (dom[0] + dom[1]), te->pedge, P, D) < 0) return false;
  uv[0] = P[0], uv[1] = P[1], duv[0] = D[0], duv[1] = D[1];
  return true;
}

// The outward normal of the tedge's face at the middle of its pedge, and
// (with T) the tedge's direction there; false when it cannot be evaluated.
bool faceSideAtMiddle(nu_tedge* te, V& n, V* T)
{
  nu_face* face = nu_face_of_te(te);
  double uv[2], duv[2], P[3], Su[3], Sv[3], N[3];
  if (!face || !face->srf || !pedgeMiddle(te, uv, duv)) return false;
  if (nu_eval2_1normal(uv[0], uv[1], O(face->srf), 1, P, Su, Sv, N) < 0) return false;
  const double s = face->flipnorm ? -1 : 1;
  n = s * wq_v3::of(N);
  if (T) *T = s * (duv[0] * wq_v3::of(Su) + duv[1] * wq_v3::of(Sv));
  return true;
}

// The kind of visible edge the tedge gives, or -1 when it gives none.
int classify(nu_tedge* te)
{
  if (!te->twin) return te->edge ? 0 : -1;
  te->gcon = -1;
  int status = 0;
  if (nu_gcon_of_te(te, &status) > 0) return -1;
  V nE, nF, T;
  if (!faceSideAtMiddle(te, nE, &T) || !faceSideAtMiddle(te->twin, nF, nullptr)) return 2;
  return wq_v3::dot(wq_v3::cross(nF, nE), T) > 0 ? 1 : 2;
}

void collect(yh_rnd_h* hdr)
{
  std::set<nu_tedge*> held = heldTedges(hdr);
  for (nu_face* f : nu_ring::members(hdr->shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        if (held.count(te)) continue;
        const int kind = classify(te);
        if (kind < 0) continue;
        yh_ori_te* ori = yh_rnd_bld_ori_te(nullptr, te);
        yh_vis_ed* v = ori ? yh_rnd_bld_vis_ed(hdr->vis, kind, ori) : nullptr;
        if (!v) {
          yh_rnd_dbl_ori_te(&ori);
          continue;
        }
        if (!hdr->vis) hdr->vis = v;
        ++hdr->nvis;
        held.insert(te);
        if (te->twin) held.insert(te->twin);
      }
}

// Laying out, reversing and appending -------------------------------------------

// Gives the source tedges consecutive ranges from x, each keeping its
// length, then the spine and the visible edge the whole range.
void layOut(yh_vis_ed* v, double x)
{
  double s = x;
  for (yh_ori_te* o : nu_ring::members(v->ori)) {
    const double e = s + (o->t1 - o->t0);
    for (nu_curve* c : {o->edge, o->pcrv, o->tpcrv})
      if (c) nu_crv_chv_ln(c, s, e);
    o->t0 = s;
    o->t1 = e;
    s = e;
  }
  if (v->spine) nu_bs_chv_ln(v->spine, x, s);
  v->t0 = x;
  v->t1 = s;
}

void reverseRing(yh_ori_te** head)
{
  std::vector<yh_ori_te*> all = nu_ring::members(*head);
  if (all.empty()) return;
  for (yh_ori_te* o : all) std::swap(o->next, o->prev);
  *head = all.back();
}

// Joins W (whose start meets v's end) onto the end of v and destroys W.
void append(yh_vis_ed* v, yh_vis_ed* w)
{
  layOut(w, v->t1);
  v->t1 = w->t1;
  nu_curve* joined = nu_crv_bs(v->spine);
  nu_crv_app_bs(joined, w->spine);
  w->spine = nullptr;
  v->spine = nu_bs_crv(joined);
  nu_db_crv(&joined);
  if (v->spine) nu_bs_chv_ln(v->spine, v->t0, v->t1);
  // Splice W's source tedges onto the end of v's ring.
  if (w->ori) {
    yh_ori_te *vLast = v->ori->prev, *wLast = w->ori->prev;
    vLast->next = w->ori;
    w->ori->prev = vLast;
    wLast->next = v->ori;
    v->ori->prev = wLast;
  }
  v->nori += w->nori;
  w->nori = 0;
  w->ori = nullptr;
  yh_rnd_dbl_vis_ed(&w);
}

// Chaining -----------------------------------------------------------------------

struct End {
  V P, T;
};

bool endOf(yh_vis_ed* v, int which, End& e)
{
  double P[3] = {}, D[3] = {};
  const double t = which ? v->t1 : v->t0;
  if (!v->spine || (which ? nu_evalb1_1(t, O(v->spine), P, D) : nu_eval1_1(t, O(v->spine), P, D)) < 0) return false;
  e.P = wq_v3::of(P);
  e.T = wq_v3::of(D);
  return wq_v3::unit(e.T, NU_tol_mach10);
}

// The only end of another visible edge of v's kind that continues v's end
// `which`: the edge and its end (0 start, 1 end), or null when none or more
// than one matches.
yh_vis_ed* continuation(yh_rnd_h* hdr, yh_vis_ed* v, int which, int* matchEnd)
{
  End mine;
  if (!endOf(v, which, mine)) return nullptr;
  yh_vis_ed* found = nullptr;
  int count = 0;
  for (yh_vis_ed* m : nu_ring::members(hdr->vis)) {
    if (m == v || m->kind != v->kind) continue;
    for (int k = 0; k < 2; ++k) {
      End other;
      if (!endOf(m, k, other)) continue;
      if (wq_v3::len(other.P - mine.P) <= NU_tol_dist && std::fabs(wq_v3::dot(other.T, mine.T)) > NU_tol_parall) {
        ++count;
        found = m;
        *matchEnd = k;
      }
    }
  }
  return count == 1 ? found : nullptr;
}

// One chaining step: true when two visible edges were joined.
bool chainOnce(yh_rnd_h* hdr)
{
  for (yh_vis_ed* v : nu_ring::members(hdr->vis)) {
    int end = 0;
    if (yh_vis_ed* m = continuation(hdr, v, 0, &end)) {
      yh_rnd_vis_ed_extract_from_loop(v, &hdr->vis);
      --hdr->nvis;
      if (end == 0) yh_rnd_vis_ed_reverse(m);
      append(m, v);
      return true;
    }
    if (yh_vis_ed* m = continuation(hdr, v, 1, &end)) {
      yh_rnd_vis_ed_extract_from_loop(m, &hdr->vis);
      --hdr->nvis;
      if (end == 1) yh_rnd_vis_ed_reverse(m);
      append(v, m);
      return true;
    }
  }
  return false;
}

// Visible faces ---------------------------------------------------------------------

// Adds te's face and, across every other edge of te's loop that belongs to
// no visible edge, the neighbouring face to the side.
void addSideFaces(yh_vis_ed* v, nu_tedge* te, int side, const std::set<nu_tedge*>& held)
{
  if (nu_face* f = nu_face_of_te(te)) yh_rnd_bld_vise_f(v, f, side);
  if (!te->owner) return;
  for (nu_tedge* x : nu_ring::members(te->owner->te0)) {
    if (x == te || held.count(x) || !x->twin) continue;
    if (nu_face* f = nu_face_of_te(x->twin)) yh_rnd_bld_vise_f(v, f, side);
  }
}

void visibleFaces(yh_rnd_h* hdr)
{
  const std::set<nu_tedge*> held = heldTedges(hdr);
  for (yh_vis_ed* v : nu_ring::members(hdr->vis)) {
    if (v->kind != 1 && v->kind != 2) continue;
    for (yh_ori_te* o : nu_ring::members(v->ori)) {
      addSideFaces(v, o->tedge, 0, held);
      if (o->tedge->twin) addSideFaces(v, o->tedge->twin, 1, held);
    }
  }
}

}  // namespace

void yh_rnd_vis_ed_reverse(yh_vis_ed* vis)
{
  if (!vis) return;
  std::swap(vis->end0, vis->end1);
  reverseRing(&vis->ori);
  for (yh_ori_te* o : nu_ring::members(vis->ori)) {
    if (o->tedge->twin) {
      o->tedge = o->tedge->twin;
      if (o->tpcrv) std::swap(o->pcrv, o->tpcrv);
    }
    o->sense = -o->sense;
    for (nu_curve* c : {o->edge, o->pcrv, o->tpcrv})
      if (c) nu_crv_rev_dir(c);
    double dom[2] = {};
    nu_dom_def_crv(o->edge, dom);
    o->t0 = dom[0];
    o->t1 = dom[1];
  }
  if (vis->spine) nu_bs_rev_dir(vis->spine);
  layOut(vis, 0.0);
}

int yh_rnd_vis_ed_init(yh_rnd_h* hdr)
{
  if (!hdr || !hdr->shell) return 0;
  collect(hdr);
  while (hdr->nvis > 1 && chainOnce(hdr)) {
  }
  visibleFaces(hdr);
  return 0;
}
