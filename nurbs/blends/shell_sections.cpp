// Shell sections at a height: preparing a shell once for many horizontal
// cuts (tedge repairs, faces sorted by height, the cutting plane), the
// pieces of each face against the plane, their chains, the split plane and
// its regions peeled by depth, retries and polylines.

#include "nurbs/blends/shell_sections.h"

#include "nurbs/blends/trimmed_surface_intersection.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/face_face_intersection.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_components.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/cci/same_curves.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace wq_v3;

template <class T>
T* allocArray(int n)
{
  void* block = nu_al_mem(sizeof(T) * static_cast<std::size_t>(n));
  if (block) std::memset(block, 0, sizeof(T) * static_cast<std::size_t>(n));
  return static_cast<T*>(block);
}

template <class T>
void freeArray(T** array, int n)
{
  if (!*array) return;
  void* block = *array;
  nu_dal_mem(&block, sizeof(T) * static_cast<std::size_t>(n));
  *array = nullptr;
}

// Surface forms ---------------------------------------------------------------

// Periodic directions with clamped ends become open; a surface periodic in
// neither direction is trimmed to the parameter box of the first boundary.
void prepareSurface(nu_face* face)
{
  nu_surface* srf = face->srf;
  if (!srf) return;
  const bool periodicU = srf->formu == 2, periodicV = srf->formv == 2;
  if (periodicU && nu_q_srf_mek_u(srf)) srf->formu = 0;
  if (periodicV && nu_q_srf_mek_v(srf)) srf->formv = 0;
  nu_set_formuv(srf);
  if (periodicU || periodicV || !face->ob) return;
  nu_mmbox* box = nu_box(O(face->ob));
  if (box && box->max[0] >= box->min[0]) nu_srf_sub_trim(box->min, box->max, srf);
}

// Tedge checks and repairs ------------------------------------------------------

int countInLoop(nu_tedge* te)
{
  return te->owner ? static_cast<int>(nu_ring::members(te->owner->te0).size()) : 1;
}

void setCurveForm(nu_ob* ob, int form)
{
  if (!ob) return;
  if (ob->id == NU_CURVE_ID) reinterpret_cast<nu_curve*>(ob)->form = form;
  if (ob->id == NU_SPLINE_ID) reinterpret_cast<nu_spline*>(ob)->form = form;
}

// True when the tedge's pedge lies on its 3-D edge within e and runs the
// way revedge says, or when it cannot be checked.
bool consistent(nu_tedge* te, double e)
{
  const int check = nu_check(O(te));
  nu_face* face = nu_face_of_te(te);
  nu_ob* edge = nu_edge_of_te(te);
  if (check < 0 || !te->pedge || !edge || !te->owner || !face || !face->srf) return true;
  if (check > 0) return false;
  double dom[2] = {};
  if (nu_domain(te->pedge, dom) != 0) return true;
  for (int k = 0; k <= 5; ++k) {
    double uv[3] = {}, duv[3] = {}, S[3], Su[3], Sv[3];
    if (nu_eval1_1(dom[0] + k * (dom[1] - dom[0]) / 5, te->pedge, uv, duv) < 0) return true;
    if (nu_eval2_1(uv[0], uv[1], O(face->srf), S, Su, Sv) < 0) return true;
    double t = 0, E[4] = {}, D[4] = {};
    if (jxw_clspt_crv(edge, S, 0, &t) != 0 || nu_eval1_1(t, edge, E, D) < 0) return true;
    if (len(of(S) - of(E)) > e) return false;
    if (k == 2) {
      const double d = dot(duv[0] * of(Su) + duv[1] * of(Sv), of(D));
      if (te->revedge ? d > 0 : d < 0) return false;
    }
  }
  return true;
}

// The pedge pushed forward onto the face's surface as the tedge's new edge;
// the old edge stays when that fails.
void rebuildEdge(nu_tedge* te)
{
  nu_face* face = nu_face_of_te(te);
  double dom[2] = {};
  if (!face || !face->srf || nu_domain(te->pedge, dom) != 0) return;
  nu_spline* spline = nullptr;
  const int st =
      jxw_pushforward(te->pedge, face->srf, dom[0], nullptr, nullptr, dom[1], nullptr, nullptr, NU_tol_dist, 10, &spline);
  if (st < 0 || !spline) {
    if (spline) nu_db_bs(&spline);
    return;
  }
  nu_delete(&te->edge);
  te->edge = O(nu_crv_bs(spline));
  te->revedge = 0;
}

void repair(nu_tedge* te, double tol)
{
  const double e = 0.5 * tol;
  if (consistent(te, e)) return;
  if (nu_tedge* u = te->twin) {
    if (!u->edge && te->edge) u->edge = nu_copy(te->edge);
    else if (!te->edge && u->edge) te->edge = nu_copy(u->edge);
    te->twin = nullptr;
    u->twin = nullptr;
    if (consistent(te, e)) return;
  }
  rebuildEdge(te);
}

// The cutting plane ------------------------------------------------------------------

nu_face* cuttingPlane(nu_shell* shell)
{
  nu_mmbox* box = nu_box(O(shell));
  if (!box || box->max[0] < box->min[0]) return nullptr;
  const V lo = of(box->min), hi = of(box->max), m = 0.5 * (lo + hi);
  const double d = len(hi - lo) > 0 ? len(hi - lo) : 1.0;
  const double P0[3] = {m[0] - d, m[1] - d, m[2]}, P1[3] = {m[0] + d, m[1] - d, m[2]}, P2[3] = {m[0] - d, m[1] + d, m[2]};
  nu_surface* srf = nu_srf_pln(P0, P1, P2);
  if (!srf) return nullptr;
  nu_srf_prm_ab(srf, 0, m[0] - d, m[0] + d);
  nu_srf_prm_ab(srf, 1, m[1] - d, m[1] + d);
  return nu_face_srf(srf);
}


// Control points and small curve tools -------------------------------------------

// The splines of a curve or the spline itself.
std::vector<nu_spline*> splinesOf(nu_ob* ob)
{
  if (!ob) return {};
  if (ob->id == NU_SPLINE_ID) return {reinterpret_cast<nu_spline*>(ob)};
  if (ob->id != NU_CURVE_ID) return {};
  return nu_ring::members(reinterpret_cast<nu_curve*>(ob)->bs0);
}

// Calls fn(Pw, weight) on every control point (weight 1 for non-rational
// splines; homogeneous points carry it as their last coordinate).
// The n + m nodes holding the control points, from node0.
std::vector<nu_cnode*> controlNodes(const nu_spline* bs)
{
  std::vector<nu_cnode*> out;
  for (nu_cnode* c = bs->node0; c && c->Pw && static_cast<int>(out.size()) < bs->n + bs->m; c = c->next)
    out.push_back(c);
  return out;
}

// The distinct knots of the domain, node0 to noden.
std::vector<double> domainKnots(const nu_spline* bs)
{
  std::vector<double> out;
  for (nu_cnode* c = bs->node0; c; c = c->next) {
    if (out.empty() || *c->t > out.back()) out.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return out;
}

template <class Fn>
void eachControlPoint(nu_ob* ob, Fn fn)
{
  for (nu_spline* bs : splinesOf(ob))
    for (nu_cnode* c : controlNodes(bs)) fn(c->Pw, bs->rat == -1 ? c->Pw[bs->dim] : 1.0);
}

// Every control point of the edge lies within tol of the plane z = h.
bool liesInPlane(nu_ob* edge, double h, double tol)
{
  bool in = edge != nullptr;
  eachControlPoint(edge, [&](double* Pw, double w) { in = in && std::fabs(Pw[2] / w - h) <= tol; });
  return in;
}

void setHeight(nu_ob* edge, double h)
{
  eachControlPoint(edge, [&](double* Pw, double w) { Pw[2] = h * w; });
  nu_boxdel(edge);
}

V curvePoint(nu_ob* c, double t)
{
  double P[4] = {};
  nu_eval1_0(t, c, P);
  return {P[0], P[1], nu_dim(c) > 2 ? P[2] : 0.0};
}

// The length of the polygon through 11 equally spaced parameters.
double polygonLength(nu_ob* c)
{
  double d[2] = {};
  if (nu_domain(c, d) != 0) return 0;
  double L = 0;
  V prev = curvePoint(c, d[0]);
  for (int k = 1; k <= 10; ++k) {
    const V P = curvePoint(c, d[0] + k * (d[1] - d[0]) / 10);
    L += len(P - prev);
    prev = P;
  }
  return L;
}

// A curve of one spline made from the curve's splines (null when they do
// not merge into one).
nu_curve* oneSplineCurve(const nu_curve* c)
{
  nu_spline* bs = nu_bs_crv(c);
  if (!bs) return nullptr;
  if (bs->next && bs->next != bs) {
    nu_db_bs_loop(&bs);
    return nullptr;
  }
  return nu_crv_bs(bs);
}

void dropCurve(nu_curve*& c)
{
  if (c) nu_db_crv(&c);
  c = nullptr;
}

// Section pieces of the faces ----------------------------------------------------------

// A 3-D piece of the section (z = h up to the tolerances), in one spline,
// with its length for the duplicate test.
struct Piece {
  nu_curve* edge;
  double length;
};

struct Pieces {
  std::vector<Piece> all;
  ~Pieces()
  {
    for (Piece& p : all) dropCurve(p.edge);
  }
  // A piece of length within a factor 0.75 either way whose spline agrees
  // within max(gap, 1 % of the length).
  bool duplicate(nu_curve* c, double length, double gap) const
  {
    for (const Piece& p : all) {
      if (p.length < 0.75 * length || 0.75 * p.length > length) continue;
      int err = 0;
      if (nu_bs_eq_dir_eps(p.edge->bs0, c->bs0, std::max(gap, 0.01 * length), &err) != 0) return true;
    }
    return false;
  }
  // Takes the curve over (as one spline) unless it duplicates a piece.
  void add(nu_curve* c, double gap)
  {
    nu_curve* one = c && c->nbs == 1 ? c : (c ? oneSplineCurve(c) : nullptr);
    if (one != c) dropCurve(c);
    if (!one) return;
    const double L = polygonLength(O(one));
    if (duplicate(one, L, gap)) {
      dropCurve(one);
      return;
    }
    all.push_back({one, L});
  }
};

// Moves a piece's end (end 0 or 1) onto the boundary edge's point of height
// h found by Newton steps on z from the crossing parameter t.
void snapEnd(nu_curve* piece, int end, nu_ob* boundaryEdge, double t, double h)
{
  double d[2] = {};
  if (!boundaryEdge || nu_domain(boundaryEdge, d) != 0) return;
  const double near = 0.1 * NU_tol_dist;
  double P[4] = {}, D[4] = {};
  t = std::clamp(t, d[0], d[1]);
  if (nu_eval1_1(t, boundaryEdge, P, D) < 0) return;
  const double start = std::fabs(P[2] - h);
  if (start < near) return;
  bool ok = false;
  for (int k = 0; k < 5 && !ok; ++k) {
    const double dz = D[2], gap = std::fabs(P[2] - h);
    if (gap < NU_tol_mach10) {
      ok = true;
      break;
    }
    if (std::fabs(dz) < NU_tol_mach10) {
      ok = gap < near || gap < start;
      break;
    }
    t = std::clamp(t - (P[2] - h) / dz, d[0], d[1]);
    if (nu_eval1_1(t, boundaryEdge, P, D) < 0) return;
    if (k == 4) ok = std::fabs(P[2] - h) < near;
  }
  if (ok) nu_crv_mod_soe(piece, end, near, P);
}

// The piece of a tedge-list record as a 3-D curve running along the tedge.
nu_curve* pieceCurve(nu_tedl* r)
{
  nu_tedge* te = r->tedge;
  nu_curve* c = te ? jxw_edge_curve_copy(nu_edge_of_te(te)) : nullptr;
  if (c && te->revedge) nu_crv_rev_dir(c);
  return c;
}

// Replaces the piece by the exact part of the intersection curve over its
// parameters when its ends agree with it within tol / 2.
void exactPart(nu_curve*& piece, nu_curve* curve, double tol)
{
  double d[2] = {};
  if (nu_dom_def_crv(piece, d) != 0) return;
  if (len(curvePoint(O(piece), d[0]) - curvePoint(O(curve), d[0])) > 0.5 * tol) return;
  if (len(curvePoint(O(piece), d[1]) - curvePoint(O(curve), d[1])) > 0.5 * tol) return;
  if (nu_curve* exact = nu_crv_trim(curve, d[0], d[1])) {
    dropCurve(piece);
    piece = exact;
  }
}

struct SectionParams {
  double h, tol, gap;
};

// The pieces of the intersection of face F with the cutting plane.
void faceSection(nu_face* F, nu_face* plane, const SectionParams& p, Pieces& out)
{
  nu_surface* copy = reinterpret_cast<nu_surface*>(nu_copy(O(F->srf)));
  nu_face* whole = copy ? nu_face_srf(copy) : nullptr;
  if (!whole) return;
  whole->flipnorm = F->flipnorm;
  nu_xff_header* hdr = nu_bld_ffxh(whole, plane, nullptr, nullptr, p.tol);
  int status = 0;
  nu_x_fac_fac_eps(hdr, &status);
  const std::vector<nu_tedl*> A = nu_ring::members(hdr->nteAdp), B = nu_ring::members(hdr->nteBdp);
  for (std::size_t k = 0; k < A.size() && k < B.size(); ++k) {
    nu_tedge *a = A[k]->tedge, *b = B[k]->tedge;
    if (!a || !b || !(a->e_tol < p.gap && a->pe_tol < p.gap && b->pe_tol < p.gap)) continue;
    nu_ob* edge = a->edge ? a->edge : b->edge;
    nu_curve* curve = jxw_edge_curve_copy(edge);
    nu_curve* pa = jxw_edge_curve_copy(a->pedge);
    nu_curve* pb = jxw_edge_curve_copy(b->pedge);
    // Both pcurves run with the edge.
    if (pa && a->revedge) nu_crv_rev_dir(pa);
    if (pb && b->revedge) nu_crv_rev_dir(pb);
    nu_tedl *inside = nullptr, *along = nullptr;
    int st = 0;
    if (curve && pa && pb) nu_3cvs_to_fa_tedls(F, plane, curve, pa, pb, NU_tol_dist, &inside, &along, &st);
    for (nu_tedl* r : nu_ring::members(inside)) {
      nu_curve* c = pieceCurve(r);
      if (!c) continue;
      exactPart(c, curve, p.tol);
      if (r->te_start) snapEnd(c, 0, nu_edge_of_te(r->te_start), r->t_start, p.h);
      if (r->te_end) snapEnd(c, 1, nu_edge_of_te(r->te_end), r->t_end, p.h);
      out.add(c, p.gap);
    }
    for (nu_tedl* r : nu_ring::members(along)) {
      if (!r->te_start || !r->te_end) continue;
      if (liesInPlane(nu_edge_of_te(r->te_start), p.h, p.tol) || liesInPlane(nu_edge_of_te(r->te_end), p.h, p.tol))
        continue;
      nu_curve* c = pieceCurve(r);
      if (!c) continue;
      exactPart(c, curve, p.tol);
      nu_curve* one = oneSplineCurve(c);
      dropCurve(c);
      const double L = one ? polygonLength(O(one)) : 0;
      if (one && L > p.gap) {
        nu_crv_chv_ln(one, 0, L);
        out.add(one, p.gap);
      } else {
        dropCurve(one);
      }
    }
    nu_db_tedl(&inside);
    nu_db_tedl(&along);
    dropCurve(curve);
    dropCurve(pa);
    dropCurve(pb);
  }
  nu_ob* h = O(hdr);
  nu_delete(&h);
  nu_ob* w = O(whole);
  nu_delete(&w);
  // Boundary edges lying in the plane are pieces too.
  for (nu_boundary* b : nu_ring::members(F->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(te);
      if (!liesInPlane(edge, p.h, p.tol)) continue;
      nu_curve* c = jxw_edge_curve_copy(edge);
      nu_curve* one = c ? oneSplineCurve(c) : nullptr;
      dropCurve(c);
      if (!one) continue;
      const double L = polygonLength(O(one));
      if (L > NU_tol_dist) nu_crv_chv_ln(one, 0, L);
      setHeight(O(one), p.h);
      out.add(one, p.gap);
    }
}

// Chains -----------------------------------------------------------------------------

V endOf(nu_spline* bs, int end)
{
  double d[2] = {}, P[4] = {};
  nu_domain(O(bs), d);
  if (end) nu_evalb1_0(d[1], O(bs), P);
  else nu_eval1_0(d[0], O(bs), P);
  return {P[0], P[1], 0.0};
}

// Moves the spline's end onto P, changing only the last tenth of its end
// span.
void moveEnd(nu_spline* bs, int end, const V& P)
{
  if (len(endOf(bs, end) - P) < NU_tol_mach10) return;
  nu_bs_mek(bs, end ? 1 : -1);
  const std::vector<double> knots = domainKnots(bs);
  if (knots.size() >= 2) {
    const double a = end ? knots[knots.size() - 2] : knots[0], b = end ? knots.back() : knots[1];
    nu_bs_add_kn(end ? b - 0.1 * (b - a) : a + 0.1 * (b - a), 1, bs);
  }
  const double Q[2] = {P[0], P[1]};
  nu_curve* holder = nu_crv_bs(bs);
  jxw_edge_set_end(O(holder), end, Q);
  holder->bs0 = nullptr;
  holder->nbs = 0;
  nu_db_crv(&holder);
}

// The 2-D curves joined end to start within e into chains, each merged.
std::vector<nu_curve*> chainsOf(std::vector<nu_spline*> rest, double e)
{
  std::vector<nu_curve*> chains;
  while (!rest.empty()) {
    std::vector<nu_spline*> chain{rest.front()};
    rest.erase(rest.begin());
    for (bool grew = true; grew;) {
      grew = false;
      const V head = endOf(chain.front(), 0), tail = endOf(chain.back(), 1);
      for (std::size_t k = 0; k < rest.size() && !grew; ++k)
        if (len(endOf(rest[k], 0) - tail) <= e) {
          moveEnd(rest[k], 0, tail);
          chain.push_back(rest[k]);
          rest.erase(rest.begin() + static_cast<long>(k));
          grew = true;
        }
      for (std::size_t k = 0; k < rest.size() && !grew; ++k)
        if (len(endOf(rest[k], 1) - head) <= e) {
          moveEnd(rest[k], 1, head);
          chain.insert(chain.begin(), rest[k]);
          rest.erase(rest.begin() + static_cast<long>(k));
          grew = true;
        }
    }
    nu_curve* c = nu_crv_bs(chain[0]);
    for (std::size_t k = 1; k < chain.size(); ++k) nu_crv_app_bs(c, chain[k]);
    double d[2] = {};
    nu_dom_def_crv(c, d);
    nu_crv_bs_merge(d[0], c);
    nu_set_form_crv(c);
    chains.push_back(c);
  }
  return chains;
}

// The 2-D splines of every piece (copies, z dropped), taken out of their
// rings.
std::vector<nu_spline*> planarSplines(const Pieces& pieces)
{
  std::vector<nu_spline*> out;
  for (const Piece& p : pieces.all)
    for (nu_spline* bs : nu_ring::members(p.edge->bs0)) {
      nu_spline* c = nu_bs_copy(bs, nullptr, nullptr);
      if (!c) continue;
      c->next = c->prev = c;
      nu_bs_dim_down(c, 2);
      out.push_back(c);
    }
  return out;
}

// Splitting the plane ---------------------------------------------------------------

struct Split {
  nu_shell* shell = nullptr;
  int nfaces = 0;
  ~Split() { clear(); }
  void clear()
  {
    if (shell) nu_ring::deleteMembers(shell);
    shell = nullptr;
    nfaces = 0;
  }
  bool slits() const
  {
    if (shell)
      for (nu_face* f : nu_ring::members(shell->face))
        for (nu_boundary* b : nu_ring::members(f->ob))
          for (nu_tedge* te : nu_ring::members(b->te0))
            if (te->gcon == -2) return true;
    return false;
  }
};

// A copy of the plane in a shell of its own, split by the chains lifted to
// z = h.
void splitPlane(nu_face* plane, const std::vector<nu_curve*>& chains, double h, double tol, Split& out)
{
  out.clear();
  nu_face* face = nu_face_copy(plane, 0);
  if (!face) return;
  out.shell = nu_sh_face(face);
  nu_tedl* list = nullptr;
  for (nu_curve* c : chains) {
    int st = 0;
    nu_tedl_join(&list, nu_pcrv_to_2Dtedls(face, c, tol, &st));
  }
  const double up[3] = {0, 0, h};
  for (nu_tedl* r : nu_ring::members(list))
    if (r->tedge && r->tedge->edge) nu_translate(r->tedge->edge, up);
  int nslots = 0, status = 0;
  if (list) nu_f_split_tedl_t(face, tol, list, 0, &out.nfaces, &nslots, &status);
  nu_db_tedl(&list);
}

// Results -----------------------------------------------------------------------------

struct Result {
  int nloops = 0, nregions = 0, nopen = 0;
  nu_list* regions = nullptr;
  nu_crvs_list* open = nullptr;
  void clear()
  {
    nu_ob* r = O(regions);
    nu_delete(&r);
    nu_ob* o = O(open);
    nu_delete(&o);
    regions = nullptr;
    open = nullptr;
    nloops = nregions = nopen = 0;
  }
};

// One copy of each slit's side that holds the edge, joined and split where
// it is not continuous.
void openCurves(const Split& split, Result& r)
{
  nu_crvs_list* pieces = nu_bld_crvl(nullptr);
  for (nu_face* f : nu_ring::members(split.shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0))
        if (te->gcon == -2 && te->edge)
          if (nu_curve* c = jxw_edge_curve_copy(te->pedge)) nu_crvl_app_crv(pieces, c);
  nu_curve* joined = pieces->n ? nu_crv_crvl(pieces) : nullptr;
  nu_db_crvl(&pieces);
  if (!joined) return;
  nu_crvl_crv(0.0, joined, 1, &r.open);
  dropCurve(joined);
  if (r.open) nu_crvl_split_crvs_g1(r.open);
  r.nopen = r.open ? r.open->n : 0;
  if (r.nopen == 0) {
    nu_ob* o = O(r.open);
    nu_delete(&o);
    r.open = nullptr;
  }
}

// The closed 2-D curve of a boundary (its tedges that are not slit sides).
nu_curve* loopOf(nu_boundary* b)
{
  nu_curve* loop = nullptr;
  for (nu_tedge* te : nu_ring::members(b->te0)) {
    if (te->gcon == -2) continue;
    nu_curve* c = jxw_edge_curve_copy(te->pedge);
    if (!c) continue;
    loop = nu_crv_combine(loop, c);
    if (loop != c) dropCurve(c);
  }
  if (loop) nu_set_form_crv(loop);
  return loop;
}

bool layerFace(nu_face* f)
{
  for (nu_boundary* b : nu_ring::members(f->ob))
    for (nu_tedge* te : nu_ring::members(b->te0))
      if (te->pedge && te->edge && !te->twin) return true;
  return false;
}

void removeFace(nu_shell* shell, nu_face* f)
{
  nu_face_ext(shell, f);
  nu_ob* ob = O(f);
  nu_delete(&ob);
}

// The regions of the split plane: the outer piece dropped, each connected
// component peeled from outside in; odd layers are regions.
void regionsOf(Split& split, Result& r)
{
  nu_face* outside = nullptr;
  double best = 0;
  for (nu_face* f : nu_ring::members(split.shell->face)) {
    nu_mmbox* box = f->ob ? nu_box(O(f->ob)) : nullptr;
    if (box && (!outside || box->min[0] < best)) outside = f, best = box->min[0];
  }
  if (!outside) return;
  if (split.shell->face == outside && outside->next == outside) return;
  removeFace(split.shell, outside);
  nu_sh_conn_comp(split.shell);
  for (nu_shell* component : nu_ring::members(split.shell))
    for (int depth = 1; component->face; ++depth) {
      std::vector<nu_face*> layer;
      for (nu_face* f : nu_ring::members(component->face))
        if (layer.size() < 100 && layerFace(f)) layer.push_back(f);
      if (layer.empty()) break;
      for (nu_face* f : layer) {
        if (depth % 2 == 1) {
          nu_crvs_list* loops = nu_bld_crvl(nullptr);
          for (nu_boundary* b : nu_ring::members(f->ob))
            if (nu_curve* loop = loopOf(b)) {
              nu_crvl_app_crv(loops, loop);
              ++r.nloops;
            }
          if (!r.regions) r.regions = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
          nu_add_link(r.regions, O(loops), 1);
          ++r.nregions;
        }
        removeFace(component, f);
      }
    }
}

// Polylines -------------------------------------------------------------------------

// The degree-1 spline through the span ends of the curve, its spans halved
// (up to five passes) until each span's Bezier control points lie within
// tol of its chord and within ratio times the chord's length of it.
nu_curve* polylineOf(nu_curve* c, double tol, double ratio)
{
  if (c->nbs == 1 && c->bs0->m == 1 && c->bs0->rat == 0) return nu_crv_copy(c, nullptr);
  nu_spline* bs = nu_bs_crv(c);
  if (!bs) return nullptr;
  if (bs->next && bs->next != bs) {
    nu_db_bs_loop(&bs);
    return nullptr;
  }
  const int dim = bs->dim;
  std::vector<double> knots;
  std::vector<V> ends;
  for (int pass = 0; pass < 5; ++pass) {
    nu_spline* bez = nu_bs_copy(bs, nullptr, nullptr);
    nu_bs_Bez_spans(bez);
    const int m = bez->m;
    std::vector<double> pts;
    for (nu_cnode* n : controlNodes(bez)) {
      const double w = bez->rat ? n->Pw[dim] : 1.0;
      for (int k = 0; k < 3; ++k) pts.push_back(k < dim ? (bez->rat == -1 ? n->Pw[k] / w : n->Pw[k]) : 0.0);
    }
    knots = domainKnots(bez);
    nu_db_bs(&bez);
    const std::size_t spans = (pts.size() / 3 - 1) / static_cast<std::size_t>(m);
    auto P = [&](std::size_t i) { return V{pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]}; };
    ends.clear();
    std::vector<double> mids;
    for (std::size_t s = 0; s < spans; ++s) {
      const V A = P(s * m), B = P(s * m + m), AB = B - A;
      const double chord = len(AB);
      ends.push_back(A);
      bool flat = true;
      for (int i = 1; i < m; ++i) {
        const V X = P(s * m + i);
        double d;
        if (chord < std::max(tol, NU_tol_dist)) d = std::max(len(X - A), len(X - B));
        else d = len(cross(X - A, AB)) / chord;
        if (d > tol || (chord >= std::max(tol, NU_tol_dist) && d > ratio * chord)) flat = false;
      }
      if (!flat && s + 1 < knots.size()) mids.push_back(0.5 * (knots[s] + knots[s + 1]));
    }
    if (spans > 0) ends.push_back(P(spans * m));
    if (mids.empty()) break;
    for (double u : mids) nu_bs_add_kn(u, 1, bs);
    if (pass == 4) {  // the last pass's knots are not measured again
      knots = domainKnots(bs);
      ends.clear();
      for (double u : knots) ends.push_back(curvePoint(O(bs), u));
    }
  }
  nu_db_bs(&bs);
  if (ends.size() < 2 || ends.size() != knots.size()) return nullptr;
  std::vector<double> flat;
  for (const V& e : ends)
    for (int k = 0; k < dim; ++k) flat.push_back(e[k]);
  int status = 0;
  nu_spline* line = nu_bs_array(1, static_cast<int>(ends.size()) - 1, knots.data(), 0, flat.data(), dim, 0, &status);
  if (!line) return nullptr;
  nu_curve* out = nu_crv_bs(line);
  nu_set_form_crv(out);
  return out;
}

void toPolylines(nu_crvs_list* list, double tol, double ratio)
{
  if (!list) return;
  for (nu_crvs* n : nu_ring::members(list->crvs0))
    if (nu_curve* p = n->crv ? polylineOf(n->crv, tol, ratio) : nullptr) {
      nu_db_crv(&n->crv);
      n->crv = p;
    }
}

// Candidate faces -----------------------------------------------------------------------

// The last index of order whose face qualifies, searched from a guess; -1
// when the first face looked at does not.
template <class Qualifies>
int lastQualifying(const int* order, int n, double guess, Qualifies q)
{
  int k = guess >= 0 && guess < n ? static_cast<int>(guess) : 0;
  if (!q(order[k])) k = 0;
  if (!q(order[k])) return -1;
  while (k + 1 < n && q(order[k + 1])) ++k;
  return k;
}

// The faces whose height range may reach h, or false when none does.
bool candidates(const yh_shz_rec* rec, nu_shell* shell, double h, std::vector<int>& out)
{
  out.clear();
  nu_mmbox* box = nu_box(O(shell));
  if (!box || box->max[0] < box->min[0] || rec->n < 1) return false;
  const double lo = box->min[2], hi = box->max[2], s = (hi - lo) / rec->n;
  const bool guessing = s >= NU_tol_dist;
  auto up = [&] {
    return lastQualifying(rec->uporder, rec->n, guessing ? 0.75 * (h - lo) / s : 0,
                          [&](int f) { return rec->zmin[f] <= h + NU_tol_dist; });
  };
  auto down = [&] {
    return lastQualifying(rec->downorder, rec->n, guessing ? 0.75 * (hi - h) / s : 0,
                          [&](int f) { return rec->zmax[f] >= h - NU_tol_dist; });
  };
  const int* order = nullptr;
  int last = -1;
  if (h < 0.5 * (lo + hi)) {
    const int a = up();
    if (a < 0) return false;
    order = rec->uporder, last = a;
    if (a > rec->n / 2) {
      const int b = down();
      if (b < 0) return false;
      if (b <= a) order = rec->downorder, last = b;
    }
  } else {
    const int a = down();
    if (a < 0) return false;
    order = rec->downorder, last = a;
    if (a > rec->n / 2) {
      const int b = up();
      if (b < 0) return false;
      if (b < a) order = rec->uporder, last = b;
    }
  }
  for (int k = 0; k <= last; ++k) out.push_back(order[k]);
  return true;
}

// Moves the cutting plane to height h.
void movePlane(nu_face* plane, double h)
{
  const V P = [&] {
    double Q[4] = {};
    double dom[4] = {};
    nu_domain(O(plane->srf), dom);
    nu_eval2_0(dom[0], dom[1], O(plane->srf), Q);
    return V{Q[0], Q[1], Q[2]};
  }();
  const double dz[3] = {0, 0, h - P[2]};
  if (dz[2] != 0) nu_translate(O(plane), dz);
  nu_boxdel(O(plane));
}

// Open curves that cut nothing are dropped: the loops are laid on a fresh
// plane with the gap as tolerance, and when that leaves no slits each open
// curve is tried against its faces; none splitting any face clears them.
void dropIdleOpenCurves(nu_face* plane, double h, double gap, Result& r)
{
  std::vector<nu_curve*> loops;
  if (r.regions)
    for (nu_link* l : nu_ring::members(r.regions->link0))
      for (nu_crvs* n : nu_ring::members(reinterpret_cast<nu_crvs_list*>(l->object)->crvs0))
        if (n->crv) loops.push_back(n->crv);
  Split split;
  splitPlane(plane, loops, h, gap, split);
  if (!split.shell || split.slits()) return;
  for (nu_crvs* n : nu_ring::members(r.open->crvs0))
    for (nu_face* f : nu_ring::members(split.shell->face)) {
      nu_curve* lifted = nu_crv_copy(n->crv, nullptr);
      nu_crv_dim_up(lifted, h);
      int nfaces = 0, nslots = 0, status = 0;
      const int cut = nu_f_split(f, lifted, n->crv, gap, 0, &nfaces, &nslots, &status);
      dropCurve(lifted);
      if (cut > 0 || nslots > 0) return;
    }
  nu_ob* o = O(r.open);
  nu_delete(&o);
  r.open = nullptr;
  r.nopen = 0;
}

struct Attempt {
  double h;
  int retry;
  int polylines;
  double ratio, tol, gap;
};

// The section at one height: false when it failed.
bool section(nu_shell* shell, yh_shz_rec* rec, const Attempt& a, Result& r)
{
  std::vector<int> faces;
  if (!candidates(rec, shell, a.h, faces)) return false;
  movePlane(rec->plane, a.h);
  const SectionParams p{a.h, a.tol, a.gap};
  Pieces pieces;
  for (int k : faces)
    if (rec->zmin[k] - NU_tol_dist <= a.h && a.h <= rec->zmax[k] + NU_tol_dist) faceSection(rec->faces[k], rec->plane, p, pieces);
  std::vector<nu_curve*> chains = chainsOf(planarSplines(pieces), NU_tol_dist);
  Split split;
  splitPlane(rec->plane, chains, a.h, a.tol, split);
  if (a.retry == 1 && split.slits()) splitPlane(rec->plane, chains, a.h, a.gap, split);
  for (nu_curve*& c : chains) dropCurve(c);
  if (split.shell && split.slits()) openCurves(split, r);
  if (split.shell && split.nfaces > 0) regionsOf(split, r);
  if (a.retry == 1 && r.nopen > 0 && r.nloops > 0) dropIdleOpenCurves(rec->plane, a.h, a.gap, r);
  if (a.polylines) {
    if (r.regions)
      for (nu_link* l : nu_ring::members(r.regions->link0))
        toPolylines(reinterpret_cast<nu_crvs_list*>(l->object), a.tol, a.ratio);
    toPolylines(r.open, a.tol, a.ratio);
  }
  return true;
}

}  // namespace

int yh_shz_init(nu_shell* shell, double tol, yh_shz_rec** rec)
{
  if (rec) *rec = nullptr;
  if (!rec || !shell || !shell->face) return -1;
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  for (nu_face* f : faces) {
    prepareSurface(f);
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        setCurveForm(te->pedge, countInLoop(te) == 1 ? 1 : 0);
        repair(te, tol);
      }
  }
  for (nu_face* f : faces) nu_boxdel(O(f));
  nu_boxdel(O(shell));

  const int n = static_cast<int>(faces.size());
  yh_shz_rec* r = allocArray<yh_shz_rec>(1);
  if (!r) return -1;
  r->n = n;
  r->faces = allocArray<nu_face*>(n);
  r->bndeq = allocArray<int>(n);
  r->zmin = allocArray<double>(n);
  r->zmax = allocArray<double>(n);
  r->uporder = allocArray<int>(n);
  r->downorder = allocArray<int>(n);
  r->plane = cuttingPlane(shell);
  if (!r->faces || !r->bndeq || !r->zmin || !r->zmax || !r->uporder || !r->downorder || !r->plane) {
    yh_shz_cleanup(&r);
    return -1;
  }
  std::vector<double> negatedTop(n);
  for (int k = 0; k < n; ++k) {
    r->faces[k] = faces[k];
    r->bndeq[k] = nu_q_f_bnd_eq_srf(faces[k]);
    nu_mmbox* box = nu_box(O(faces[k]));
    r->zmin[k] = box ? box->min[2] : 0;
    r->zmax[k] = box ? box->max[2] : 0;
    negatedTop[k] = -r->zmax[k];
  }
  nu_heap_sort_dk(r->zmin, r->uporder, n);
  nu_heap_sort_dk(negatedTop.data(), r->downorder, n);
  *rec = r;
  return 0;
}

void yh_shz_cleanup(yh_shz_rec** rec)
{
  if (!rec || !*rec) return;
  yh_shz_rec* r = *rec;
  const int n = r->n;
  freeArray(&r->faces, n);
  freeArray(&r->bndeq, n);
  freeArray(&r->zmin, n);
  freeArray(&r->zmax, n);
  freeArray(&r->uporder, n);
  freeArray(&r->downorder, n);
  if (r->plane) {
    nu_ob* ob = O(r->plane);
    nu_delete(&ob);
  }
  freeArray(rec, 1);
}

int yh_shz(double h, nu_shell* shell, yh_shz_rec* rec, int retry, int polylines, double ratio, double tol, double gap,
           double step, int* nloops, int* nregions, nu_list** regions, int* nopen, nu_crvs_list** open)
{
  Result r;
  auto hand = [&](int result) {
    if (nloops) *nloops = r.nloops;
    if (nregions) *nregions = r.nregions;
    if (nopen) *nopen = r.nopen;
    if (regions) *regions = r.regions;
    else {
      nu_ob* ob = O(r.regions);
      nu_delete(&ob);
      r.regions = as<nu_list>(ob);
    }
    if (open) *open = r.open;
    else nu_db_crvl(&r.open);
    return result;
  };
  if (nloops) *nloops = 0;
  if (nregions) *nregions = 0;
  if (nopen) *nopen = 0;
  if (regions) *regions = nullptr;
  if (open) *open = nullptr;
  if (!shell || !rec || !rec->plane) return -1;
  Attempt a{h, retry, polylines, ratio, tol, gap};
  bool ok = section(shell, rec, a, r);
  if (retry == 1 && step != 0 && (!ok || r.nopen > 0)) {
    for (double shift : {step / 4, -step / 4}) {
      r.clear();
      a.h = h + shift;
      if (section(shell, rec, a, r) && r.nopen == 0) return hand(1);
    }
    r.clear();
    return hand(-1);
  }
  if (!ok) {
    r.clear();
    return hand(-1);
  }
  return hand(0);
}
