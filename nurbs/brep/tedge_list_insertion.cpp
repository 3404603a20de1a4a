// Inserting a list of new tedges into a face: the ends are matched to the
// face's vertices and to each other, the boundary tedges are divided where
// ends lie inside them, and every new tedge is hung into the face it lies
// in by one of the loop operations.

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_between_edges.h"
#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/tedge_continuity.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// ----- the ends of the list's records -------------------------------------

// One end of a record: the start (end 0) or the end (end 1) of its tedge.
struct End {
  nu_tedl* r;
  int end;
  nu_tedge*& te() const { return end ? r->te_end : r->te_start; }
  double& pe_t() const { return end ? r->pe_t_end : r->pe_t_start; }
  double& t() const { return end ? r->t_end : r->t_start; }
  double& tw_t() const { return end ? r->tw_t_end : r->tw_t_start; }
  double* tw_uv() const { return end ? r->tw_uv_end : r->tw_uv_start; }
};

// The ends in list order: the first record's start and end, then the next
// record's.
std::vector<End> endsOf(const std::vector<nu_tedl*>& recs)
{
  std::vector<End> out;
  for (nu_tedl* r : recs)
    if (r->tedge)
      for (int end = 0; end < 2; ++end) out.push_back({r, end});
  return out;
}

bool domainOf(nu_ob* ob, double* d) { return ob && nu_domain(ob, d) == 0; }

// The point of a one-parameter object at the start (end 0) or end (end 1)
// of its domain, evaluated from inside the domain.
bool endPoint(nu_ob* ob, int end, double* P)
{
  double d[2];
  if (!domainOf(ob, d)) return false;
  double Q[4] = {};
  if ((end ? nu_evalb1_0(d[1], ob, Q) : nu_eval1_0(d[0], ob, Q)) < 0) return false;
  std::copy(Q, Q + 3, P);
  return true;
}

void moveEnd(nu_ob* curve, int end, const double* P)
{
  if (!curve) return;
  jxw_edge_set_end(curve, end, P);
  nu_boxdel(curve);
}

// ----- matching the ends --------------------------------------------------

// An end on a boundary tedge with a 3-D edge snaps onto the nearer vertex
// of that edge when it lies within tol of it.
void snapToVertices(const std::vector<End>& ends, double tol)
{
  for (const End& e : ends) {
    nu_tedge* T = e.te();
    nu_ob* edge = T ? nu_edge_of_te(T) : nullptr;
    nu_tedge* mine = e.r->tedge;
    double P[3] = {}, A[3] = {}, B[3] = {}, dom[2];
    if (!edge || !mine->edge || !endPoint(mine->edge, e.end, P) || !endPoint(edge, 0, A) || !endPoint(edge, 1, B) ||
        !domainOf(edge, dom))
      continue;
    const double dA = nu_v_dist(P, A, 3), dB = nu_v_dist(P, B, 3);
    const int atEnd = dB <= dA ? 1 : 0;
    if ((atEnd ? dB : dA) >= tol) continue;
    moveEnd(mine->edge, e.end, atEnd ? B : A);
    e.t() = dom[atEnd];
    const int peEnd = T->revedge ? 1 - atEnd : atEnd;
    double pd[2], Q[3] = {};
    if (T->pedge && domainOf(T->pedge, pd) && endPoint(T->pedge, peEnd, Q)) {
      moveEnd(mine->pedge, e.end, Q);
      e.pe_t() = pd[peEnd];
    }
    nu_tedge* W = T->twin;
    double wd[2], R[3] = {};
    const int twEnd = W && W->revedge ? 1 - atEnd : atEnd;
    if (W && W->pedge && domainOf(W->pedge, wd) && endPoint(W->pedge, twEnd, R)) {
      e.tw_t() = wd[twEnd];
      e.tw_uv()[0] = R[0];
      e.tw_uv()[1] = R[1];
    }
  }
}

// The length of an edge estimated by 5 chords.
double chordLength(nu_ob* edge)
{
  double d[2];
  if (!domainOf(edge, d)) return 0;
  double len = 0, prev[4] = {};
  for (int i = 0; i <= 5; ++i) {
    double P[4] = {};
    nu_eval1_0(d[0] + (d[1] - d[0]) * i / 5.0, edge, P);
    if (i) len += nu_v_dist(prev, P, 3);
    std::copy(P, P + 3, prev);
  }
  return len;
}

// Free ends of new edges closer than the gap join: the later end moves
// onto the earlier one, in 3-D and in the parameter plane.
void joinFreeEnds(const std::vector<End>& ends, double tol)
{
  double shortest = -1;
  for (const End& e : ends)
    if (e.end == 0 && e.r->tedge->edge) {
      const double len = chordLength(e.r->tedge->edge);
      if (shortest < 0 || len < shortest) shortest = len;
    }
  const double gap = shortest < 0 ? tol : std::min(tol, shortest / 3);
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      const End &a = ends[i], &b = ends[j];
      if (a.te() || b.te()) continue;
      nu_tedge *ta = a.r->tedge, *tb = b.r->tedge;
      double P[3] = {}, Q[3] = {}, p[3] = {};
      if (!ta->edge || !tb->edge || !endPoint(ta->edge, a.end, P) || !endPoint(tb->edge, b.end, Q)) continue;
      if (nu_v_dist(P, Q, 3) >= gap) continue;
      moveEnd(tb->edge, b.end, P);
      if (endPoint(ta->pedge, a.end, p)) moveEnd(tb->pedge, b.end, p);
    }
}

bool strictlyInside(const End& e)
{
  double d[2];
  nu_tedge* T = e.te();
  return T && domainOf(T->pedge, d) && e.pe_t() - d[0] > NU_tol_knot && d[1] - e.pe_t() > NU_tol_knot;
}

// Ends lying inside boundary tedges closer than tol meet: on one tedge the
// later takes over the earlier's point and parameters; on the two sides of
// a seam or slot the later end moves to the earlier's point carried across.
void meetInsideTedges(const std::vector<End>& ends, double tol)
{
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      const End &a = ends[i], &b = ends[j];
      if (!strictlyInside(a) || !strictlyInside(b)) continue;
      nu_tedge *ta = a.r->tedge, *tb = b.r->tedge;
      double P[3] = {}, Q[3] = {};
      if (!ta->edge || !tb->edge || !endPoint(ta->edge, a.end, P) || !endPoint(tb->edge, b.end, Q)) continue;
      if (nu_v_dist(P, Q, 3) >= tol) continue;
      moveEnd(tb->edge, b.end, P);
      double c[3] = {};
      if (!endPoint(ta->pedge, a.end, c)) continue;
      if (a.te() == b.te()) {
        moveEnd(tb->pedge, b.end, c);
        b.pe_t() = a.pe_t();
        b.t() = a.t();
      } else if (b.te() == a.te()->twin) {
        nu_tedge* T = a.te();
        nu_tedge* W = b.te();
        if (T->gcon != -2) {
          const nu_mmbox* tb0 = nu_box(T->pedge);
          const nu_mmbox* wb = nu_box(W->pedge);
          if (tb0 && wb) {
            const int k = tb0->max[0] - tb0->min[0] > tb0->max[1] - tb0->min[1] ? 1 : 0;
            c[k] = wb->min[k];
          }
        }
        moveEnd(tb->pedge, b.end, c);
        a.tw_uv()[0] = c[0];
        a.tw_uv()[1] = c[1];
        double t = 0;
        int st = 0;
        if (W->pedge && W->pedge->id == NU_CURVE_ID &&
            nu_cls_pt_crv(reinterpret_cast<nu_curve*>(W->pedge), c, &t, &st) == 1) {
          a.tw_t() = t;
          b.pe_t() = t;
        }
      }
    }
}

// ----- dividing boundary tedges at the ends -------------------------------

// A curve copy of a one-parameter object (a spline goes into a curve).
nu_curve* curveCopy(nu_ob* ob)
{
  nu_ob* c = ob ? nu_copy(ob) : nullptr;
  if (!c) return nullptr;
  if (c->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(c);
  if (c->id == NU_SPLINE_ID) return nu_crv_bs(reinterpret_cast<nu_spline*>(c));
  nu_delete(&c);
  return nullptr;
}

void dropCurve(nu_curve*& c)
{
  if (c) nu_db_crv(&c);
}

// The two parts of a copy of ob divided at t (first before t), or false
// with nothing kept.
bool divideCopy(nu_ob* ob, double t, nu_curve*& first, nu_curve*& second)
{
  first = second = nullptr;
  nu_curve* c = curveCopy(ob);
  if (!c) return false;
  nu_curve* before = nu_crv_div(c, t);
  if (!before || before == c) {
    dropCurve(c);
    return false;
  }
  first = before;
  second = c;
  return true;
}

// A piece of a divided tedge: its parameter range as divided and after
// re-parametrisation, for carrying other ends' parameters over.
struct PieceMap {
  nu_tedge* te;
  double a, b, a2, b2;
  bool holds(double x) const { return x >= std::min(a, b) - NU_tol_knot && x <= std::max(a, b) + NU_tol_knot; }
  double map(double x) const { return b == a ? a2 : a2 + (x - a) * (b2 - a2) / (b - a); }
};

void reparam(nu_curve* c, double a, double b, PieceMap& m)
{
  double d[2];
  nu_dom_def_crv(c, d);
  m.a = d[0];
  m.b = d[1];
  if (std::fabs(d[0] - a) > 0 || std::fabs(d[1] - b) > 0) nu_crv_chv_ln(c, a, b);
  nu_dom_def_crv(c, d);
  m.a2 = d[0];
  m.b2 = d[1];
}

const PieceMap* pieceOf(const std::vector<PieceMap>& maps, nu_tedge* te, double x)
{
  const PieceMap* any = nullptr;
  for (const PieceMap& m : maps)
    if (m.te == te) {
      if (m.holds(x)) return &m;
      any = &m;
    }
  return any;
}

// Divides the boundary tedge the end lies on, with its twin, at the end's
// point; every end of the list naming the divided tedges moves to the piece
// holding its point. false on failure (nothing changed).
bool divideAtEnd(const End& at, const std::vector<End>& ends)
{
  nu_tedge* S = at.te();
  if (!S) return true;
  nu_tedge* mine = at.r->tedge;
  if (!mine->edge || !mine->pedge || !S->pedge) return false;
  const double d = at.pe_t();
  double sd[2];
  if (!domainOf(S->pedge, sd)) return false;
  if (std::fabs(d - sd[0]) <= NU_tol_knot || std::fabs(d - sd[1]) <= NU_tol_knot) return true;
  nu_tedge* W = S->twin && S->twin != S ? S->twin : nullptr;
  if (W && !W->pedge) return false;
  nu_ob* E = nu_edge_of_te(S);
  const double e = at.t(), w = at.tw_t();

  nu_curve *s1 = nullptr, *s2 = nullptr, *e1 = nullptr, *e2 = nullptr, *w1 = nullptr, *w2 = nullptr;
  bool ok = divideCopy(S->pedge, d, s1, s2);
  if (ok && E) ok = divideCopy(E, e, e1, e2);
  if (ok && W) ok = divideCopy(W->pedge, w, w1, w2);
  if (!ok) {
    for (nu_curve** c : {&s1, &s2, &e1, &e2, &w1, &w2}) dropCurve(*c);
    return false;
  }
  std::vector<PieceMap> maps(4);
  maps[0].te = S;
  if (E) {
    double ed[2];
    domainOf(E, ed);
    const auto ranges = [&](nu_tedge* T, nu_curve* p1, nu_curve* p2, PieceMap& m1, PieceMap& m2) {
      if (T->revedge) {
        reparam(p1, -ed[1], -e, m1);
        reparam(p2, -e, -ed[0], m2);
      } else {
        reparam(p1, ed[0], e, m1);
        reparam(p2, e, ed[1], m2);
      }
    };
    ranges(S, s1, s2, maps[0], maps[1]);
    if (W) ranges(W, w1, w2, maps[2], maps[3]);
  } else {
    reparam(s1, sd[0], d, maps[0]);
    double sd2[2];
    nu_dom_def_crv(s2, sd2);
    reparam(s2, sd2[0], sd2[1], maps[1]);
    if (W) {
      double a[2], b[2];
      nu_dom_def_crv(w1, a);
      nu_dom_def_crv(w2, b);
      reparam(w1, a[0], a[1], maps[2]);
      reparam(w2, b[0], b[1], maps[3]);
    }
  }
  // The parts meet exactly at the new tedge's end, in both planes.
  double p[3] = {}, P[3] = {};
  endPoint(mine->pedge, at.end, p);
  endPoint(mine->edge, at.end, P);
  moveEnd(O(s1), 1, p);
  moveEnd(O(s2), 0, p);
  if (E) {
    moveEnd(O(e1), 1, P);
    moveEnd(O(e2), 0, P);
  }
  if (W) {
    double q[3] = {at.tw_uv()[0], at.tw_uv()[1], 0};
    if (S->gcon == -2 && W->gcon == -2) std::copy(p, p + 3, q);
    moveEnd(O(w1), 1, q);
    moveEnd(O(w2), 0, q);
  }

  int st = 0;
  const int gcon = nu_gcon_of_te(S, &st);
  // S keeps the part before the point in its own direction.
  nu_curve* ownEdge = S->revedge ? e2 : e1;
  nu_curve* otherEdge = S->revedge ? e1 : e2;
  nu_ob* oldS = S->pedge;
  nu_delete(&oldS);
  if (S->edge) nu_delete(&S->edge);
  if (W && W->edge) nu_delete(&W->edge);
  S->pedge = O(s1);
  S->edge = E ? O(ownEdge) : nullptr;
  nu_tedge* S2 = nu_bld_te(S->next, S, S->owner, E ? O(otherEdge) : nullptr, S->e_tol, S->revedge, gcon, S->mono,
                           O(s2), S->pe_tol, nullptr);
  maps[1].te = S2;
  nu_tedge* W2 = nullptr;
  if (W) {
    nu_ob* oldW = W->pedge;
    nu_delete(&oldW);
    W->pedge = O(w1);
    W2 = nu_bld_te(W->next, W, W->owner, nullptr, S->e_tol, W->revedge, gcon, W->mono, O(w2), W->pe_tol, nullptr);
    maps[2].te = W;
    maps[3].te = W2;
    nu_tedge *forS = W, *forS2 = W2;
    if (S->revedge != W->revedge) std::swap(forS, forS2);
    S->twin = forS;
    forS->twin = S;
    S2->twin = forS2;
    forS2->twin = S2;
  } else {
    maps.resize(2);
  }
  for (nu_tedge* T : {S, S2, W, W2})
    if (T && T->owner) nu_boxdel(O(T->owner));

  // The other ends naming S or W follow their points.
  for (const End& o : ends) {
    nu_tedge* T = o.te();
    if (!T || (T != S && T != W)) continue;
    const double split = T == S ? d : w;
    const int first = T == S ? 0 : 2;
    const PieceMap& m = maps[std::size_t(first + (o.pe_t() < split + NU_tol_knot ? 0 : 1))];
    o.te() = m.te;
    o.pe_t() = m.map(o.pe_t());
    if (m.te->twin)
      if (const PieceMap* tw = pieceOf(maps, m.te->twin, o.tw_t())) o.tw_t() = tw->map(o.tw_t());
  }
  return true;
}

// ----- collapsed sides ----------------------------------------------------

// The segments along a pole of the surface run by their own coordinate.
void alignPoleTedges(nu_face* face)
{
  const nu_surface* srf = face->srf;
  if (!srf || (!srf->poleu && !srf->polev) || !face->ob) return;
  for (nu_tedge* te : nu_ring::members(face->ob->te0)) {
    if (te->twin || te->edge || !te->pedge || te->pedge->id != NU_CURVE_ID) continue;
    nu_curve* c = reinterpret_cast<nu_curve*>(te->pedge);
    nu_spline* bs = c->bs0;
    if (c->nbs != 1 || !bs || bs->dim != 2 || bs->rat || bs->m != 1 || bs->n != 1) continue;
    double a[3] = {}, b[3] = {};
    if (!endPoint(te->pedge, 0, a) || !endPoint(te->pedge, 1, b)) continue;
    const int k = std::fabs(b[0] - a[0]) > std::fabs(b[1] - a[1]) ? 0 : 1;
    const double lo = std::min(a[k], b[k]), hi = std::max(a[k], b[k]);
    if (hi - lo <= NU_tol_knot) continue;
    *bs->node0->t = lo;
    *bs->noden->t = hi;
    nu_boxdel(te->pedge);
  }
}

// ----- finding the face and the vertices ----------------------------------

std::vector<nu_face*> facesFrom(nu_face* F0, int n)
{
  std::vector<nu_face*> out;
  nu_face* f = F0;
  for (int k = 0; k < n && f; ++k) {
    out.push_back(f);
    f = f->next;
    if (f == F0) break;
  }
  return out;
}

// The face the new tedge lies in and how sure the choice is: 1 inside
// (or the only face), -1 undecided or by the nearest vertex, 0 none.
nu_face* faceOfTedge(const std::vector<nu_face*>& faces, nu_tedge* rec, int* code)
{
  *code = 0;
  double d[2], P[3] = {};
  if (!domainOf(rec->pedge, d) || nu_eval1_0(0.625 * d[0] + 0.375 * d[1], rec->pedge, P) < 0) return nullptr;
  if (faces.size() == 1) {
    *code = 1;
    return faces[0];
  }
  for (nu_face* f : faces) {
    const int a = nu_bnd_active(P[0], P[1], f->ob, nullptr);
    if (a != 0) {
      *code = a > 0 ? 1 : a;
      return f;
    }
  }
  for (nu_face* f : faces) {
    const double du = 0.001 * (nu_srf_domain(f->srf).u1 - nu_srf_domain(f->srf).u0);
    if (nu_bnd_active(P[0] - du, P[1], f->ob, nullptr) == 1 && nu_bnd_active(P[0] + du, P[1], f->ob, nullptr) == 1) {
      *code = 1;
      return f;
    }
  }
  double S[3] = {};
  if (!rec->edge || !endPoint(rec->edge, 0, S)) return nullptr;
  nu_face* best = nullptr;
  double bestDist = 0;
  for (nu_face* f : faces)
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      if (b->btype < 0) continue;
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        double Q[3] = {};
        if (!te->edge || te->gcon == -2 || !endPoint(te->edge, te->revedge ? 0 : 1, Q)) continue;
        const double dist = nu_v_dist(Q, S, 3);
        if (!best || dist < bestDist) {
          best = f;
          bestDist = dist;
        }
      }
    }
  if (best) *code = -1;
  return best;
}

nu_curve* copy3D(nu_ob* ob)
{
  nu_curve* c = curveCopy(ob);
  if (c && c->dim == 2) nu_crv_dim_up(c, 0.0);
  return c;
}

// Whether N (leaving V when leaves, else arriving) lies in the face's
// corner between T, arriving at V, and T's next.
bool inSector(nu_tedge* T, nu_ob* N, bool leaves)
{
  nu_tedge* X = T->next;
  if (T->twin == X && T->gcon == -2) return true;
  double td[2], xd[2], nd[2];
  if (!domainOf(T->pedge, td) || !domainOf(X->pedge, xd) || !domainOf(N, nd)) return false;
  const double tN = leaves ? nd[0] : nd[1];
  double uT[3] = {}, uX[3] = {}, uN[3] = {};
  if (nu_eval1_0tk(td[1], T->pedge, -1, nullptr, uT, nullptr) < 0 ||
      nu_eval1_0tk(xd[0], X->pedge, 1, nullptr, uX, nullptr) < 0 ||
      nu_eval1_0tk(tN, N, leaves ? 1 : -1, nullptr, uN, nullptr) < 0)
    return false;
  nu_curve *cT = copy3D(T->pedge), *cX = copy3D(X->pedge), *cN = copy3D(N);
  bool pass = false;
  if (cT && cX && cN) {
    const double cosLimit = std::cos(0.00017453292519943296);
    const double dT = uT[0] * uN[0] + uT[1] * uN[1], dX = uX[0] * uN[0] + uX[1] * uN[1];
    double ref[2] = {0, 0};
    bool haveRef = false;
    if (std::fabs(dT) >= cosLimit) {
      if (leaves && dT < 0) {
        ref[0] = -uT[0], ref[1] = -uT[1], haveRef = true;
      } else if (!leaves && dT > 0) {
        ref[0] = uT[0], ref[1] = uT[1], haveRef = true;
      }
    } else if (std::fabs(dX) >= cosLimit) {
      if (leaves && dX > 0) {
        ref[0] = uX[0], ref[1] = uX[1], haveRef = true;
      } else if (!leaves && dX < 0) {
        ref[0] = -uX[0], ref[1] = -uX[1], haveRef = true;
      }
    }
    if (haveRef) {
      const double angle = std::atan2(uN[0] * ref[1] - uN[1] * ref[0], uN[0] * ref[0] + uN[1] * ref[1]);
      double V[4] = {};
      nu_eval1_0(tN, O(cN), V);
      const double axis[3] = {0, 0, 1};
      V[2] = 0;
      nu_rotate(O(cN), V, axis, angle * 180.0 / M_PI);
    }
    const double n[3] = {0, 0, 1};
    int on0 = 0, on1 = 0, st = 0;
    pass = nu_eA_betw_eB0_eB1(leaves ? 0 : 1, n, 0, tN, O(cN), 0, td[1], O(cT), 0, xd[0], O(cX), &on0, &on1, &st) == 1;
  }
  dropCurve(cT);
  dropCurve(cX);
  dropCurve(cN);
  return pass;
}

// The tedge of the face that ends at V: the only one, or of several the
// first passing the sector test (the first of all without the test).
nu_tedge* tedgeEndingAt(nu_face* F, const double* V, bool sector, nu_ob* N, bool leaves)
{
  std::vector<nu_tedge*> found;
  for (nu_boundary* b : nu_ring::members(F->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      double q[3] = {};
      if (endPoint(te->pedge, 1, q) && std::hypot(q[0] - V[0], q[1] - V[1]) <= NU_tol_dist) found.push_back(te);
    }
  if (found.size() <= 1) return found.empty() ? nullptr : found[0];
  if (!sector) return found[0];
  for (nu_tedge* te : found)
    if (inSector(te, N, leaves)) return te;
  return nullptr;
}

// Hands F the piece among the faces after it that holds w, so that F keeps
// the side to the left of the cut.
void keepLeftPiece(nu_face* F, int made, nu_tedge* w)
{
  nu_face* holder = w->owner ? w->owner->owner : nullptr;
  nu_face* G = F->next;
  for (int k = 0; k < made && G && G != F; ++k, G = G->next) {
    if (G != holder) continue;
    std::swap(F->srf, G->srf);
    std::swap(F->ob, G->ob);
    std::swap(F->box, G->box);
    for (nu_face* f : {F, G})
      for (nu_boundary* b : nu_ring::members(f->ob)) b->owner = f;
    return;
  }
}

int ringSize(nu_face* F) { return int(nu_ring::members(F).size()); }

// Hangs the new tedge w, in chain B, into face F (found with code c).
// Returns the number of faces made.
int insertChain(nu_face* F, nu_boundary* B, int c, int shrink)
{
  nu_tedge* w = B->te0;
  nu_boundary* E = nu_cpy_rev_bnd_bseg(B);
  double V0[3] = {}, V1[3] = {};
  endPoint(w->pedge, 0, V0);
  endPoint(w->pedge, 1, V1);
  nu_tedge* G = tedgeEndingAt(F, V0, c == 1, w->pedge, true);
  nu_tedge* H = tedgeEndingAt(F, V1, c == 1, w->pedge, false);
  const int before = ringSize(F);
  bool freeB = true, freeE = true;
  int st = 0;
  if (G && H && G->owner == H->owner) {
    nu_f_spl_bnd_t(c == -1 ? 1 : 0, E, B, H, G, shrink, &st);
  } else if (G && H) {
    nu_f_jn_bnds(B, E, G, H);
  } else if (G || H) {
    nu_tedge* J = G ? tedgeEndingAt(F, V0, true, w->pedge, true) : tedgeEndingAt(F, V1, true, E->te0->pedge, true);
    if (!J) {
      nu_f_add_slot_loop(F, B, E);
      freeB = false;
    } else if (G) {
      nu_f_add_bnd_slot(B, E, J);
    } else {
      nu_f_add_bnd_slot(E, B, J);
    }
  } else if (B->btype == 1 || B->btype == 0) {
    if (B->btype == 1)
      nu_f_spl_new_loop_t(F, B, E, shrink, &st);
    else
      nu_f_spl_new_loop_t(F, E, B, shrink, &st);
    freeB = freeE = false;
  } else {
    nu_f_add_slot_loop(F, B, E);
    freeB = false;
  }
  if (freeB) nu_db_bnd(&B);
  if (freeE) nu_db_bnd(&E);
  const int made = ringSize(F) - before;
  if (made > 0) keepLeftPiece(F, made, w);
  return made;
}

int countSlots(nu_face* F0, int n)
{
  int slots = 0;
  for (nu_face* f : facesFrom(F0, n))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0))
        if (te->gcon == -2) ++slots;
  return slots / 2;
}

}  // namespace

int nu_f_split_tedl_t(nu_face* face, double tol, nu_tedl* list, int shrink, int* nfaces, int* nslots, int* status)
{
  if (nfaces) *nfaces = 0;
  if (nslots) *nslots = 0;
  if (!face || !list) return -1;
  const std::vector<nu_tedl*> recs = nu_ring::members(list);
  const std::vector<End> ends = endsOf(recs);
  snapToVertices(ends, tol);
  joinFreeEnds(ends, tol);
  meetInsideTedges(ends, tol);
  for (const End& e : ends)
    if (!divideAtEnd(e, ends)) return -1;
  alignPoleTedges(face);

  int count = 0;
  for (nu_tedl* rec : recs) {
    nu_tedge* src = rec->tedge;
    if (!src || !src->pedge) continue;
    int code = 0;
    nu_face* F = faceOfTedge(facesFrom(face, count + 1), src, &code);
    if (!F) continue;
    nu_tedge* w = nu_bld_te(nullptr, nullptr, nullptr, src->edge ? nu_copy(src->edge) : nullptr, src->e_tol, 0, -1, 0,
                            nu_copy(src->pedge), src->pe_tol, nullptr);
    int st = 0;
    nu_tes_pre_bnd(w, w, F->srf, &st);
    if (st != 0) {
      nu_db_te(&w);
      if (status) *status = st;
      if (nfaces) *nfaces = count;
      if (nslots) *nslots = countSlots(face, count + 1);
      return -2;
    }
    nu_boundary* B = nu_bld_bnd(nullptr, nullptr, F, -1, w);
    double S[3] = {}, Q[3] = {};
    if (w->edge && endPoint(w->edge, 0, S) && endPoint(w->edge, 1, Q) && nu_v_dist(S, Q, 3) <= NU_tol_dist) {
      const int dir = nu_get_bnd_dir(B);
      B->btype = dir == 1 ? 0 : dir == -1 ? 1 : nu_q_bnd_type(B);
    }
    count += insertChain(F, B, code, shrink);
  }
  const int slots = countSlots(face, count + 1);
  if (nfaces) *nfaces = count;
  if (nslots) *nslots = slots;
  return count || slots ? count : -1;
}

int nu_f_split_tedl(nu_face* face, double tol, nu_tedl* list, int* nfaces, int* nslots, int* status)
{
  return nu_f_split_tedl_t(face, tol, list, 1, nfaces, nslots, status);
}
