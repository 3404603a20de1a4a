#include "nurbs/brep/boundary_face_face_points.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_between_edges.h"
#include "nurbs/brep/edge_face_directions.h"
#include "nurbs/brep/face_between_faces.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/ssi/tangential_branches.h"
#include "nurbs/surfaces/face_eval.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/tangent_surface_sides.h"

#include <cmath>
#include <vector>

namespace {

nu_tedge* boundaryTedge(const nu_tefxd* hit)
{
  return hit && hit->bte && hit->bte != nu_bte_undetermined() ? hit->bte : nullptr;
}

bool reversed(const nu_tedge* te)
{
  nu_face* f = nu_face_of_te(te);
  return f && (f->flipnorm != 0) != (te->revedge != 0);
}

int classIn(const nu_tedge* te, const nu_tefxdp* p) { return reversed(te) ? p->fxl->side_a : p->fxl->side_b; }
int classOut(const nu_tedge* te, const nu_tefxdp* p) { return reversed(te) ? p->fxl->side_b : p->fxl->side_a; }
nu_face* across(const nu_tedge* te) { return te->twin ? nu_face_of_te(te->twin) : nullptr; }

void midpoint(nu_tefxdp* p, const nu_tefxdp* q)
{
  for (int i = 0; i < 3; ++i) p->P[i] = 0.5 * (p->P[i] + q->P[i]);
}

// One shell's tedges and points at the place: the incoming and outgoing
// ones (the same tedge and point inside an edge).
struct Way {
  nu_tedge* in;
  nu_tefxdp* pin;
  nu_tedge* out;
  nu_tefxdp* pout;

  nu_face* face() const { return nu_face_of_te(in); }
  const double* uv() const { return nu__uv_own(in, pin); }

  // The piece that runs along the other shell's boundary tedge (class 4):
  // false when neither does.
  bool along(nu_tedge** te, nu_tefxdp** p) const
  {
    if (classIn(in, pin) == 4) {
      *te = in;
      *p = pin;
    } else if (classOut(out, pout) == 4) {
      *te = out;
      *p = pout;
    } else {
      return false;
    }
    return true;
  }
};

// -- the solids' wedges about an edge both shells share.
// A shell's solid about one of its edges, seen across the edge's tangent:
// it starts at the face's inward direction and turns away from the face's
// normal until it meets the face across the tedge.
struct Wedge {
  double axis[3];  // the tedge's unit traversal tangent
  double start[3];  // inward direction of the tedge's face
  double end[3];  // inward direction of the face across
  double away[3];  // the face's normal: the solid lies on its back
};

// False for an open edge or a failed evaluation.
bool wedgeAt(nu_tedge* te, nu_tefxdp* p, const double* n, Wedge& w)
{
  nu_face* F = across(te);
  nu__ff_part part;
  double nF[3];
  if (!F || !nu__te_unit_tangent(te, p->t, w.axis) || !nu__ff_eval(F, nu__uv_across(te, p), part, nF)) return false;
  nu_V_AxB(n, w.axis, w.start);
  nu_V_AxB(w.axis, nF, w.end);
  nu_V_copy(n, w.away, 3);
  return true;
}

// The angle of v about the axis X, measured from e1 towards e2 = X x e1,
// in [0, 2 pi).
double angleAbout(const double* e1, const double* e2, const double* v)
{
  const double a = std::atan2(nu_v_dot(v, e2, 3), nu_v_dot(v, e1, 3));
  return a < 0 ? a + 2 * M_PI : a;
}

// The wedge as the arc [from, from + span], counterclockwise about X from
// e1 towards e2 = X x e1.
void arcAbout(const double* X, const double* e1, const double* e2, const Wedge& w, double* from, double* span)
{
  const double s = angleAbout(e1, e2, w.start), e = angleAbout(e1, e2, w.end);
  double Xs[3];
  nu_V_AxB(X, w.start, Xs);
  const bool ccw = nu_v_dot(Xs, w.away, 3) < 0;  // a turn about X away from the normal
  double d = ccw ? e - s : s - e;
  if (d < 0) d += 2 * M_PI;
  *from = ccw ? s : e;
  *span = d;
}

// Whether the two solids only touch along the edge: their wedges about
// it have no common inside. Both wedges must have an inside of their own.
bool onlyTouch(const Wedge& a, const Wedge& b)
{
  const double tol = NU_tol_ortho;
  double e2[3];
  nu_V_AxB(a.axis, a.start, e2);
  double fa = 0, sa = 0, fb = 0, sb = 0;
  arcAbout(a.axis, a.start, e2, a, &fa, &sa);
  arcAbout(a.axis, a.start, e2, b, &fb, &sb);
  if (sa <= tol || sb <= tol) return false;
  double gap = fb - fa;
  while (gap < 0) gap += 2 * M_PI;
  while (gap >= 2 * M_PI) gap -= 2 * M_PI;
  return gap >= sa - tol && gap + sb <= 2 * M_PI + tol;
}

// -- two-sided decisions at one place of both shells' boundaries.
struct Place {
  nu__tef_ff_call& c;
  Way A;  // shell A
  Way B;  // shell B
  int edgeShell;  // the shell whose point lies inside an edge at the other's vertex; -1 otherwise

  // The ids of the records: with an edge inside at a vertex of the other
  // shell, each shell keeps its own (the vertex points taking the edge
  // point's when they have none); otherwise one id found around A's
  // vertex or new, stored in all four points.
  void ids(bool own, int* a, int* b) const
  {
    if (own && edgeShell >= 0) {
      const Way& e = edgeShell == 0 ? A : B;
      const Way& v = edgeShell == 0 ? B : A;
      const int ve = nu__point_vid(e.pin, c.counter);
      if (v.pin->vid == 0) v.pin->vid = ve;
      const int vv = v.pin->vid;
      if (v.pout->vid == 0) v.pout->vid = vv;
      *a = edgeShell == 0 ? ve : vv;
      *b = edgeShell == 0 ? vv : ve;
      return;
    }
    int id = nu_find_V_id(A.in, A.pin, A.out, A.pout, c.data[0]);
    if (id == 0) id = nu__new_vid(c.counter);
    A.pin->vid = A.pout->vid = B.pin->vid = B.pout->vid = id;
    *a = *b = id;
  }

  bool evaluate(nu__ff_part& pa, double* nA, nu__ff_part& pb, double* nB) const
  {
    return nu__ff_eval(A.face(), A.uv(), pa, nA) && nu__ff_eval(B.face(), B.uv(), pb, nB);
  }

  // A record of both boundary tedges: kind 2 joins A's incoming with B's
  // outgoing tedge, kind -2 A's outgoing with B's incoming.
  bool put(int kind, const double* dir, int ptype, int onA, int onB, bool ownIds, nu__ff_part pa, nu__ff_part pb,
           int* status) const
  {
    pa.te = kind > 0 ? A.in : A.out;
    pa.t = kind > 0 ? A.pin->t : A.pout->t;
    pb.te = kind > 0 ? B.out : B.in;
    pb.t = kind > 0 ? B.pout->t : B.pin->t;
    pa.on = onA;
    pb.on = onB;
    ids(ownIds, &pa.vid, &pb.vid);
    return nu__ff_put(A.pin->P, dir, kind, ptype, pa, pb, c.head, status);
  }

  // Whether the faces meet along an edge both shells share while the
  // solids only touch there: an end both tests place along that edge is
  // then no end of any face/face segment (each face stays outside the
  // other shell).
  bool touchingAlongSharedEdge(const double* nA, const double* nB) const
  {
    nu_tedge *ta = nullptr, *tb = nullptr;
    nu_tefxdp *pa = nullptr, *pb = nullptr;
    Wedge wa, wb;
    return A.along(&ta, &pa) && B.along(&tb, &pb) && wedgeAt(ta, pa, nA, wa) && wedgeAt(tb, pb, nB, wb) &&
           onlyTouch(wa, wb);
  }

  void transversal(int* status) const
  {
    nu__ff_part pa, pb;
    double nA[3], nB[3], d[3];
    if (!evaluate(pa, nA, pb, nB) || nu_set_dir_ffx(nB, nA, d) != 0) return;
    nu_ffx_end Epa{}, Ema{}, Epb{}, Emb{};
    if (nu_e_wrt_f(0, A.in, A.pin, A.out, A.pout, nA, nB, &Epa, &Ema, status) != 0 || *status) return;
    if (nu_e_wrt_f(1, B.in, B.pin, B.out, B.pout, nB, nA, &Epb, &Emb, status) != 0 || *status) return;
    if (((Epa.on_code && Emb.on_code) || (Ema.on_code && Epb.on_code)) && touchingAlongSharedEdge(nA, nB)) {
      if (Epa.on_code && Emb.on_code) Epa = Emb = {};
      if (Ema.on_code && Epb.on_code) Ema = Epb = {};
    }
    if (Epa.sign && Emb.sign && !put(2, d, 0, Epa.on_code, Emb.on_code, true, pa, pb, status)) return;
    if (Ema.sign && Epb.sign) put(-2, d, 0, Ema.on_code, Epb.on_code, true, pa, pb, status);
  }

  void tangent(int* status) const
  {
    nu_face* fA = A.face();
    nu_face* fB = B.face();
    const int c0 = nu__hit_tan(A.in, A.pin->fxl);
    nu__ff_part pa, pb;
    double nA[3], nB[3];
    if (!evaluate(pa, nA, pb, nB)) return;
    nu__ff_contact k;
    if (!nu__ff_contact_dirs(fA, A.uv(), nA, fB, B.uv(), k, status)) return;
    const double* D1 = k.D1;
    const double* D2 = k.D2;
    const int n = k.n;
    nu_snode* SA = k.SA;
    nu_snode* SB = k.SB;
    if (n == 1) {
      int sa = 0, sb = 0, ta = 0, tb = 0;
      nu_side_srfA_srfB_tan(D1, c0, fA->flipnorm, A.uv(), fA->srf, fB->flipnorm, B.uv(), fB->srf, &sa, &sb, status);
      if (*status || std::abs(sa) != 2 || std::abs(sb) != 2) return;
      nu_ffx_end Epa{}, Ema{}, Epb{}, Emb{};
      nu_e_wrt_f_tan1(0, A.in, A.pin, A.out, A.pout, D1, sa, sb, nA, nB, SA, SB, &Epa, &Ema, status);
      if (*status) return;
      nu_side_srfA_srfB_tan(D2, c0, fB->flipnorm, B.uv(), fB->srf, fA->flipnorm, A.uv(), fA->srf, &ta, &tb, status);
      if (*status || std::abs(ta) != 2 || std::abs(tb) != 2) return;
      nu_e_wrt_f_tan1(1, B.in, B.pin, B.out, B.pout, D2, ta, tb, nB, nA, SB, SA, &Epb, &Emb, status);
      if (*status) return;
      const int s2 = Epa.sign && (Emb.sign || Epa.on_code) ? Epa.sign : Emb.sign && Emb.on_code ? -Emb.sign : 0;
      const int sm2 = Ema.sign && (Epb.sign || Ema.on_code) ? Ema.sign : Epb.sign && Epb.on_code ? -Epb.sign : 0;
      if (!s2 && !sm2) return;
      double d[3];
      nu_V_aA((sm2 ? sm2 : s2) < 0 ? -1 : 1, D1, d, 3);
      if (s2 && !put(2, d, c0, Epa.on_code, Emb.on_code, false, pa, pb, status)) return;
      if (sm2) put(-2, d, c0, Ema.on_code, Epb.on_code, false, pa, pb, status);
      return;
    }
    if (n != 2) return;
    nu_ffx_end RA1[2] = {}, RA2[2] = {}, RB1[2] = {}, RB2[2] = {};
    nu_e_wrt_f_tan2(0, A.in, A.pin, A.out, A.pout, D1, D2, nA, nB, SA, SB, RA1, RA2, status);
    if (*status) return;
    nu_e_wrt_f_tan2(1, B.in, B.pin, B.out, B.pout, D2, D1, nB, nA, SB, SA, RB1, RB2, status);
    if (*status) return;
    for (int kind : {2, -2}) {
      const nu_ffx_end* RA = kind > 0 ? RA1 : RA2;
      const nu_ffx_end* RB = kind > 0 ? RB2 : RB1;
      const double* D = kind > 0 ? D1 : D2;
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
          if (!RA[a].sign || RB[b].sign != -RA[a].sign) continue;
          double d[3];
          nu_V_aA(RA[a].sign, D, d, 3);
          if (!put(kind, d, c0, RA[a].on_code, RB[b].on_code, false, pa, pb, status)) return;
        }
    }
  }

  // Whether a piece of one shell running along the overlap stays on the
  // other's face: for the incoming piece of A (incoming) or its outgoing
  // one; *k 1 when it runs along the other shell's boundary tedge too.
  bool sector(bool incoming, const double* nA, int* k, int* status) const
  {
    const Way& X = A;
    nu_tedge* te = incoming ? X.in : X.out;
    nu_tefxdp* p = incoming ? X.pin : X.pout;
    const int cls = incoming ? classIn(X.in, X.pin) : classOut(X.out, X.pout);
    *k = 0;
    if (cls == 4) {
      nu_tedge* Bte = incoming ? B.out : B.in;
      nu_tefxdp* Bp = incoming ? B.pout : B.pin;
      const int cB = incoming ? classOut(B.out, B.pout) : classIn(B.in, B.pin);
      const bool same = incoming ? B.in == B.out : A.in == A.out;
      if (cB != 4 || !(same || (Bte == boundaryTedge(p->fxl) && te == boundaryTedge(Bp->fxl)))) return false;
      *k = 1;
      return true;
    }
    int on0 = 0, on1 = 0, st = 0;
    const int r = nu_eA_betw_eB0_eB1(incoming ? 1 : 0, nA, reversed(te), p->t, nu_edge_of_te(te), reversed(B.in),
                                     B.pin->t, nu_edge_of_te(B.in), reversed(B.out), B.pout->t,
                                     nu_edge_of_te(B.out), &on0, &on1, &st);
    if (r < 0) *status = st;
    return r == 1;
  }

  void overlap(int* status) const
  {
    if (nu__hit_tan(A.in, A.pin->fxl) != 2) return;
    nu_face* fA = A.face();
    nu_face* fB = B.face();
    nu__ff_part pa, pb;
    double nA[3], nB[3];
    if (!evaluate(pa, nA, pb, nB)) return;
    for (int kind : {2, -2}) {
      int k = 0;
      const bool holds = sector(kind > 0, nA, &k, status);
      if (*status) return;
      if (!holds) continue;
      nu_tedge* te = kind > 0 ? A.in : A.out;
      nu_tefxdp* p = kind > 0 ? A.pin : A.pout;
      double U[3];
      if (!nu__te_unit_tangent(te, p->t, U)) return;
      bool ok = nu_f_betw_fe_ft_ovl(0, U, nB, fB, fA, across(te), B.uv(), A.uv(), nu__uv_across(te, p), status);
      if (*status) return;
      if (ok && k == 1) {
        nu_tedge* bt = kind > 0 ? B.out : B.in;
        nu_tefxdp* bp = kind > 0 ? B.pout : B.pin;
        double V[3];
        if (!nu__te_unit_tangent(bt, bp->t, V)) return;
        ok = nu_f_betw_fe_ft_ovl(1, V, nA, fA, fB, across(bt), A.uv(), B.uv(), nu__uv_across(bt, bp), status);
        if (*status) return;
      }
      if (ok && !put(kind, U, 2, 1, k, false, pa, pb, status)) return;
    }
  }

  void decide(int code, int* status) const
  {
    if (code == 0) transversal(status);
    else if (code == 1 || code == -1) tangent(status);
    else overlap(status);
  }
};

}  // namespace

void nu__tef_ff_edge_edge(nu__tef_ff_call& c, nu_tedge* TA, nu_tefxdp* pA, nu_tedge* TB, nu_tefxdp* pB, int* status)
{
  midpoint(pA, pB);
  nu_V_copy(pA->P, pB->P, 3);
  for (const nu__tef_side& i : nu__tef_sides(TA, pA, c.both))
    for (const nu__tef_side& j : nu__tef_sides(TB, pB, c.both)) {
      if (!nu__hit_first(pA, nu_face_of_te(j.te), j.uv) || !nu__hit_first(pB, nu_face_of_te(i.te), i.uv)) return;
      const int code = nu__hit_tan(i.te, pA->fxl);
      if (code != nu__hit_tan(j.te, pB->fxl)) return;
      const Place place{c, {i.te, pA, i.te, pA}, {j.te, pB, j.te, pB}, -1};
      place.decide(code, status);
      if (*status) return;
    }
}

void nu__tef_ff_edge_vertex(nu__tef_ff_call& c, int s, nu_tedge* T, nu_tefxdp* p, int* status)
{
  bool moved = false;
  for (nu_tefxd* h : nu_ring::members(p->fxl)) {
    p->fxl = h;
    nu_tedge* E = boundaryTedge(h);
    if (!E) return;
    const int flip = h->face->flipnorm != 0;
    nu_tedge* in = E;
    nu_tedge* out = flip ? E->prev : E->next;
    if (!nu_at_true_end(h->bt, E)) {
      out = E;
      in = flip ? E->next : E->prev;
    }
    nu_tefxdh* other = c.data[1 - s];
    nu_tefxdp* qin = nu_tefxdp_find_end(0, in, other);
    nu_tefxdp* qout = nu_tefxdp_find_end(1, out, other);
    if (!qin || !qout) return;
    for (const nu__tef_side& i : nu__tef_sides(T, p, c.both)) {
      nu_face* f = nu_face_of_te(i.te);
      if (!nu__hit_first(qin, f, i.uv) || !nu__hit_first(qout, f, i.uv)) return;
      if (!moved) midpoint(p, qin);
      moved = true;
      nu_V_copy(p->P, qin->P, 3);
      nu_V_copy(p->P, qout->P, 3);
      const Way edge{i.te, p, i.te, p}, vertex{in, qin, out, qout};
      const Place place{c, s == 0 ? edge : vertex, s == 0 ? vertex : edge, s};
      place.decide(nu__hit_tan(i.te, h), status);
      if (*status) return;
    }
  }
}

void nu__tef_ff_vertex_vertex(nu__tef_ff_call& c, nu_tedge* TA, nu_tefxdp* pA, int* status)
{
  nu_tedge* in = nullptr;
  for (const nu__tef_side& k : nu__tef_sides(TA, pA, c.both))
    if (nu_at_true_end(pA->t, k.te)) {
      in = k.te;
      break;
    }
  if (!in) return;
  nu_tedge* out = nu_te_next_true(in);
  nu_tefxdp* pout = out ? nu_tefxdp_find_end(1, out, c.data[0]) : nullptr;
  if (!pout) return;
  nu_face* fA = nu_face_of_te(in);
  const double* uvA = nu__uv_own(in, pA);
  bool moved = false;
  for (nu_tefxd* h : nu_ring::members(pA->fxl)) {
    pA->fxl = h;
    nu_tedge* E = boundaryTedge(h);
    if (!E) return;
    nu_tedge* Bin = E;
    nu_tedge* Bout = nullptr;
    if (nu_at_true_end(h->bt, E)) {
      Bout = nu_te_next_true(Bin);
    } else {
      Bout = E;
      Bin = nu_te_prev_true(Bout);
    }
    nu_tefxdp* w = Bin ? nu_tefxdp_find_end(0, Bin, c.data[1]) : nullptr;
    nu_tefxdp* w2 = Bout ? nu_tefxdp_find_end(1, Bout, c.data[1]) : nullptr;
    if (!w || !w2) return;
    if (!nu__hit_first(w, fA, uvA) || !nu__hit_first(w2, fA, uvA) ||
        !nu__hit_first(pout, h->face, nu__uv_own(Bin, w)))
      return;
    if (!moved) midpoint(pA, w);
    moved = true;
    nu_V_copy(pA->P, w->P, 3);
    nu_V_copy(pA->P, w2->P, 3);
    const Place place{c, {in, pA, out, pout}, {Bin, w, Bout, w2}, -1};
    place.decide(nu__hit_tan(in, h), status);
    if (*status) return;
  }
}
