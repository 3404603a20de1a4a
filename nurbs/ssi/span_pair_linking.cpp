#include "nurbs/ssi/span_pair_linking.h"

#include "nurbs/core/predicates.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/point_comparisons.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/point_segments.h"
#include "nurbs/ssi/span_pair_placement.h"
#include "nurbs/ssi/split_common_normals.h"
#include "nurbs/ssi/surface_overlap.h"

#include <cmath>
#include <initializer_list>

namespace {

// A common-normal point deeper inside the pair than this forces a split.
constexpr double kInteriorScore = 0.001;

// Everything one call works on.
struct Link {
  int depth, limit;
  nu_Hspsp* H;
  nu_xss_spwork* recA;
  nu_xss_spwork* recB;
  nu_xssd** ring;
  double eps;
  nu_spAspB* pair;
  nu_xss_ptseg** segs;
  int* status;
  nu_surface* patchA() const { return recA->patch; }
  nu_surface* patchB() const { return recB->patch; }
};

template <typename T>
T* nextIn(T* x, T* head)
{
  return x->next == head ? nullptr : x->next;
}

void takeOut(nu_xssd** ring, nu_xssd* x) { nu_xssd_extract(ring, x, x); }
void putIn(nu_xssd** ring, nu_xssd* x) { *ring = nu_xssd_insert(*ring, x); }

// Partners brought into the ring from the undistributed ring, so that a
// failed match can give back exactly those (a partner may already carry a
// span pair, so it cannot be told apart from the pair's own points).
struct Brought {
  nu_xssd* p[5];
  int n = 0;
  void add(nu_xssd* x) { p[n++] = x; }
  void addRing(nu_xssd* ring)
  {
    for (nu_xssd* x = ring; x && n < 5; x = nextIn(x, ring)) add(x);
  }
};

bool inRing(nu_xssd* ring, const nu_xssd* x)
{
  for (nu_xssd* y = ring; y; y = nextIn(y, ring))
    if (y == x) return true;
  return false;
}

// Moves the brought partners still in the ring back to the undistributed
// ring.
void giveBack(nu_xssd** ring, nu_xssd** undistributed, const Brought& b)
{
  for (int i = 0; i < b.n; ++i)
    if (inRing(*ring, b.p[i])) {
      takeOut(ring, b.p[i]);
      putIn(undistributed, b.p[i]);
    }
}

// Whether c overlaps both spans of the pair (3 or 4) or lies strictly
// inside both (4 only).
bool cnormInPair(const Link& k, nu_cnormd* c, bool strictly)
{
  const int q = nu_q_cnorm_nodes_overlap(c, k.patchA()->node0, k.patchB()->node0);
  return strictly ? q == 4 : q == 3 || q == 4;
}

// The first touching common-normal point of the pair that overlaps it
// (strictly inside both spans when asked).
nu_cnormd* firstTangent(const Link& k, bool strictly)
{
  for (nu_cnormd* c = k.pair->cnorm0; c; c = nextIn(c, k.pair->cnorm0))
    if (std::fabs(c->dist) < NU_tol_dist && cnormInPair(k, c, strictly)) return c;
  return nullptr;
}

// The first inactive point of the ring that lies in both spans.
nu_inactd* firstInactive(const Link& k)
{
  for (nu_inactd* p = k.pair->inact0; p; p = nextIn(p, k.pair->inact0))
    if (nu_q_inact_in_spsp(p, k.patchA(), k.patchB())) return p;
  return nullptr;
}

// L7: links the two points of the ring (head and its successor) start to
// end. checked asks for the chord cosine test.
int linkPair(const Link& k, bool checked)
{
  nu_xssd* h = *k.ring;
  nu_xssd* o = h->next;
  const int sh = nu_q_xssd_soe(h), so = nu_q_xssd_soe(o);
  if (sh * so != -1) return 0;
  nu_xssd* start = sh < 0 ? h : o;
  nu_xssd* end = sh < 0 ? o : h;
  bool link = nu_q_dist(h->V, o->V, 10 * NU_tol_dist, 3) &&
              h->dV[0] * o->dV[0] + h->dV[1] * o->dV[1] + h->dV[2] * o->dV[2] > 0.99999;
  if (!link) {
    const int r = nu_xssd_const_pc(k.H->srfA, k.H->srfB, h, o, nullptr, nullptr, k.status);
    if (*k.status) return 0;
    link = (r == -1 && sh > 0) || (r == 1 && sh < 0);
  }
  if (!link) {
    double c0 = 0, c1 = 0, c01 = 0;
    if (nu_xssd2_cos(start, end, &c0, &c1, &c01) != 0) return 0;
    link = !checked || (c0 > 0.25 && c1 > 0.25);
  }
  if (!link) return 0;
  return nu_new_seg(k.ring, start, end, k.segs);
}

// The partner of an inactive point: the pair must hold exactly one inactive
// point, and exactly one undistributed point with its identifier may have
// the sense opposite to x's.
nu_xssd* findInactivePartner(const Link& k, nu_xssd* x)
{
  nu_inactd* only = nullptr;
  for (nu_inactd* p = k.pair->inact0; p; p = nextIn(p, k.pair->inact0)) {
    if (!nu_q_inact_in_spsp(p, k.patchA(), k.patchB())) continue;
    if (only) return nullptr;
    only = p;
  }
  if (!only) return nullptr;
  const int want = -nu_q_xssd_soe(x);
  nu_xssd* found = nullptr;
  for (nu_xssd* d = k.H->xssd0; d; d = nextIn(d, k.H->xssd0)) {
    if (d->V_id != only->V_id || nu_q_xssd_soe(d) != want) continue;
    if (found) return nullptr;
    found = d;
  }
  return found;
}

// The mate of x among the undistributed points, accepted only when a
// common-normal point of the pair with the mate's identifier overlaps it.
nu_xssd* findTangentMate(const Link& k, nu_xssd* x)
{
  nu_xssd* mate = nu_find_xssd_mate(x, k.H->xssd0);
  if (!mate) return nullptr;
  for (nu_cnormd* c = k.pair->cnorm0; c; c = nextIn(c, k.pair->cnorm0))
    if (c->V_id == mate->V_id && cnormInPair(k, c, false)) return mate;
  return nullptr;
}

// The point segments of a matching: chords must be long enough and apart
// from each other (general mode).
bool chordsApart(nu_xssd* const* starts, nu_xssd* const* ends, const int* match, int n)
{
  double dir[4][3], len[4], mean = 0;
  for (int i = 0; i < n; ++i) {
    const nu_xssd* s = starts[i];
    const nu_xssd* e = ends[match[i]];
    double l2 = 0;
    for (int c = 0; c < 3; ++c) {
      dir[i][c] = e->V[c] - s->V[c];
      l2 += dir[i][c] * dir[i][c];
    }
    len[i] = std::sqrt(l2);
    if (len[i] < NU_tol_dist) return false;
    for (int c = 0; c < 3; ++c) dir[i][c] /= len[i];
    mean += len[i] / n;
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      double s = 0, t = 0, s2 = 0, t2 = 0;
      int parallel = 0, unique = 0;
      const double d2 = nu_d2_linlin(starts[i]->V, dir[i], len[i], starts[j]->V, dir[j], len[j], &s, &t, &s2, &t2,
                                     &parallel, &unique, 3);
      if (std::sqrt(d2) < 0.25 * mean) return false;
    }
  return true;
}

// One admissible start/end candidate and its cosines.
struct Candidate {
  bool ok = false;
  double c[3] = {0, 0, 0};
};

// Resolves the conflicts of one point over the candidates cand(0..n-1):
// of two still admissible ones, the one whose cosines all exceed the other's
// by the margin stays; otherwise both go.
template <typename Cell>
void dropConflicts(int n, Cell cell)
{
  const double margin = 1 - std::sqrt(0.9695382580213291);
  for (int l = 0; l < n; ++l)
    for (int m = l + 1; m < n; ++m) {
      Candidate& a = cell(l);
      Candidate& b = cell(m);
      if (!a.ok || !b.ok) continue;
      bool aWins = true, bWins = true;
      for (int c = 0; c < 3; ++c) {
        aWins = aWins && a.c[c] - b.c[c] > margin;
        bWins = bWins && b.c[c] - a.c[c] > margin;
      }
      if (aWins)
        b.ok = false;
      else if (bWins)
        a.ok = false;
      else
        a.ok = b.ok = false;
    }
}

// L8: matches n starts with n ends of the ring (tangent mode: tangent
// points with ordinary ones only) and makes each match a point segment.
int matchStartsEnds(const Link& k, int n, bool tangent)
{
  nu_xssd* starts[4];
  nu_xssd* ends[4];
  int ns = 0, ne = 0;
  for (nu_xssd* x = *k.ring; x; x = nextIn(x, *k.ring)) {
    const int sense = nu_q_xssd_soe(x);
    if (sense < 0) {
      if (ns == n) return 0;
      starts[ns++] = x;
    } else if (sense > 0) {
      if (ne == n) return 0;
      ends[ne++] = x;
    }
  }
  if (ns != n || ne != n) return 0;

  const double threshold = tangent ? 0.25 : 0.71;
  Candidate cand[4][4];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (tangent && (starts[i]->ss_tan != 0) == (ends[j]->ss_tan != 0)) continue;
      Candidate& c = cand[i][j];
      c.ok = nu_xssd2_cos(starts[i], ends[j], &c.c[0], &c.c[1], &c.c[2]) == 0 && c.c[0] > threshold &&
             c.c[1] > threshold;
    }
  for (int i = 0; i < n; ++i) dropConflicts(n, [&](int j) -> Candidate& { return cand[i][j]; });
  for (int j = 0; j < n; ++j) dropConflicts(n, [&](int i) -> Candidate& { return cand[i][j]; });

  int match[4];
  for (int i = 0; i < n; ++i) {
    match[i] = -1;
    for (int j = 0; j < n; ++j) {
      if (!cand[i][j].ok) continue;
      if (match[i] >= 0) return 0;
      match[i] = j;
    }
    if (match[i] < 0) return 0;
  }
  if (!tangent && !chordsApart(starts, ends, match, n)) return 0;

  // Orphans brought in join the span pair of the ring's own points.
  nu_spAspB* home = k.pair;
  for (nu_xssd* x = *k.ring; x; x = nextIn(x, *k.ring))
    if (x->spAspB) {
      home = x->spAspB;
      break;
    }
  for (int i = 0; i < n; ++i) {
    nu_xssd* s = starts[i];
    nu_xssd* e = ends[match[i]];
    for (nu_xssd* x : {s, e})
      if (!x->spAspB) {
        nu_xssd_adj_to_spsp(k.H->srfA, k.H->srfB, k.patchA(), k.patchB(), x, home, NU_tol_dist, k.status);
        if (*k.status) return 0;
      }
    takeOut(k.ring, s);
    takeOut(k.ring, e);
    nu_xssd* chain = nu_xssd_insert(s, e);
    nu_new_seg(&chain, s, e, k.segs);
  }
  return 1;
}

// L1: a pair without data points.
int linkNoPoints(const Link& k, int ntan, int ninact)
{
  if (!nu_xss_q_srf2_ov(k.patchA(), k.patchB(), k.eps)) return 1;
  if (ntan + ninact == 0 && k.depth == 1) {
    nu_xss_node* leafA = nullptr;
    nu_xss_node* leafB = nullptr;
    nu_xss_tree_find_Anode(k.H->treeA, k.recA->snode, &leafA);
    nu_xss_tree_find_Anode(k.H->treeB, k.recB->snode, &leafB);
    if (!leafA || !leafB || !leafA->biply || !leafB->biply) return 0;
    const int parallel = nu_xss_q_cnorm(leafA->biply, leafB->biply, k.status);
    return parallel == 0 && !*k.status ? 1 : 0;
  }
  if (ntan + ninact < 2) {
    if (k.depth == 1 && k.pair->cnorm0) return 0;
    int surface = 0, direction = 0;
    double score = 0;
    nu_cnormd* c =
        nu_get_cnorm_spsp_interior(k.pair, *k.ring, k.patchA(), k.patchB(), &surface, &direction, &score, k.status);
    return *k.status || (c && score > kInteriorScore) ? 0 : 1;
  }
  if (k.depth != 1) return 0;
  // L6: inactive points on one span edge.
  int counts[2][4];
  nu_inactd* lo[2][4];
  nu_inactd* hi[2][4];
  nu_inact_edge_counts(k.pair, 0, counts[0], lo[0], hi[0]);
  nu_inact_edge_counts(k.pair, 1, counts[1], lo[1], hi[1]);
  int surface = -1, edge = -1;
  for (int s = 0; s < 2 && surface < 0; ++s) {
    int total = 0, used = 0, last = -1;
    for (int e = 0; e < 4; ++e)
      if (counts[s][e] > 0) total += counts[s][e], ++used, last = e;
    if (used == 1 && total >= (s == 0 ? 2 : 1)) surface = s, edge = last;
  }
  if (surface < 0) return 0;

  const int idLo = lo[surface][edge]->V_id, idHi = hi[surface][edge]->V_id;
  nu_xssd* D = nullptr;
  nu_xssd* E = nullptr;
  nu_extract_xssds_Vid(idLo, 1, &k.H->xssd0, &D);
  nu_extract_xssds_Vid(idHi, 1, &k.H->xssd0, &E);
  const auto putBack = [&] {
    if (D) putIn(&k.H->xssd0, D);
    if (E) putIn(&k.H->xssd0, E);
    D = E = nullptr;
  };
  nu_xssd* fromD = nullptr;
  nu_xssd* fromE = nullptr;
  nu_xssd* start = nullptr;
  nu_xssd* end = nullptr;
  for (nu_xssd* d = D; d && !start; d = nextIn(d, D)) {
    const int movedD =
        nu_xssd_adj_to_spsp(k.H->srfA, k.H->srfB, k.patchA(), k.patchB(), d, nullptr, NU_tol_dist, k.status);
    if (*k.status) break;
    for (nu_xssd* e = E; e && !start; e = nextIn(e, E)) {
      const int movedE =
          nu_xssd_adj_to_spsp(k.H->srfA, k.H->srfB, k.patchA(), k.patchB(), e, nullptr, NU_tol_dist, k.status);
      if (*k.status) break;
      const int sd = nu_q_xssd_soe(d), se = nu_q_xssd_soe(e);
      if (!movedD || !movedE || sd * se != -1) continue;
      int codeA = 0, codeB = 0;
      const int r = nu_xssd_const_pc(k.H->srfA, k.H->srfB, d, e, &codeA, &codeB, k.status);
      if (*k.status) break;
      if ((r == -1 && sd > 0) || (r == 1 && sd < 0)) {
        fromD = d, fromE = e;
        start = sd < 0 ? d : e;
        end = sd < 0 ? e : d;
        nu_xssd_set_pcons(start, 0, codeA != 0);
        nu_xssd_set_pcons(start, 1, codeB != 0);
      }
    }
  }
  if (*k.status) {
    putBack();
    return 0;
  }
  if (start) {
    takeOut(&D, fromD);
    takeOut(&E, fromE);
    nu_xssd* chain = nu_xssd_insert(start, end);
    double midA[2], midB[2];
    for (int c = 0; c < 2; ++c) {
      midA[c] = (start->pdA.pV[c] + end->pdA.pV[c]) / 2;
      midB[c] = (start->pdB.pV[c] + end->pdB.pV[c]) / 2;
    }
    nu_find_snode(midA[0], midA[1], k.H->srfA);
    nu_find_snode(midB[0], midB[1], k.H->srfB);
    nu_spAspB* home = nullptr;
    nu_xss_find_AB(k.H, k.H->srfA->node, k.H->srfB->node, &home);
    start->spAspB = end->spAspB = home;
    nu_new_seg(&chain, start, end, k.segs);
    // The run along the edge is covered: the points of the other inactive
    // points on it are not needed any more.
    for (nu_inactd* p = k.pair->inact0; p; p = nextIn(p, k.pair->inact0)) {
      if ((surface == 0 ? p->edgeA : p->edgeB) != edge || p->V_id == idLo || p->V_id == idHi) continue;
      nu_xssd* spare = nullptr;
      nu_extract_xssds_Vid(p->V_id, 1, &k.H->xssd0, &spare);
      nu_db_xssdl(&spare);
    }
    putBack();
    return 1;
  }
  putBack();
  nu_xssd* x0 = nullptr;
  nu_xssd* x1 = nullptr;
  for (int order = 0; order < 2; ++order) {
    const int id0 = order == 0 ? idLo : idHi, id1 = order == 0 ? idHi : idLo;
    if (nu_xss_pseg_f_xd0_xd1(*k.segs, id0, id1, &x0, &x1) && x0->next == x1 &&
        (x0->pdA.pc_on_s != 0 || x0->pdB.pc_on_s != 0))
      return -1;
  }
  return 0;
}

// L2: one data point and its partner from the undistributed ring.
int linkOnePoint(const Link& k, int ntan, int ninact)
{
  nu_xssd* x = *k.ring;
  nu_xssd* partner = nullptr;
  if (ninact == 1 && ntan == 0)
    partner = findInactivePartner(k, x);
  else if (ninact == 0 && ntan == 1)
    partner = findTangentMate(k, x);
  if (!partner) return 0;
  nu_spAspB* home = x->spAspB;
  takeOut(&k.H->xssd0, partner);
  putIn(k.ring, partner);
  if (!linkPair(k, k.depth < k.limit)) {
    takeOut(k.ring, partner);
    putIn(&k.H->xssd0, partner);
    return 0;
  }
  nu_xssd_adj_to_spsp(k.H->srfA, k.H->srfB, k.patchA(), k.patchB(), partner, home ? home : k.pair, NU_tol_dist,
                      k.status);
  return *k.status ? 0 : 1;
}

// nu_find_segs_2tan: both points get a tangent mate, then two starts are
// matched with two ends.
int linkTwoTangent(const Link& k)
{
  nu_xssd* first = *k.ring;
  nu_xssd* second = first->next;
  nu_xssd* mate1 = findTangentMate(k, first);
  if (!mate1) return 0;
  takeOut(&k.H->xssd0, mate1);
  nu_xssd* mate2 = findTangentMate(k, second);
  if (!mate2) {
    putIn(&k.H->xssd0, mate1);
    return 0;
  }
  takeOut(&k.H->xssd0, mate2);
  putIn(k.ring, mate1);
  putIn(k.ring, mate2);
  if (matchStartsEnds(k, 2, true)) return 1;
  Brought b;
  b.add(mate1);
  b.add(mate2);
  giveBack(k.ring, &k.H->xssd0, b);
  return 0;
}

// L4: three points with one touching common normal and one inactive point.
int linkThreePoints(const Link& k, int ntan, int ninact)
{
  if (ntan != 1 || ninact != 1) return 0;
  nu_cnormd* c = firstTangent(k, true);
  if (!c) return 0;
  nu_xssd* branches = nullptr;
  const int nb = nu_extract_xssds_Vid(c->V_id, 1, &k.H->xssd0, &branches);
  if (nb == 0) return 0;
  int starts = 0, ends = 0;
  for (nu_xssd* x = *k.ring; x; x = nextIn(x, *k.ring)) {
    const int s = nu_q_xssd_soe(x);
    starts += s < 0, ends += s > 0;
  }
  if (nb != 4 || !((starts == 2 && ends == 1) || (starts == 1 && ends == 2))) {
    putIn(&k.H->xssd0, branches);
    return 0;
  }
  nu_inactd* p = firstInactive(k);
  nu_xssd* own = nullptr;
  if (p) nu_extract_xssds_Vid(p->V_id, 1, &k.H->xssd0, &own);
  const int want = starts == 2 ? 1 : -1;
  nu_xssd* balance = nullptr;
  for (nu_xssd* x = own; x && !balance; x = nextIn(x, own))
    if (nu_q_xssd_soe(x) == want) balance = x;
  if (!balance) {
    if (own) putIn(&k.H->xssd0, own);
    putIn(&k.H->xssd0, branches);
    return 0;
  }
  takeOut(&own, balance);
  if (own) putIn(&k.H->xssd0, own);
  Brought b;
  b.add(balance);
  b.addRing(branches);
  putIn(k.ring, balance);
  putIn(k.ring, branches);
  if (matchStartsEnds(k, 4, true)) return 1;
  giveBack(k.ring, &k.H->xssd0, b);
  return 0;
}

// L5: four points: a touching common normal's four branch points, or two
// crossing curves.
int linkFourPoints(const Link& k, int ntan, int ninact)
{
  if (ntan == 1 && ninact == 0) {
    nu_cnormd* c = firstTangent(k, false);
    if (!c) return 0;
    nu_xssd* branches = nullptr;
    const int nb = nu_extract_xssds_Vid(c->V_id, 1, &k.H->xssd0, &branches);
    if (nb == 0) return 0;
    if (nb != 4) {
      putIn(&k.H->xssd0, branches);
      return 0;
    }
    Brought b;
    b.addRing(branches);
    putIn(k.ring, branches);
    if (matchStartsEnds(k, 4, true)) return 1;
    giveBack(k.ring, &k.H->xssd0, b);
    return 0;
  }
  if (ntan != 0 || ninact != 0) return 0;
  if (k.depth <= 2)
    for (nu_cnormd* c = k.pair->cnorm0; c; c = nextIn(c, k.pair->cnorm0))
      if (std::fabs(c->dist) < 10 * k.H->ftol) return 0;
  return matchStartsEnds(k, 2, false);
}

// Adds one inactive point to the counts of edge e.
void countOnEdge(int e, nu_inactd* p, int surface, bool special, int counts[4], nu_inactd* lo[4], nu_inactd* hi[4],
                 bool onlySpecial[4])
{
  const int parameter = e == 0 || e == 2 ? 0 : 1;
  const double t = nu_get_uorv_srfno_inact(p, surface, parameter);
  if (counts[e] == 0) {
    lo[e] = hi[e] = p;
    onlySpecial[e] = special;
  } else {
    if (t < nu_get_uorv_srfno_inact(lo[e], surface, parameter)) lo[e] = p;
    if (t > nu_get_uorv_srfno_inact(hi[e], surface, parameter)) hi[e] = p;
  }
  ++counts[e];
}

}  // namespace

void nu_inact_edge_counts(nu_spAspB* pair, int surface, int counts[4], nu_inactd* lo[4], nu_inactd* hi[4])
{
  bool onlySpecial[4] = {false, false, false, false};
  for (int e = 0; e < 4; ++e) counts[e] = 0, lo[e] = hi[e] = nullptr;
  if (!pair) return;
  for (nu_inactd* p = pair->inact0; p; p = nextIn(p, pair->inact0)) {
    const int corner = surface == 0 ? p->cornerA : p->cornerB;
    const int edge = surface == 0 ? p->edgeA : p->edgeB;
    const int sing = surface == 0 ? p->singA : p->singB;
    if (corner >= 0 && corner <= 3) {
      countOnEdge(corner, p, surface, true, counts, lo, hi, onlySpecial);
      countOnEdge((corner + 3) % 4, p, surface, true, counts, lo, hi, onlySpecial);
    } else if (edge >= 0 && edge <= 3 && sing) {
      countOnEdge((edge + 3) % 4, p, surface, true, counts, lo, hi, onlySpecial);
      countOnEdge((edge + 1) % 4, p, surface, true, counts, lo, hi, onlySpecial);
    } else if (edge >= 0 && edge <= 3) {
      countOnEdge(edge, p, surface, false, counts, lo, hi, onlySpecial);
    }
  }
  for (int e = 0; e < 4; ++e)
    if (counts[e] == 1 && onlySpecial[e]) counts[e] = 0;
}

int nu_find_segs(int depth, int limit, nu_Hspsp* H, nu_xss_spwork* recA, nu_xss_spwork* recB, nu_xssd** ring,
                 double eps, nu_spAspB* pair, nu_xss_ptseg** segs, int* status)
{
  *status = 0;
  if (!H || !recA || !recB || !recA->patch || !recB->patch || !ring || !pair || !segs) return 0;
  const Link k{depth, limit, H, recA, recB, ring, eps, pair, segs, status};
  int n = 0;
  for (nu_xssd* x = *ring; x; x = nextIn(x, *ring)) ++n;
  int npts = 0, ntan = 0, ninact = 0;
  nu_num_xssd_cnorm_inact(recA->patch, recB->patch, *ring, pair->cnorm0, pair->inact0, &npts, &ntan, &ninact);
  if (n == 0) return linkNoPoints(k, ntan, ninact);
  int surface = 0, direction = 0;
  double score = 0;
  nu_cnormd* deep = nu_get_cnorm_spsp_interior(pair, *ring, recA->patch, recB->patch, &surface, &direction, &score,
                                               status);
  if (*status || (deep && score > kInteriorScore)) return 0;
  switch (n) {
    case 1:
      return linkOnePoint(k, ntan, ninact);
    case 2:
      if (ninact == 0 && ntan == 1) return linkTwoTangent(k);
      if (ninact == 0 && ntan == 0) return linkPair(k, depth < limit);
      return 0;
    case 3:
      return linkThreePoints(k, ntan, ninact);
    case 4:
      return linkFourPoints(k, ntan, ninact);
    default:
      return 0;
  }
}
