// Combining the new segments of a face at their vertices: single ends are
// attached to the old boundary, several ends at one vertex are ordered
// clockwise around it and paired.

#include "nurbs/brep/segment_combining.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_between_edges.h"
#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// ---- reports ------------------------------------------------------------------

// Reports through the error hook; only the first report of a call sets the
// caller's status.
void report(int routine, int step, int* status)
{
  int scratch = 0;
  nu_error(routine, step, 904, 2, *status ? &scratch : status);
  if (!*status) *status = routine;
}

// A failure of an inner step: the inner report, then the outer one.
bool fail2(int routine, int step, int outer, int outerStep, int* status)
{
  report(routine, step, status);
  report(outer, outerStep, status);
  return false;
}

// ---- ends and joins -------------------------------------------------------------

struct Face {
  nu_ftes* rec;
  nu_face* face;
  int flip;
};

// Segment ends left without a boundary pair: tolerated or an error.
struct Dangling {
  bool tolerated;
  int count;
};

// One segment end at a vertex.
struct Node {
  int end;  // 0 the segment starts at the vertex, 1 it ends there
  nu_tesegl* seg;
};

// The pcurve of the node's tedge with its parameter at the vertex.
bool pcurveAt(const Node& n, nu_ob** pc, double* t)
{
  nu_tedl* r = n.end ? n.seg->last : n.seg->first;
  if (!r || !r->tedge || !r->tedge->pedge) return false;
  double d[2] = {0, 0};
  if (nu_domain(r->tedge->pedge, d) < 0) return false;
  *pc = r->tedge->pedge;
  *t = n.end ? d[1] : d[0];
  return true;
}

void unlinkSegment(nu_ftes* F, nu_tesegl* s)
{
  if (s->prev) s->prev->next = s->next;
  if (s->next) s->next->prev = s->prev;
  if (F->segs == s) F->segs = s->next;
  s->next = s->prev = nullptr;
}

// X's last record is linked to Y's first (records and tedges) and the
// boundary tedges at that junction are cleared. X == Y closes the chain
// (the closing link is stored); otherwise keep's record survives and the
// other is freed. Returns the record freed, or null.
nu_tesegl* join(nu_ftes* F, nu_tesegl* X, nu_tesegl* Y, nu_tesegl* keep)
{
  nu_tedl* xl = X->last;
  nu_tedl* yf = Y->first;
  xl->next = yf, yf->prev = xl;
  if (xl->tedge && yf->tedge) xl->tedge->next = yf->tedge, yf->tedge->prev = xl->tedge;
  xl->te_end = nullptr;
  yf->te_start = nullptr;
  if (X == Y) return nullptr;
  nu_tesegl* gone = X == keep ? Y : X;
  if (X == keep) X->last = Y->last;
  else Y->first = X->first;
  unlinkSegment(F, gone);
  gone->first = gone->last = nullptr;
  void* block = gone;
  nu_dal_mem(&block, sizeof(nu_tesegl));
  return gone;
}

// ---- boundary pairs -----------------------------------------------------------

struct Pair {
  nu_tedge* B = nullptr;  // the boundary tedge before the vertex
  nu_tedge* A = nullptr;  // the one after it
};

// The boundary pair around the vertex at T's parameter t: (T, next) at T's
// true end, else (prev, T), exchanged on a face with flipnorm set. Next and
// prev follow the face's true orientation (the ring reversed under
// flipnorm), so that B always ends and A always starts at the vertex along
// the ring; trueWalk also passes over tedges without a 3-D edge.
Pair pairAround(nu_tedge* T, double t, int flip, bool trueWalk)
{
  if (!T) return {};
  nu_tedge* next = trueWalk ? nu_te_next_true(T) : (flip ? T->prev : T->next);
  nu_tedge* prev = trueWalk ? nu_te_prev_true(T) : (flip ? T->next : T->prev);
  const bool atEnd = nu_at_true_end(t, T) != 0;
  Pair p = atEnd ? Pair{T, next} : Pair{prev, T};
  if (flip) std::swap(p.B, p.A);
  return p;
}

bool pcurvePoint(nu_tedge* te, int end, double* uv)
{
  if (!te || !te->pedge) return false;
  double d[2] = {0, 0};
  if (nu_domain(te->pedge, d) < 0) return false;
  double P[3] = {0, 0, 0};
  if (nu_eval1_0(end ? d[1] : d[0], te->pedge, P) < 0) return false;
  uv[0] = P[0], uv[1] = P[1];
  return true;
}

// ---- gathering ------------------------------------------------------------------

struct Gathered {
  int d = 0;
  Pair pair;
  bool singular = false;
  int seam = 0;  // 1 u seam, 2 v seam, 3 both
};

bool gather(const Face& F, nu_tesegl* S, int v, Gathered* g, int* status)
{
  if (!S || !S->first || !S->last) return fail2(7745, 1, 7732, 2, status);
  nu_tedge *T = nullptr, *U = nullptr;
  double tT = 0, tU = 0;
  for (nu_tesegl* R = S; R; R = R->next) {
    if (!R->first || !R->last) return fail2(7745, 2, 7732, 2, status);
    if (R->first->vid_start == v) {
      ++g->d;
      if (!T && R->first->te_start) T = R->first->te_start, tT = R->first->t_start;
    }
    if (R->last->vid_end == v) {
      ++g->d;
      if (!U && R->last->te_end) U = R->last->te_end, tU = R->last->t_end;
    }
  }
  g->pair = T ? pairAround(T, tT, F.flip, false) : pairAround(U, tU, F.flip, false);
  for (nu_tedge* te : {g->pair.B, g->pair.A})
    if (te && !nu_edge_of_te(te) && te->pedge) g->singular = true;
  const nu_surface* srf = F.face->srf;
  double uv[2];
  if (srf && (srf->formu > 0 || srf->formv > 0) && pcurvePoint(g->pair.B, 1, uv)) {
    const nu_srf_box dom = nu_srf_domain(srf);
    if (srf->formu > 0 && (std::fabs(uv[0] - dom.u0) < NU_tol_knot || std::fabs(uv[0] - dom.u1) < NU_tol_knot))
      g->seam |= 1;
    if (srf->formv > 0 && (std::fabs(uv[1] - dom.v0) < NU_tol_knot || std::fabs(uv[1] - dom.v1) < NU_tol_knot))
      g->seam |= 2;
  }
  return true;
}

// ---- ordering -------------------------------------------------------------------

// Where A lies against the pair (P, Q) of end nodes: 1 between, 0 not, -1
// failure; onP, onQ as the predicate answers.
int between(nu_ob* A, double tA, int ea, const Node& P, const Node& Q, int* onP, int* onQ)
{
  nu_ob *pP = nullptr, *pQ = nullptr;
  double tP = 0, tQ = 0;
  if (!A || !pcurveAt(P, &pP, &tP) || !pcurveAt(Q, &pQ, &tQ)) return -1;
  int st = 0;
  *onP = *onQ = 0;
  return nu_eA_betw_eB0_eB1(ea, nullptr, 0, tA, A, P.end ? 0 : 1, tP, pP, Q.end, tQ, pQ, onP, onQ, &st);
}

// Puts the nodes in clockwise order around the vertex, in place.
bool orderNodes(std::vector<Node>& nodes, int* status)
{
  if (nodes.size() < 3) return true;
  std::vector<Node> ord(nodes.begin(), nodes.begin() + 2);
  for (size_t k = 2; k < nodes.size(); ++k) {
    const Node N = nodes[k];
    nu_ob* pc = nullptr;
    double t = 0;
    if (!pcurveAt(N, &pc, &t)) return fail2(7740, 1, 7737, 1, status);
    bool placed = false;
    for (size_t i = 0; i + 1 < ord.size() && !placed; ++i) {
      int onP = 0, onQ = 0;
      const int r = between(pc, t, N.end, ord[i], ord[i + 1], &onP, &onQ);
      if (r < 0) return fail2(7740, 1, 7737, 1, status);
      if (r == 0) continue;
      placed = true;
      if (onP && onQ) {
        // Both bounding directions coincide with N's: an arriving P goes
        // after its successor, and N stays after the ordered part.
        if (ord[i].end) std::swap(ord[i], ord[i + 1]);
        ord.push_back(N);
      } else if (onP) {
        ord.insert(ord.begin() + static_cast<long>(N.end ? i + 1 : i), N);
      } else if (onQ) {
        ord.insert(ord.begin() + static_cast<long>(N.end ? i + 2 : i + 1), N);
      } else {
        ord.insert(ord.begin() + static_cast<long>(i + 1), N);
      }
    }
    if (!placed) ord.push_back(N);
  }
  nodes = ord;
  return true;
}

// The index the pairing starts at, given the boundary tedge B arriving at
// the vertex (null at an inner vertex); -1 with the report on failure.
long firstNode(const std::vector<Node>& ring, nu_tedge* B, int* status)
{
  const long n = static_cast<long>(ring.size());
  if (!B) return (n > 1 && !ring[0].end) ? 1 : 0;
  for (long i = 0; i < n; ++i) {
    const Node& N = ring[static_cast<size_t>(i)];
    if (!N.end && N.seg->first->on_start) return (i + 1) % n;
    if (N.end && N.seg->last->on_end) return i;
  }
  double d[2] = {0, 0};
  if (!B->pedge || nu_domain(B->pedge, d) < 0) {
    fail2(7741, 1, 7737, 2, status);
    return -1;
  }
  for (long i = 0; i < n; ++i) {
    const long j = (i + 1) % n;
    const Node& P = ring[static_cast<size_t>(i)];
    const Node& Q = ring[static_cast<size_t>(j)];
    int onP = 0, onQ = 0;
    const int r = between(B->pedge, d[1], 1, P, Q, &onP, &onQ);
    if (r < 0) {
      fail2(7741, 1, 7737, 2, status);
      return -1;
    }
    if (r == 0) continue;
    if (onP && onQ) return P.end ? (i + n - 1) % n : i;
    if (onP || onQ) {
      const Node& C = onP ? P : Q;
      if (C.end) return onP ? i : j;
      fail2(7741, 2, 7737, 2, status);
      return -1;
    }
    return j;
  }
  fail2(7741, 3, 7737, 2, status);
  return -1;
}

// Attaches the first (leaving) and last (arriving) nodes to B and A and
// joins the others two by two, an arriving end to the leaving one after it.
bool pairNodes(nu_ftes* F, std::vector<Node> ring, long first, const Pair& pr, nu_tesegl* keep, int* status)
{
  std::vector<Node> nodes;
  for (size_t k = 0; k < ring.size(); ++k) nodes.push_back(ring[(static_cast<size_t>(first) + k) % ring.size()]);
  size_t lo = 0, hi = nodes.size();
  if (lo < hi && !nodes[lo].end) nodes[lo++].seg->first->te_start = pr.B;
  if (lo < hi && nodes[hi - 1].end) nodes[--hi].seg->last->te_end = pr.A;
  if ((hi - lo) % 2) {
    report(7738, 1, status);
    return false;
  }
  for (size_t k = lo; k < hi; k += 2) {
    if (!nodes[k].end || nodes[k + 1].end) {
      report(7738, 1, status);
      return false;
    }
    nu_tesegl* X = nodes[k].seg;
    nu_tesegl* Y = nodes[k + 1].seg;
    nu_tesegl* gone = join(F, X, Y, keep);
    nu_tesegl* kept = gone == X ? Y : X;
    if (gone)
      for (size_t m = k + 2; m < hi; ++m)
        if (nodes[m].seg == gone) nodes[m].seg = kept;
  }
  return true;
}

// Orders and pairs one group of nodes; routine with the ordering and
// pairing steps on failure.
bool orderAndPair(nu_ftes* F, std::vector<Node>& nodes, const Pair& pr, nu_tesegl* keep, int routine, int ordStep,
                  int pairStep, int* status)
{
  if (!orderNodes(nodes, status)) {
    report(routine, ordStep, status);
    return false;
  }
  const long first = firstNode(nodes, pr.B, status);
  if (first < 0) {
    report(routine, ordStep, status);
    return false;
  }
  if (!pairNodes(F, nodes, first, pr, keep, status)) {
    report(routine, pairStep, status);
    return false;
  }
  return true;
}

// The end nodes at v of the segments from S on, a segment's start first.
std::vector<Node> nodesAt(nu_tesegl* S, int v)
{
  std::vector<Node> nodes;
  for (nu_tesegl* R = S; R; R = R->next) {
    if (R->first->vid_start == v) nodes.push_back({0, R});
    if (R->last->vid_end == v) nodes.push_back({1, R});
  }
  return nodes;
}

// ---- strategies -----------------------------------------------------------------

bool generalStrategy(nu_ftes* F, nu_tesegl* S, int v, const Gathered& g, int* status)
{
  if (g.d == 2 && !g.pair.B) {
    if (S->first->vid_start == S->last->vid_end) {
      join(F, S, S, S);
      return true;
    }
    const bool startsHere = S->first->vid_start == v;
    for (nu_tesegl* R = S->next; R; R = R->next) {
      if (startsHere && R->last->vid_end == v) {
        join(F, R, S, S);
        return true;
      }
      if (!startsHere && R->first->vid_start == v) {
        join(F, S, R, S);
        return true;
      }
    }
    return fail2(7734, 4, 7732, 6, status);
  }
  std::vector<Node> nodes = nodesAt(S, v);
  if (static_cast<int>(nodes.size()) != g.d) return fail2(7734, 1, 7732, 6, status);
  if (!orderAndPair(F, nodes, g.pair, S, 7734, 2, 3, status)) {
    report(7732, 6, status);
    return false;
  }
  return true;
}

// The (u, v) where the node's pcurve meets the vertex.
bool nodePoint(const Node& n, double* uv)
{
  nu_tedl* r = n.end ? n.seg->last : n.seg->first;
  return r && pcurvePoint(r->tedge, n.end, uv);
}

bool seamStrategy(const Face& F, nu_tesegl* S, int v, const Gathered& g, int* status)
{
  const nu_srf_box dom = nu_srf_domain(F.face->srf);
  // Sides as (coordinate, knot, low side); a combination tests one side in
  // u, one in v, or both.
  struct Side {
    int c;
    double knot;
    bool low;
  };
  std::vector<std::vector<Side>> combos;
  const Side u0{0, dom.u0, true}, u1{0, dom.u1, false}, v0{1, dom.v0, true}, v1{1, dom.v1, false};
  if (g.seam == 1) combos = {{u0}, {u1}};
  else if (g.seam == 2) combos = {{v0}, {v1}};
  else combos = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
  const std::vector<Node> all = nodesAt(S, v);
  for (const auto& combo : combos) {
    std::vector<Node> group;
    for (const Node& n : all) {
      double uv[2];
      if (!nodePoint(n, uv)) continue;
      bool in = true;
      for (const Side& s : combo)
        in = in && (s.low ? uv[s.c] - s.knot : s.knot - uv[s.c]) < NU_tol_knot;
      if (in) group.push_back(n);
    }
    if (group.empty()) continue;
    Pair fromStart, fromEnd;
    for (const Node& n : group) {
      nu_tedl* r = n.end ? n.seg->last : n.seg->first;
      Pair& p = n.end ? fromEnd : fromStart;
      nu_tedge* T = n.end ? r->te_end : r->te_start;
      if (!p.B && !p.A && T) p = pairAround(T, n.end ? r->t_end : r->t_start, F.flip, true);
    }
    Pair pr{fromStart.B ? fromStart.B : fromEnd.B, fromEnd.A ? fromEnd.A : fromStart.A};
    if (!orderAndPair(F.rec, group, pr, S, 7735, 2, 3, status)) {
      report(7732, 5, status);
      return false;
    }
  }
  return true;
}

// ---- singular strategy ----------------------------------------------------------

// The boundary pair named by one end's own record; false with the routine
// 7793 step when it cannot be formed.
bool ownPair(const Face& F, nu_tesegl* R, int end, Pair* p, int* step)
{
  nu_tedl* r = end ? R->last : R->first;
  if (!r) return *step = 1, false;
  nu_tedge* T = end ? r->te_end : r->te_start;
  if (!T) return *step = 2, false;
  *p = pairAround(T, end ? r->t_end : r->t_start, F.flip, false);
  return true;
}

bool atVertex(nu_tesegl* R, int end, int v)
{
  nu_tedl* r = end ? R->last : R->first;
  return r && (end ? r->vid_end : r->vid_start) == v;
}

bool singularStrategy(const Face& F, nu_tesegl* S, int v, int* status)
{
  std::vector<std::array<double, 2>> visited;
  auto failPair = [&](int step) {
    report(7792, step, status);
    return fail2(7733, 1, 7732, 3, status);
  };
  for (nu_tesegl* C = S; C; C = C->next) {
    for (int end = 0; end < 2; ++end) {
      if (!C->first || !C->last) return failPair(2);
      if (!atVertex(C, end, v)) continue;
      Pair pr;
      int step = 0;
      if (!ownPair(F, C, end, &pr, &step)) return failPair(3);
      double pos[2] = {0, 0};
      pcurvePoint(pr.B, 1, pos);
      // The group: the ends at v whose pair has the same first tedge, from
      // this end on.
      std::vector<Node> group;
      for (nu_tesegl* R = C; R; R = R->next)
        for (int e = (R == C ? end : 0); e < 2; ++e) {
          if (!R->first || !R->last) return failPair(2);
          if (!atVertex(R, e, v)) continue;
          Pair q;
          if (!ownPair(F, R, e, &q, &step)) {
            report(7793, step, status);
            return failPair(4);
          }
          if (q.B == pr.B) group.push_back({e, R});
        }
      bool seen = false;
      for (const auto& p : visited) seen = seen || std::fabs(p[0] - pos[0]) + std::fabs(p[1] - pos[1]) < NU_tol_knot;
      if (group.empty() || seen) continue;
      if (group.size() == 1) {
        nu_tedl* r = end ? C->last : C->first;
        if (!r) return fail2(7733, 2, 7732, 3, status);
        if (!(end ? pr.A : pr.B)) return fail2(7733, 3, 7732, 3, status);
        if (end) r->te_end = pr.A;
        else r->te_start = pr.B;
        continue;
      }
      visited.push_back({pos[0], pos[1]});
      if (!orderAndPair(F.rec, group, pr, C, 7790, 3, 4, status)) return fail2(7733, 4, 7732, 3, status);
    }
  }
  return true;
}

// ---- one face -------------------------------------------------------------------

bool examine(const Face& F, nu_tesegl* S, int v, std::vector<int>& done, Dangling* dangling, int* status)
{
  for (int d : done)
    if (d == v) return true;
  Gathered g;
  if (!gather(F, S, v, &g, status)) return false;
  if (g.d > 1) done.push_back(v);
  if (g.d == 1) {
    const bool isStart = S->first->vid_start == v;
    nu_tedge* te = isStart ? g.pair.B : g.pair.A;
    if (!te) {
      if (dangling->tolerated) return ++dangling->count, true;
      report(7732, 4, status);
      return false;
    }
    if (isStart) S->first->te_start = te;
    else S->last->te_end = te;
    return true;
  }
  if (g.d < 2) return true;
  if (g.singular) return singularStrategy(F, S, v, status);
  if (g.seam) return seamStrategy(F, S, v, g, status);
  return generalStrategy(F.rec, S, v, g, status);
}

bool combineFace(nu_ftes* rec, Dangling* dangling, int* status)
{
  const Face F{rec, rec->face, rec->face ? rec->face->flipnorm : 0};
  std::vector<int> done;
  for (nu_tesegl* S = rec->segs; S; S = S->next) {
    // A join that brings in a new first (last) record brings a new start
    // (end) vertex to look at; each round merges a segment in.
    bool atStart = true, atEnd = true;
    for (int round = 0; (atStart || atEnd) && round < 1000; ++round) {
      if (!S->first || !S->last) {
        report(7732, 1, status);
        return false;
      }
      nu_tedl *f0 = S->first, *l0 = S->last;
      if (atStart && !examine(F, S, f0->vid_start, done, dangling, status)) return false;
      nu_tedl* l1 = S->last;
      if (atEnd && !examine(F, S, l1->vid_end, done, dangling, status)) return false;
      atStart = S->first != f0;
      atEnd = S->last != l1 || (!atEnd && S->last != l0);
    }
  }
  return true;
}

}  // namespace

int nu_te_segs_comb(nu_ftes** faces, int* count, int* status)
{
  Dangling dangling{count && *count > 0, 0};
  if (faces && *faces) {
    nu_ftes* r = *faces;
    do {
      if (!combineFace(r, &dangling, status)) break;
      r = r->next;
    } while (r && r != *faces);
  }
  if (count) *count = dangling.count;
  return 0;
}
