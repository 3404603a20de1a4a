/*
 * Turns the tedge/face points of two shells into ends of face/face intersection pieces, filed by
 * face pair in head. nu_tef_to_ff walks both sets; handlePoint sorts each point by whether it lies
 * at a vertex or inside an edge and picks its handler, while tedges without an edge go to
 * Singular. View lets points of either shell share handlers. Vertex ids from the common counter
 * tie the records of one spot together, and averageByVid, run last, gives them one position.
 * nu_tef_to_ff_eof is a separate entry that writes both ends of each stretch of a tedge lying in a
 * face.
 */
#include "nurbs/brep/tedge_face_to_face_face.h"

#include "nurbs/brep/boundary_face_face_points.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_face_directions.h"
#include "nurbs/brep/face_between_faces.h"
#include "nurbs/brep/face_face_point_ends.h"
#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/ssi/singular_points.h"
#include "nurbs/surfaces/face_eval.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/tangent_surface_sides.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kFailedPoint = 6872;

nu_tedge* boundaryTedge(const nu_tefxd* hit)
{
  // The marker nu_bte_undetermined() counts as no boundary tedge, so callers may follow a non-null
  // result as a real tedge.
  return hit->bte && hit->bte != nu_bte_undetermined() ? hit->bte : nullptr;
}

// -- ends: one handler's view of a point. Face A is the face of the tedge
// examined (shell s), face B the face met; for s = 1 the record's A and B
// fields exchange and kind and dir turn round, which describes the same
// piece from shell A's side.
struct View {
  nu__tef_ff_call& c;
  int s;
  nu_tedge* in;
  nu_tefxdp* pin;
  nu_tedge* out;
  nu_tefxdp* pout;
  nu_tefxd* hit;  // the point's hit on face B
  const double* uvA;

  nu_tefxdh* own() const { return c.data[s]; }
  bool inside() const { return in == out && pin == pout; }

  // The vertex id of the point: inside an edge the point's own, at a vertex
  // the one found around it; new when none, stored in both points.
  int vid() const
  {
    if (inside()) return nu__point_vid(pin, c.counter);
    int id = nu_find_V_id(in, pin, out, pout, own());
    if (id == 0) id = nu__new_vid(c.counter);
    // Storing the id in both points lets a later nu_find_V_id around the same vertex find it, so
    // the other faces meeting there reuse the number instead of drawing a new one.
    pin->vid = pout->vid = id;
    return id;
  }

  // One end: kind 2 (incoming tedge and point) or -2 (outgoing).
  bool put(int kind, const double* dir, int ptype, const nu_ffx_end& e, int id, nu__ff_part A, nu__ff_part B,
           int* status) const
  {
    // A and B are copies, so filling them here leaves the caller's evaluated parts unchanged for
    // the next end. The incoming side reads in and pin, the outgoing side out and pout.
    A.te = e.with_te ? (kind > 0 ? in : out) : nullptr;
    A.t = kind > 0 ? pin->t : pout->t;
    A.on = e.on_code;
    A.vid = B.vid = id;
    B.te = nullptr;
    B.t = 0;
    B.on = 0;
    if (s == 0) return nu__ff_put(pin->P, dir, kind, ptype, A, B, c.head, status);
    // For s = 1 the tedge's face is the second of the pair. An end of kind 2 with direction (1, 0,
    // 0) is therefore stored as kind -2 with (-1, 0, 0), its two parts exchanged.
    double back[3];
    nu_V_aA(-1, dir, back, 3);
    return nu__ff_put(pin->P, back, -kind, ptype, B, A, c.head, status);
  }

  bool evaluate(nu__ff_part& A, double* nA, nu__ff_part& B, double* nB) const
  {
    return nu__ff_eval(nu_face_of_te(in), uvA, A, nA) && nu__ff_eval(hit->face, hit->uv, B, nB);
  }
};

// The faces cross at the point.
void transversal(const View& v, int* status)
{
  nu__ff_part A, B;
  double nA[3], nB[3], d[3];
  if (!v.evaluate(A, nA, B, nB) || nu_set_dir_ffx(nB, nA, d) != 0) return;
  nu_ffx_end Ep{}, Em{};
  if (nu_e_wrt_f(v.s, v.in, v.pin, v.out, v.pout, nA, nB, &Ep, &Em, status) != 0 || *status) return;
  if (!Ep.sign && !Em.sign) return;
  // The id is taken only once at least one end is certain, so a point that yields no end does not
  // draw from the counter.
  const int id = v.vid();
  if (Ep.sign && !v.put(2, d, 0, Ep, id, A, B, status)) return;
  if (Em.sign) v.put(-2, d, 0, Em, id, A, B, status);
}

// The faces are tangent at the point: the branch directions from the
// second-order data of both faces.
void tangentOneSided(const View& v, int* status)
{
  const int c = nu__hit_tan(v.in, v.hit);
  nu_face* fA = nu_face_of_te(v.in);
  nu_face* fB = v.hit->face;
  nu__ff_part A, B;
  double nA[3], nB[3];
  if (!v.evaluate(A, nA, B, nB)) return;
  nu__ff_contact k;
  // The contact data supplies the possible branch directions D1 and D2 and their number n, which
  // decides between the two ways of finding ends below.
  if (!nu__ff_contact_dirs(fA, v.uvA, nA, fB, v.hit->uv, k, status)) return;
  const double* D1 = k.D1;
  const double* D2 = k.D2;
  const int n = k.n;
  nu_snode* SA = k.SA;
  nu_snode* SB = k.SB;
  const bool distinct = n == 2;
  if (distinct) {
    nu_ffx_end R1[2] = {}, R2[2] = {};
    nu_e_wrt_f_tan2(v.s, v.in, v.pin, v.out, v.pout, D1, D2, nA, nB, SA, SB, R1, R2, status);
    if (*status) return;
    for (int slot = 0; slot < 2; ++slot) {
      if (!R1[slot].sign && !R2[slot].sign) continue;
      const int id = v.vid();
      double d[3];
      if (R1[slot].sign) {
        // The end's sign orients the branch: -1 stores the direction reversed, and 0 means there
        // is no end in this slot.
        nu_V_aA(R1[slot].sign, D1, d, 3);
        if (!v.put(2, d, c, R1[slot], id, A, B, status)) return;
      }
      if (R2[slot].sign) {
        nu_V_aA(R2[slot].sign, D2, d, 3);
        if (!v.put(-2, d, c, R2[slot], id, A, B, status)) return;
      }
    }
    return;
  }
  if (n != 1 && n != 2) return;
  int sa = 0, sb = 0;
  nu_side_srfA_srfB_tan(D1, c, fA->flipnorm, v.uvA, fA->srf, fB->flipnorm, v.hit->uv, fB->srf, &sa, &sb, status);
  // With a single direction, ends are written only when both side codes are 2 or -2; with any
  // other answer the point is dropped without an error.
  if (*status || (sa != 2 && sa != -2) || (sb != 2 && sb != -2)) return;
  nu_ffx_end Ep{}, Em{};
  nu_e_wrt_f_tan1(v.s, v.in, v.pin, v.out, v.pout, D1, sa, sb, nA, nB, SA, SB, &Ep, &Em, status);
  if (*status || (!Ep.sign && !Em.sign)) return;
  const int id = v.vid();
  double d[3];
  // Both ends share one direction, turned against D1 as soon as either sign is negative: signs -1
  // and 0 give -D1, signs 1 and 0 give D1.
  nu_V_aA(Ep.sign < 0 || Em.sign < 0 ? -1 : 1, D1, d, 3);
  if (Ep.sign && !v.put(2, d, c, Ep, id, A, B, status)) return;
  if (Em.sign) v.put(-2, d, c, Em, id, A, B, status);
}

// The faces overlap at a vertex of shell A: ends along the boundary
// tedges whose face lies between the overlapping face and the face across.
void overlapAtVertex(const View& v, int* status)
{
  if (nu__hit_tan(v.in, v.hit) != 2) return;
  nu__ff_part A, B;
  double nA[3], nB[3];
  if (!v.evaluate(A, nA, B, nB)) return;
  nu_face* fA = nu_face_of_te(v.in);
  int id = 0;
  // All three fields are 1, so put() attaches the tedge to the end and gives it the on code 1: the
  // piece runs along the tedge itself.
  const nu_ffx_end along{1, 1, 1};
  for (int kind : {2, -2}) {
    nu_tedge* te = kind > 0 ? v.in : v.out;
    nu_tefxdp* p = kind > 0 ? v.pin : v.pout;
    double w[3];
    if (!nu__te_unit_tangent(te, p->t, w)) return;
    nu_face* across = te->twin ? nu_face_of_te(te->twin) : nullptr;
    const int between = nu_f_betw_fe_ft_ovl(0, w, nB, v.hit->face, fA, across, v.hit->uv, v.uvA,
                                            nu__uv_across(te, p), status);
    if (*status) return;
    if (!between) continue;
    // The incoming and outgoing ends belong to the same vertex, so the id is fetched at the first
    // end written and reused for the second.
    if (id == 0) id = v.vid();
    if (!v.put(kind, w, 2, along, id, A, B, status)) return;
  }
}

// -- handlers of points on the face interior of the other shell.
void edgeInterior(nu__tef_ff_call& c, int s, nu_tedge* T, nu_tefxdp* p, int* status)
{
  // Both faces along the edge, whatever the both-sides flag says.
  const std::vector<nu__tef_side> sides = nu__tef_sides(T, p, 1);
  // An overlap on either side of the edge, 2 or -2, gives up the point for both sides. This needs
  // its own loop before the next one, otherwise the first side could already have written a record
  // when the second turns out to overlap.
  for (const nu__tef_side& k : sides)
    if (std::abs(nu__hit_tan(k.te, p->fxl)) > 1) return;
  for (const nu__tef_side& k : sides) {
    // Passing the same tedge and point as incoming and outgoing makes inside() true, so vid() uses
    // the point's own id and does not search around a vertex.
    const View v{c, s, k.te, p, k.te, p, p->fxl, k.uv};
    if (nu__hit_tan(k.te, p->fxl) == 0) transversal(v, status);
    else tangentOneSided(v, status);
    if (*status) return;
  }
}

void vertexOnFace(nu__tef_ff_call& c, int s, nu_tedge* T, nu_tefxdp* p, int* status)
{
  std::vector<nu_tedge*> candidates{T};
  // A vertex is worked from the tedge that ends there. At T's start that can be the twin, which
  // runs the other way; it is tried only when both sides are wanted or when it lies in the same
  // face as T. If no candidate ends at the point, nothing is written.
  if (T->twin && (c.both || nu_face_of_te(T->twin) == nu_face_of_te(T))) candidates.push_back(T->twin);
  nu_tedge* in = nullptr;
  for (nu_tedge* te : candidates)
    if (nu_at_true_end(p->t, te)) {
      in = te;
      break;
    }
  if (!in) return;
  nu_tedge* out = nu_te_next_true(in);
  nu_tefxdp* pout = out ? nu_tefxdp_find_end(1, out, c.data[s]) : nullptr;
  if (!pout) return;
  nu_face* fA = nu_face_of_te(in);
  const double* uv = nu__uv_own(in, p);
  // At a pole a surface direction collapses and the uv directions used by the handlers lose their
  // meaning. Branches leaving a pole are written by Singular instead.
  if (nu_q_srf_at_pole(fA->srf, uv[0], uv[1])) return;
  nu_tefxd* hit = p->fxl;
  nu__hit_first(pout, hit->face, hit->uv);
  const View v{c, s, in, p, out, pout, hit, uv};
  const int code = nu__hit_tan(in, hit);
  if (code == 0) transversal(v, status);
  else if (code == 1 || code == -1) tangentOneSided(v, status);
  else if (s == 0) overlapAtVertex(v, status);
}

// -- singular: a tedge without 3-D edge along a pole; the branches leaving
// the pole carry their own directions.
struct Singular {
  nu__tef_ff_call& c;
  int s;
  nu_tedge* T;

  // Where the branch leaves the pole: -1 / +1 along the previous / next
  // tedge, 0 into the face; false when the point is passed over.
  bool leaving(const double* uvS, const double* duv, const double* uv0, const double* uv1, int flip, int* O) const
  {
    // uv0 and uv1 are the ends of the singular tedge's pedge. A branch starting strictly between
    // them can only run into the face; at an end it must also be compared with the neighbouring
    // tedge that joins there.
    const bool atStart = nu_q_V_equal(uvS, uv0, 2) != 0;
    if (!atStart && !nu_q_V_equal(uvS, uv1, 2)) {
      *O = 0;
      return true;
    }
    nu_tedge* N = atStart ? T->prev : T->next;
    double dom[2], P[4], w[3] = {}, tangent[3] = {};
    if (!N->pedge || nu_domain(N->pedge, dom) != 0) return false;
    nu_eval1_0tk(atStart ? dom[1] : dom[0], N->pedge, atStart ? -1 : 1, P, tangent, nullptr);
    w[0] = tangent[0], w[1] = tangent[1];
    const int q = nu_q_V_parallel(w, duv, 2);
    const int along = atStart ? -1 : 1;
    if (q == -1 || q == 1) {
      // A branch parallel to the neighbour is kept only in one sense: q must be 1 when flip is 0
      // and -1 when flip is set. The other sense passes the point over.
      if ((q == -1) != (flip != 0)) return false;
      *O = along;
      return true;
    }
    if (q == 2 || q == 3) {
      *O = 0;
      return true;
    }
    // The sign tells whether the branch lies on the face's side of the neighbour. At the start
    // with w = (0, -1), duv = (1, 1) gives -1 * 1 = -1 and is kept, while duv = (-1, 1) gives -1 *
    // -1 = 1 and is passed over. A product of 0 is passed over too.
    const double prod = nu_v_dot(duv, w, 2) * (duv[1] * w[0] - duv[0] * w[1]);
    *O = 0;
    return atStart ? prod < 0 : prod > 0;
  }

  // Answers 0 when the points have been walked, or a nonzero stop number at the first one that
  // cannot be handled. Records added before the stop stay in head, and the driver reports each
  // stop as case 7.
  int run() const
  {
    nu_tefxdh* own = c.data[s];
    nu_tedge* prev = nu_te_prev_true(T);
    nu_tedge* next = nu_te_next_true(T);
    int id = nu_find_V_id(prev, prev ? nu_tefxdp_find_end(0, prev, own) : nullptr, next,
                          next ? nu_tefxdp_find_end(1, next, own) : nullptr, own);
    double dom[2], uv0[4] = {}, uv1[4] = {};
    nu_face* fA = nu_face_of_te(T);
    if (!T->pedge || !fA || nu_domain(T->pedge, dom) != 0) return 2;
    nu_eval1_0(dom[0], T->pedge, uv0);
    nu_eval1_0(dom[1], T->pedge, uv1);
    nu_tefxde* entry = nu_tefxde_find(T, own);
    const nu_xss_sing_pt* last = nullptr;
    for (nu_tefxdp* p : nu_ring::members(entry ? entry->pts : nullptr)) {
      const nu_xss_sing_pt* S = p->sing;
      if (!S) return 2;
      if (S->kind != 1) return 3;
      nu_tefxd* hit = p->fxl;
      if (boundaryTedge(hit)) return 4;
      if (hit->tan != 0) return 5;
      const bool repeat = last && nu_q_V_equal(last->uvA, S->uvA, 2) && nu_q_V_equal(last->uvB, S->uvB, 2) &&
                          nu_q_V_parallel(last->duvA, S->duvA, 2) && nu_q_V_parallel(last->duvB, S->duvB, 2);
      // last advances even on a repeat, so a point is compared only with its direct predecessor:
      // branches a, a, b, a are written as a, b, a.
      last = S;
      if (repeat) continue;
      nu_face* fB = hit->face;
      int o = S->cross;
      if (o == 0) return 9;
      // Each reversed face turns the sense once, so two reversals cancel. With cross 1 and only fA
      // reversed, o becomes -1: direction and both uv directions are negated together and the kind
      // is 3 instead of -3.
      if (fA->flipnorm) o = -o;
      if (fB->flipnorm) o = -o;
      double dir[3], duvA[2], duvB[2];
      const double g = o < 0 ? -1 : 1;
      nu_V_aA(g, S->dir, dir, 3);
      nu_V_aA(g, S->duvA, duvA, 2);
      nu_V_aA(g, S->duvB, duvB, 2);
      int O = 0;
      if (!leaving(S->uvA, duvA, uv0, uv1, fA->flipnorm, &O)) continue;
      nu_tefxdp* q = nullptr;
      nu_tedge* holder = nullptr;
      if (O != 0) {
        const int r = neighbour(O, p, S, &holder, &q);
        if (r) return r;
      }
      int m = fA->flipnorm != 0;
      double t = p->t;
      nu_tedge* te = T;
      if (O != 0) {
        double hd[2] = {0, 0};
        nu__te_edge_domain(holder, hd);
        te = O < 0 ? T->prev : T->next;
        m = O < 0 ? o > 0 : o <= 0;
        // The previous tedge ends at the pole and the next one starts there. For an edge domain of
        // [0, 5], the previous tedge gives t = 5, or 0 when its revedge is set; the next gives 0,
        // or 5 when reversed.
        const bool start = O < 0 ? te->revedge != 0 : te->revedge == 0;
        t = start ? hd[0] : hd[1];
      }
      const int on = O == 0 ? 0 : m ? -1 : 1;
      if (id == 0) id = nu__new_vid(c.counter);
      if (q) q->vid = id;
      p->vid = id;
      record(p, S, dir, duvA, duvB, o < 0 ? 3 : -3, m, te, t, on, id, fA, fB);
    }
    return 0;
  }

  // The neighbour's point where the branch continues along it: 0, or the
  // stop result 6 / 7.
  int neighbour(int O, nu_tefxdp* p, const nu_xss_sing_pt* S, nu_tedge** holder, nu_tefxdp** q) const
  {
    nu_tedge* N = O < 0 ? T->prev : T->next;
    nu_tefxde* e = nu_tefxde_find(N, c.data[s]);
    // The entry must stand under the tedge holding the edge, either N or its twin; anything else
    // stops with 6.
    if (!e || (nu__te_holds(N) && e->te != N)) return 6;
    if (!nu__te_holds(N) && N->twin != e->te) return 6;
    *holder = e->te;
    const bool isHolder = N == e->te;
    const int k = isHolder ? 0 : 1;
    // The ring ascends in t, so its first member's prev is the last point. For the previous tedge
    // (O = -1) holding an unreversed edge, u is 1 and the last point is taken; revedge, or an edge
    // held by the twin, turns the choice round. The point found must agree with p in space and
    // with the branch in uv, otherwise the result is 7.
    int u = isHolder ? -O : O;
    if (e->te->revedge) u = -u;
    if (!e->pts) return 7;
    nu_tefxdp* found = u > 0 ? e->pts->prev : e->pts;
    if (!nu_q_V_equal(found->P, p->P, 3) || !nu_q_V_equal(k == 0 ? found->uv : found->uv_tw, S->uvA, 2)) return 7;
    *q = found;
    return 0;
  }

  void record(nu_tefxdp* p, const nu_xss_sing_pt* S, const double* dir, const double* duvA, const double* duvB,
              int kind, int m, nu_tedge* te, double t, int on, int id, nu_face* fA, nu_face* fB) const
  {
    nu_ffxd f{};
    f.vid_a = f.vid_b = id;
    nu_V_copy(p->P, f.P, 3);
    if (s == 0) {
      nu_V_copy(dir, f.dir, 3);
      f.kind = kind;
      nu_V_copy(S->uvA, f.uv_a, 2);
      nu_V_copy(S->uvB, f.uv_b, 2);
      nu_V_copy(duvA, f.duv_a, 2);
      nu_V_copy(duvB, f.duv_b, 2);
      f.rev_a = m;
      f.rev_b = fB->flipnorm == 0;
      f.te_a = te;
      f.t_a = t;
      f.on_a = on;
      nu_ffxd_add(fA, fB, nu_bld_ffxd(nullptr, f), &c.head->first);
      return;
    }
    // Seen from the second shell, the same branch has its a and b fields exchanged, its
    // directions, kind and on code negated and both rev flags complemented. Kind 3 with on 1 is
    // stored as kind -3 with on_b -1, under the pair fB, fA.
    nu_V_aA(-1, dir, f.dir, 3);
    f.kind = -kind;
    nu_V_copy(S->uvB, f.uv_a, 2);
    nu_V_copy(S->uvA, f.uv_b, 2);
    nu_V_aA(-1, duvB, f.duv_a, 2);
    nu_V_aA(-1, duvA, f.duv_b, 2);
    f.rev_a = fB->flipnorm != 0;
    f.rev_b = !m;
    f.te_b = te;
    f.t_b = t;
    f.on_b = -on;
    nu_ffxd_add(fB, fA, nu_bld_ffxd(nullptr, f), &c.head->first);
  }
};

// -- driver: the case of each point and its handler.
int handlePoint(nu__tef_ff_call& c, int s, nu_tedge* T, nu_tefxdp* p, int* status)
{
  nu_tefxd* h = p->fxl;
  if (!h) return 0;
  nu_tedge* E = boundaryTedge(h);
  if (nu_at_V_tedge(p->t, T)) {
    if (!E) {
      vertexOnFace(c, s, T, p, status);
      return 5;
    }
    if (s == 0 && nu_at_V_tedge(h->bt, E)) {
      nu__tef_ff_vertex_vertex(c, T, p, status);
      return 6;
    }
    // A vertex on the inside of a boundary edge is left to the walk over the other set, where it
    // counts as case 4. A vertex on a vertex is handled for s = 0 only, so the pair is not written
    // twice.
    return 0;
  }
  if (E && nu_at_V_tedge(h->bt, E)) {
    nu__tef_ff_edge_vertex(c, s, T, p, status);
    return 4;
  }
  if (E) {
    nu_tefxdp* q = nu_tefxdp_find(T, p, c.data[1 - s]);
    if (q) {
      // With a reciprocal point the crossing of two edges is present in both sets, so only the
      // first walk handles it.
      if (s == 1) return 0;
      nu__tef_ff_edge_edge(c, T, p, nu__te_holds(E) ? E : E->twin, q, status);
      return 3;
    }
    // bdist is positive inside the face. A hit beyond the boundary is dropped; one on it or inside
    // goes on as an ordinary point of the face.
    if (h->bdist <= -NU_tol_mach10) return 0;
  }
  edgeInterior(c, s, T, p, status);
  return 1;
}

void warn(int kase)
{
  // The status of the report is thrown away, so one failed point does not stop the remaining ones.
  int ignored = 0;
  nu_error(kFailedPoint, kase, 904, 1, &ignored);
}

// The records of every id up to the counter share the mean of their P.
void averageByVid(nu_ffxdh* head, int last)
{
  std::vector<nu_ffxd*> records;
  for (nu_fAfBxd* pair : nu_ring::members(head->first))
    for (nu_ffxd* f : nu_ring::members(pair->points)) records.push_back(f);
  // Ids start at 1 because 0 means that none was given. Matching goes by vid_a alone.
  for (int id = 1; id <= last; ++id) {
    double M[3] = {};
    int k = 0;
    for (nu_ffxd* f : records) {
      if (f->vid_a != id) continue;
      // A running mean: values 1, 2 and 6 give 1, then 1.5, then 3. The positions are overwritten
      // only in the second loop, after the mean is complete.
      for (int i = 0; i < 3; ++i) M[i] = (f->P[i] + k * M[i]) / (k + 1);
      ++k;
    }
    if (k == 0) continue;
    for (nu_ffxd* f : records)
      if (f->vid_a == id) nu_V_copy(M, f->P, 3);
  }
}

// -- edges on a face: the pieces of a tedge lying in the other face.
struct OnFace {
  nu_tefxdh* own;
  nu_tefxdh* other;
  int* counter;
  nu_ffxdh* head;
  int swap;
  int* status;

  int vidOf(nu_tefxdp* p) const
  {
    if (p->vid) return p->vid;
    const int id = nu__new_vid(counter);
    // A new id spreads to every unnumbered point of both sets within NU_tol_dist, so that pieces
    // meeting at this spot share it. Points that already have an id keep it.
    for (nu_tefxdh* set : {own, other})
      for (nu_tefxde* e : nu_ring::members(set->first))
        for (nu_tefxdp* x : nu_ring::members(e->pts))
          if (x->vid == 0 && nu_v_dist(x->P, p->P, 3) <= NU_tol_dist) x->vid = id;
    p->vid = id;
    return id;
  }

  // One end of the piece: at its start (p, from above) or its end (from
  // below).
  bool end(nu_tedge* T, nu_ob* E, nu_tefxdp* p, nu_tefxd* h, const nu_tefxd* first, bool start) const
  {
    nu_face* fT = nu_face_of_te(T);
    nu_face* fB = h->face;
    const int side = start ? 1 : -1;
    nu_ffxd f{};
    f.vid_a = f.vid_b = vidOf(p);
    nu_V_copy(p->P, f.P, 3);
    double X[4], K[3];
    // The tangent is taken from the side on which the piece lies, which matters where the edge has
    // a kink. An edge that cannot be evaluated skips this end and returns true, because false
    // would stop the whole run.
    if (nu_eval1_0tk(p->t, E, side, X, f.dir, K) < 0) return true;
    const bool forward = (T->revedge != 0) == (fT->flipnorm != 0);
    // A forward tedge gives -2 at the piece's start and 2 at its end; a tedge that is not forward
    // gives the reverse.
    f.kind = (forward == start) ? -2 : 2;
    f.ptype = first->tan;
    nu_V_copy(p->uv, f.uv_a, 2);
    nu_V_copy(h->uv, f.uv_b, 2);
    double dA[3] = {};
    // With revedge set, the edge and the pedge run in opposite senses, so the side above on one is
    // the side below on the other.
    const int pside = T->revedge ? -side : side;
    nu_eval1_0tk(p->pt, T->pedge, pside, X, dA, K);
    f.duv_a[0] = dA[0], f.duv_a[1] = dA[1];
    double Su[3], Sv[3];
    nu_eval2_1(h->uv[0], h->uv[1], O(fB->srf), X, Su, Sv);
    nu_set_ssx_pdir(f.dir, Su, Sv, f.duv_b, status);
    if (*status) return false;
    if (!fB->flipnorm) nu_V_aA(-1, f.duv_b, f.duv_b, 2);
    f.rev_a = T->revedge;
    f.rev_b = fB->flipnorm == 0;
    f.te_a = T;
    f.t_a = p->t;
    f.te_b = boundaryTedge(h);
    f.t_b = h->bt;
    f.on_a = 1;
    // first is the hit at the start of the piece for both calls, so its two ends agree on ptype
    // and on_b.
    f.on_b = first->side_a == 4 ? 1 : 0;
    nu_ffxd* rec = nu_bld_ffxd(nullptr, f);
    if (!swap) {
      nu_ffxd_add(fT, fB, rec, &head->first);
      return true;
    }
    // The kind must be settled before nu_xff_rev_ffxd receives the record. The pair is then filed
    // with fB first, since under swap the tedge's face is the second one.
    if (first->tan < 0 || (first->tan == 0 && T->revedge)) rec->kind = -rec->kind;
    nu_xff_rev_ffxd(rec, fT->flipnorm == 0);
    nu_ffxd_add(fB, fT, rec, &head->first);
    return true;
  }

  bool run() const
  {
    for (nu_tefxde* e : nu_ring::members(own->first)) {
      nu_tedge* T = e->te;
      nu_ob* E = nu_edge_of_te(T);
      nu_face* fT = nu_face_of_te(T);
      if (!E || !fT) continue;
      std::vector<nu_tefxdp*> pts = nu_ring::members(e->pts);
      // Pieces lie between neighbours in t and the ring is not closed: points at 0, 2 and 5 give
      // the pieces 0 to 2 and 2 to 5. A single point gives none.
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        nu_tefxdp* p = pts[i];
        nu_tefxdp* q = pts[i + 1];
        for (nu_tefxd* h : nu_ring::members(p->fxl)) {
          nu_tedge* bte = boundaryTedge(h);
          // Side code 4, a run along a boundary tedge, counts only without swap and only when that
          // tedge holds its edge. Code 3, on the surface, counts either way.
          const bool lies = h->side_a == 3 || (!swap && h->side_a == 4 && bte && nu__te_holds(bte));
          if (!lies || nu_q_srf_at_pole(fT->srf, p->uv[0], p->uv[1])) continue;
          nu_tefxd* h2 = nullptr;
          // The next point must confirm the piece: a hit on the same face whose code just before
          // it equals the code just after p. Otherwise no end is written.
          for (nu_tefxd* x : nu_ring::members(q->fxl))
            if (x->face == h->face && x->side_b == h->side_a) {
              h2 = x;
              break;
            }
          if (!h2) continue;
          if (!end(T, E, p, h, h, true) || !end(T, E, q, h2, h, false)) return false;
        }
      }
    }
    return true;
  }
};

}  // namespace

int nu_tef_to_ff(nu_tefxdh* dataA, nu_tefxdh* dataB, int* counter, nu_ffxdh* head, int both)
{
  if (!dataA || !dataB || !counter || !head) return 0;
  nu__tef_ff_call c{{dataA, dataB}, counter, head, both};
  int result = 0;
  for (int s = 0; s < 2; ++s)
    for (nu_tefxde* e : nu_ring::members(c.data[s]->first)) {
      nu_tedge* T = e->te;
      if (!nu_edge_of_te(T)) {
        if (Singular{c, s, T}.run() != 0) {
          result = 7;
          warn(7);
        }
        continue;
      }
      for (nu_tefxdp* p : nu_ring::members(e->pts)) {
        // The status starts afresh for each point, so an earlier failure does not block later
        // handlers; result keeps the last failing case.
        int status = 0;
        const int kase = handlePoint(c, s, T, p, &status);
        if (status != 0) {
          result = kase;
          warn(kase);
        }
      }
    }
  averageByVid(head, *counter);
  return result;
}

void* nu_tef_to_ff_eof(nu_tefxdh* own, nu_tefxdh* other, int* counter, nu_ffxdh* head, int swap, int* status)
{
  if (!own || !other || !counter || !head || !status) return nullptr;
  if (!OnFace{own, other, counter, head, swap, status}.run()) return nullptr;
  // A non-null pointer tells success. An empty set has no first entry to return, so the set itself
  // is returned in its place.
  return own->first ? static_cast<void*>(own->first) : static_cast<void*>(own);
}
