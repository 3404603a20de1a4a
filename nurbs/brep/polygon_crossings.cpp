// Segment and polygon crossings. Two convex polygons in space cut each
// other along one segment of the line their planes share; its ends are
// where an edge of one passes through the other, so the polygon/polygon
// test runs the segment-through tests over the edges of both and sorts the
// up to four crossings into the segment's two ends. Touching and coplanar
// cases fall back to edge/edge intersections and crossing lists.
#include "nurbs/brep/polygon_crossings.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double* vertex(const kv_pgn* pgn, int i) { return pgn->verts[i % pgn->n]; }

// The point of the polygon's edge i at parameter t.
void edgePoint(const kv_pgn* pgn, int i, double t, double* out)
{
  nu_V_aApbB(1.0 - t, vertex(pgn, i), t, vertex(pgn, i + 1), out, pgn->dim);
}

// The point A + t (B - A).
void segmentPoint(const double* A, const double* B, double t, double* out, int dim)
{
  nu_V_aApbB(1.0 - t, A, t, B, out, dim);
}

}  // namespace

// ---- crossing records -------------------------------------------------------

kv_sAxpB* kv_bld_sAxpB(int edge, double t, int bedge, double s, const double* point, double dist,
                       int dim)
{
  auto* r = static_cast<kv_sAxpB*>(nu_al_mem(sizeof(kv_sAxpB)));
  if (!r) return nullptr;
  std::memset(r, 0, sizeof(kv_sAxpB));
  r->next = r->prev = r;
  r->edge = edge;
  r->t = t;
  r->bedge = bedge;
  r->s = s;
  nu_V_copy(point, r->point, dim == 2 ? 2 : 3);
  r->dist = dist;
  r->dim = dim;
  return r;
}

void kv_db_sAxpB(kv_sAxpB** record)
{
  if (!record || !*record) return;
  void* raw = *record;
  nu_dal_mem(&raw, sizeof(kv_sAxpB));
  *record = nullptr;
}

int kv_pgn_mrg_sAxpB(kv_sAxpB* record, kv_sAxpB** list, int n, double tol)
{
  const double m = NU_tol_machsqrt;
  if (!record || !list) return 0;
  if (!*list) {
    record->next = record->prev = record;
    *list = record;
    return 1;
  }
  kv_sAxpB* R = *list;
  do {
    if (nu_v_dist(R->point, record->point, record->dim) <= tol) {
      const bool newEndRStart = n > 0 && (record->edge + 1) % n == R->edge && R->t <= m && 1.0 - record->t <= m;
      const bool REndNewStart = n > 0 && (R->edge + 1) % n == record->edge && record->t <= m && 1.0 - R->t <= m;
      const bool sameEdge = R->edge == record->edge && std::fabs(R->t - record->t) <= m;
      if (newEndRStart || REndNewStart || sameEdge) {
        if (REndNewStart) {
          R->edge = record->edge;
          R->t = record->t;
        }
        if (record->bedge != -1) {
          R->bedge = record->bedge;
          R->s = record->s;
        }
        return 0;
      }
    }
    R = R->next;
  } while (R != *list);
  kv_sAxpB* last = (*list)->prev;
  record->prev = last;
  record->next = *list;
  last->next = record;
  (*list)->prev = record;
  return 1;
}

// ---- a segment against one polygon -------------------------------------------

int kv_pgn_bnd_x_seg(const kv_pgn* pgn, const double* A, const double* B, double* s1, int* edge1,
                     double* t1, double* s2, int* edge2, double* t2, double tol)
{
  const double m = NU_tol_machsqrt;
  *edge1 = *edge2 = -1;
  bool found = false;
  for (int i = 0; i < pgn->n; ++i) {
    double ab0, ab1, e0, e1, d0, d1;
    const int r = kv_x_seg_seg(A, B, vertex(pgn, i), vertex(pgn, i + 1), &ab0, &ab1, &e0, &e1, &d0,
                               &d1, tol, pgn->dim);
    if (r == 0) continue;
    if (r == 5) {
      *t1 = ab0;
      *s1 = e0;
      *t2 = ab1;
      *s2 = e1;
      *edge1 = *edge2 = i;
      return 2;
    }
    if (r < 0) {
      *t1 = ab0;
      *s1 = e0;
      *edge1 = i;
      return -1;
    }
    if (!found) {
      found = true;
      *t1 = ab0;
      *s1 = e0;
      *edge1 = i;
    } else if (std::fabs(ab0 - *t1) >= m) {
      *t2 = ab0;
      *s2 = e0;
      *edge2 = i;
      return 2;
    }
  }
  return found ? 1 : 0;
}

int kv_pgn_q_seg_x_disk(const kv_pgn* pgn, const double* A, const double* B, double tol)
{
  const double m = NU_tol_machsqrt;
  const double* Z = pgn->centroid;
  const double* N = pgn->normal;
  const double c = pgn->flatness + tol + 2.0 * m;
  const double d = pgn->radius + c;
  double t = 0.0, dist = 0.0;
  if (pgn->dim == 2) return kv_pt_on_seg(Z, A, B, &t, &dist, d, 2) != 0 ? 1 : 0;

  double lo[3], hi[3], f[3], g[3];
  nu_V_ApbB(Z, -c, N, lo, 3);
  nu_V_ApbB(Z, c, N, hi, 3);
  nu_V_AmB(B, A, f, 3);
  if (nu_v_dot(f, f, 3) <= NU_tol_mach) {
    const int on = kv_pt_on_seg(A, lo, hi, &t, &dist, d, 3);
    return on == 1 || on == -1 ? 1 : 0;
  }

  // Both ends on one side of the slab.
  nu_V_AmB(hi, lo, g, 3);
  const bool bUpper = nu_v_dot(f, g, 3) > 0.0;
  const double* upper = bUpper ? B : A;
  const double* lower = bUpper ? A : B;
  if (nu_v_difdot(upper, lo, g, 3) < 0.0 || nu_v_difdot(lower, hi, g, 3) > 0.0) return 0;

  double h[3];
  nu_V_AxB(f, N, h);
  const double hh = nu_v_dot(h, h, 3);
  if (hh <= m) {
    // Along the normal: the line's distance from the axis.
    double foot[3];
    nu_V_ApbB(A, nu_v_difdot(lo, A, f, 3) / nu_v_dot(f, f, 3), f, foot, 3);
    return nu_v_dist(foot, lo, 3) <= d ? 1 : 0;
  }

  // (X - lo) x N = l + tau h is the offset of A + tau f from the axis.
  double AmLo[3], l[3], w[3], lh[3];
  nu_V_AmB(A, lo, AmLo, 3);
  nu_V_AxB(AmLo, N, l);
  const double lDotH = nu_v_dot(l, h, 3);
  nu_V_ApbB(l, -lDotH / hh, h, w, 3);
  if (nu_v_len(w, 3) > d) return 0;
  if (lDotH > 0.0) return nu_v_len(l, 3) <= d ? 1 : 0;
  if (lDotH + hh >= 0.0) return 1;
  nu_V_ApB(l, h, lh, 3);
  return nu_v_len(lh, 3) <= d ? 1 : 0;
}

namespace {

// A segment parallel to a plane (|g| within the slack of the ends' height
// h): -1 when it touches or lies in the plane (an end within m of it, or
// the ends on opposite sides), else 0. k is the other end's height.
int parallelToPlane(double h, double k)
{
  const double m = NU_tol_machsqrt;
  return std::fabs(h) <= m || std::fabs(k) <= m || k * h < 0.0 ? -1 : 0;
}

}  // namespace

int kv_pgn_tri_x_seg_thru(const kv_pgn* tri, const double* A, const double* B, double* t,
                          int* edge, double* s)
{
  const double m = NU_tol_machsqrt;
  *edge = -1;
  *t = 0.0;
  *s = 0.0;
  if (tri->n != 3) return -2;
  if (tri->dim != 3) return -1;
  const double* Z = tri->centroid;
  const double* N = tri->normal;
  const double hZ = nu_v_difdot(Z, A, N, 3);
  const double g = nu_v_difdot(B, A, N, 3);
  if (std::fabs(g) <= std::fabs(hZ) * m) return parallelToPlane(hZ, nu_v_difdot(Z, B, N, 3));
  const double tau = hZ / g;
  *t = tau;
  if (tau < -m || tau >= 1.0 + m) return 0;
  double X[3], U[3], V[3];
  segmentPoint(A, B, tau, X, 3);
  nu_V_AmB(tri->verts[1], tri->verts[0], U, 3);
  nu_V_AmB(tri->verts[2], tri->verts[0], V, 3);
  nu_V_AmB(X, tri->verts[0], X, 3);
  return kv_q_V_in_tri(U, V, X, edge, s, 3) != 0 ? 1 : 0;
}

int kv_pgn_planar_x_seg_thru(const kv_pgn* pgn, const double* A, const double* B, double* t,
                             int* edge, double* s)
{
  const double m = NU_tol_machsqrt;
  *s = 0.0;
  *t = 0.0;
  *edge = -1;
  if (pgn->dim != 3) return -1;
  if (pgn->n == 3) return kv_pgn_tri_x_seg_thru(pgn, A, B, t, edge, s);
  const double* Z = pgn->centroid;
  const double* N = pgn->normal;
  const double g = nu_v_difdot(B, A, N, 3);
  const double h = nu_v_difdot(A, Z, N, 3);
  if (std::fabs(h) * m >= std::fabs(g)) return parallelToPlane(h, nu_v_difdot(B, Z, N, 3));
  const double tau = -h / g;
  *t = tau;
  if (tau < -m || tau > 1.0 + m) return 0;
  double X[3];
  segmentPoint(A, B, tau, X, 3);
  int e = -1;
  double u = 0.0;
  if (kv_pgn_planar_classify_pt(pgn, X, &e, &u, m) < -1) return 0;
  *edge = e;
  *s = u;
  return 1;
}

namespace {

// The hits of a segment on the fan triangles of a non-flat polygon, reduced
// to one crossing: hits within 10 m of each other are one place (seen from
// two triangles sharing a spoke); distinct hits open a range whose ends
// must lie on one side for the segment to pass through once.
struct FanHits {
  int count = 0;
  double t = 0.0;
  int sign = 0;
  bool edgeRecorded = false;
  bool range = false;
  double lo = 0.0, hi = 0.0;
  int loSign = 0, hiSign = 0;

  // Returns 0 to go on, -2 when the hits cannot make one crossing.
  int add(double tau, int side, int e)
  {
    const double near = 10.0 * NU_tol_machsqrt;
    if (count++ == 0) {
      t = tau;
      sign = side;
      return 0;
    }
    if (!range) {
      if (std::fabs(tau - t) > near) {
        if (e == 1 || edgeRecorded) return -2;
        range = true;
        lo = std::min(t, tau);
        hi = std::max(t, tau);
        loSign = t < tau ? sign : side;
        hiSign = t < tau ? side : sign;
        return 0;
      }
      return side != sign ? -2 : 0;
    }
    if (e == 1 || std::fabs(tau - lo) <= near || std::fabs(tau - hi) <= near) return -2;
    if (tau < lo) {
      lo = tau;
      loSign = side;
    } else if (tau > hi) {
      hi = tau;
      hiSign = side;
    }
    return 0;
  }
};

}  // namespace

int kv_pgn_x_seg_thru(const kv_pgn* pgn, const double* A, const double* B, double* t, int* edge,
                      double* s)
{
  const double m = NU_tol_machsqrt;
  *edge = -1;
  *t = 0.0;
  *s = 0.0;
  if (kv_pgn_q_seg_x_disk(pgn, A, B, m) == 0) return 0;
  if (pgn->dim != 3) return -1;
  if (pgn->n == 3 || pgn->flatness < m) return kv_pgn_planar_x_seg_thru(pgn, A, B, t, edge, s);

  const double* Z = pgn->centroid;
  FanHits hits;
  for (int i = 0; i < pgn->n; ++i) {
    double U0[3], U1[3], n[3];
    nu_V_AmB(vertex(pgn, i), Z, U0, 3);
    nu_V_AmB(vertex(pgn, i + 1), Z, U1, 3);
    nu_V_AxB(U0, U1, n);
    if (!nu_V_norm(n, 3)) nu_V_copy(pgn->normal, n, 3);
    const double h = nu_v_difdot(Z, A, n, 3);
    const double g = nu_v_difdot(B, A, n, 3);
    if (std::fabs(g) <= std::fabs(h) * m) {
      // Parallel to this fan triangle: touching it cannot be decided; off
      // its plane the segment may still pass through another triangle.
      if (parallelToPlane(h, nu_v_difdot(Z, B, n, 3)) != 0) return -1;
      continue;
    }
    const double tau = h / g;
    if (tau < -m || tau >= 1.0 + m) continue;
    double X[3];
    segmentPoint(A, B, tau, X, 3);
    nu_V_AmB(X, Z, X, 3);
    int e = -1;
    double u = 0.0;
    if (kv_q_V_in_tri(U0, U1, X, &e, &u, 3) == 0) continue;
    const bool first = hits.count == 0;
    if (hits.add(tau, h < 0.0 ? -1 : 1, e) != 0) return -2;
    if (!first) continue;
    *t = tau;
    if (e == 3) {
      double dist = 0.0;
      segmentPoint(A, B, tau, X, 3);
      if (kv_pt_on_seg(X, vertex(pgn, i), vertex(pgn, i + 1), &u, &dist, m, 3) == 0) continue;
    } else if (e != 1) {
      continue;
    }
    *edge = i;
    *s = u;
    hits.edgeRecorded = true;
  }
  if (hits.range) {
    if (hits.loSign != hits.hiSign) return 0;
    *t = 0.5 * (hits.lo + hits.hi);
    return 1;
  }
  return hits.count > 0 ? 1 : 0;
}

int kv_pgn_x_seg_thru_prj(const kv_pgn* pgn, const double* A, const double* B, double* t,
                          int* edge, double* s)
{
  const double m = NU_tol_machsqrt;
  *edge = -1;
  *s = 0.0;
  if (pgn->dim != 3) return -1;
  const double hA = nu_v_difdot(A, pgn->centroid, pgn->normal, 3);
  const double hB = nu_v_difdot(B, pgn->centroid, pgn->normal, 3);
  if (std::fabs(hA) <= m || std::fabs(hB) <= m || hA * hB >= 0.0) return -1;

  double s1, t1, s2, t2;
  int e1, e2;
  const int boundary = kv_pgn_bnd_x_seg(pgn, A, B, &s1, &e1, &t1, &s2, &e2, &t2, m);
  if (boundary == 1) {
    *t = t1;
    *edge = e1;
    *s = s1;
    return 1;
  }
  if (boundary != 0) return -1;

  kv_pgn* flat = kv_pgn_copy(pgn);
  if (!flat) return -1;
  kv_pgn_make_planar(flat);
  int e = -1;
  double u = 0.0;
  const int result = kv_pgn_planar_x_seg_thru(flat, A, B, t, &e, &u);
  kv_db_pgon(&flat, 1);
  return result;
}

// ---- two polygons -----------------------------------------------------------

int kv_pgn_bnd_x_pgn_thru(const kv_pgn* A, const kv_pgn* B, int* i1, int* i2, double* t1,
                          double* t2, int* j1, int* j2, double* s1, double* s2)
{
  const double m = NU_tol_machsqrt;
  if (A->dim != 3 || B->dim != 3) return -1;
  int state = 0;
  for (int i = 0; i < A->n; ++i) {
    double t = 0.0, s = 0.0;
    int j = -1;
    const int r = kv_pgn_x_seg_thru(B, vertex(A, i), vertex(A, i + 1), &t, &j, &s);
    if (r < 0) return -1;
    if (r == 0) continue;
    if (state == 0) {
      *i1 = i;
      *t1 = t;
      *j1 = j;
      *s1 = s;
      state = 1;
    } else if (state == 1) {
      // The vertex shared with the first crossing's edge is the same place.
      const bool sharedVertex = (i == *i1 + 1 && *t1 >= 1.0 - m && t < m) ||
                                (i == A->n - 1 && *i1 == 0 && *t1 <= m && t >= 1.0 - m);
      if (sharedVertex) {
        if (*j1 == -1 && j != -1) {
          *i1 = i;
          *t1 = t;
          *j1 = j;
          *s1 = s;
        }
      } else {
        *i2 = i;
        *t2 = t;
        *j2 = j;
        *s2 = s;
        state = 2;
      }
    } else if (i == *i2 + 1 && *t2 >= 1.0 - m && t < m && *j2 == -1 && j != -1) {
      *i2 = i;
      *t2 = t;
      *j2 = j;
      *s2 = s;
    }
  }
  return state;
}

namespace {

// One crossing of an edge of the first polygon through the second: the
// first polygon's edge i at t, and the second's edge j at s (-1 when the
// place lies inside the second polygon).
struct Crossing {
  int i = -1;
  double t = 0.0;
  int j = -1;
  double s = 0.0;
  double point[3] = {0.0, 0.0, 0.0};
  bool onOtherBoundary() const { return j != -1; }
};

int crossingsThrough(const kv_pgn* A, const kv_pgn* B, Crossing c[2])
{
  const int count =
      kv_pgn_bnd_x_pgn_thru(A, B, &c[0].i, &c[1].i, &c[0].t, &c[1].t, &c[0].j, &c[1].j, &c[0].s, &c[1].s);
  for (int k = 0; k < count && k < 2; ++k) edgePoint(A, c[k].i, c[k].t, c[k].point);
  return count;
}

// 1 when P1 and P2 are one point within m, else 2.
int byDistance(const double* P1, const double* P2)
{
  return nu_v_dist(P1, P2, 3) <= NU_tol_machsqrt ? 1 : 2;
}

// Whether a crossing that lies on the other polygon's boundary at edge j,
// parameter u, is the contact found from that polygon's side at its edge
// `edge` (the same edge, or the vertex the two edges share).
bool sameContact(int j, double u, int edge, int n)
{
  const double m = NU_tol_machsqrt;
  return j == edge || (u <= m && j == (edge + 1) % n) || (u >= 1.0 - m && edge == (j + 1) % n);
}

void midpoint(const double* X, const double* Y, double* out) { nu_V_mid(X, Y, out, 3); }

// twoAndOne and oneAndTwo are not one routine with the polygons swapped:
// both answer A's places before B's where a place of each is kept (so a
// swap would also swap the two places and their edge pairs), and their ties
// at equal distances fall on opposite members of the pair (twoAndOne keeps
// the first of A's two crossings, oneAndTwo the second of B's, and row 5
// against row 6 likewise). Merging them would change which place and edge a
// tie answers.

// Two crossings of A's edges (a) and one of B's (b) through the other.
int twoAndOne(const Crossing a[2], const Crossing& b, double* P1, int* i1, int* j1, double* P2,
              int* i2, int* j2)
{
  const double* L1 = a[0].point;
  const double* L2 = a[1].point;
  const double* M1 = b.point;
  const double d1 = nu_v_dist(L1, M1, 3);
  const double d2 = nu_v_dist(L2, M1, 3);
  const int row = (a[0].onOtherBoundary() ? 4 : 0) + (a[1].onOtherBoundary() ? 2 : 0) +
                  (b.onOtherBoundary() ? 1 : 0);
  *i1 = a[0].i;
  switch (row) {
  case 0:  // three distinct places
    *j1 = b.i;
    *i1 = d2 >= d1 ? a[0].i : a[1].i;
    *i2 = d2 >= d1 ? a[1].i : a[0].i;
    return 3;
  case 4:
    nu_V_copy(L2, P1, 3);
    *i1 = a[1].i;
    nu_V_copy(M1, P2, 3);
    *j2 = b.i;
    break;
  case 2:
    nu_V_copy(L1, P1, 3);
    nu_V_copy(M1, P2, 3);
    *j2 = b.i;
    break;
  case 6:
    nu_V_copy(M1, P2, 3);
    *j2 = b.i;
    if (d2 >= d1) {
      nu_V_copy(L2, P1, 3);
      *i1 = a[1].i;
    } else {
      nu_V_copy(L1, P1, 3);
    }
    break;
  case 1:
    *i2 = a[1].i;
    nu_V_copy(L1, P1, 3);
    nu_V_copy(L2, P2, 3);
    break;
  case 5:
    *i2 = a[1].i;
    nu_V_copy(L2, P2, 3);
    if (d2 < d1) {
      nu_V_copy(L1, P1, 3);
    } else {
      midpoint(L1, M1, P1);
      *j1 = b.i;
    }
    break;
  case 3:
    *i2 = a[1].i;
    nu_V_copy(L1, P1, 3);
    if (d2 > d1) {
      nu_V_copy(L2, P2, 3);
    } else {
      midpoint(L2, M1, P2);
      *j2 = b.i;
    }
    break;
  default:  // 7: every place on the other boundary
    *i2 = a[1].i;
    if (d2 > d1) {
      midpoint(L1, M1, P1);
      *j1 = b.i;
      nu_V_copy(L2, P2, 3);
    } else {
      nu_V_copy(L1, P1, 3);
      midpoint(L2, M1, P2);
      *j2 = b.i;
    }
    break;
  }
  return byDistance(P1, P2);
}

// One crossing of A's edges (a) and two of B's (b) through the other.
int oneAndTwo(const Crossing& a, const Crossing b[2], double* P1, int* i1, int* j1, double* P2,
              int* i2, int* j2)
{
  const double* L1 = a.point;
  const double* M1 = b[0].point;
  const double* M2 = b[1].point;
  const double e1 = nu_v_dist(L1, M1, 3);
  const double e2 = nu_v_dist(L1, M2, 3);
  const int row = (a.onOtherBoundary() ? 4 : 0) + (b[0].onOtherBoundary() ? 2 : 0) +
                  (b[1].onOtherBoundary() ? 1 : 0);
  *i1 = a.i;
  switch (row) {
  case 0:  // three distinct places
    *j1 = e1 < e2 ? b[0].i : b[1].i;
    *j2 = e1 < e2 ? b[1].i : b[0].i;
    return 3;
  case 4:
    *i1 = -1;
    nu_V_copy(M1, P1, 3);
    *j1 = b[0].i;
    nu_V_copy(M2, P2, 3);
    *j2 = b[1].i;
    break;
  case 2:
    nu_V_copy(L1, P1, 3);
    nu_V_copy(M2, P2, 3);
    *j2 = b[1].i;
    break;
  case 6:
    *j1 = b[0].i;
    *j2 = b[1].i;
    nu_V_copy(M2, P2, 3);
    if (e1 < e2) {
      midpoint(L1, M1, P1);
    } else {
      nu_V_copy(M1, P1, 3);
      *i1 = -1;
    }
    break;
  case 1:
    nu_V_copy(L1, P1, 3);
    nu_V_copy(M1, P2, 3);
    *j2 = b[0].i;
    break;
  case 5:
    *i1 = -1;
    *j1 = b[0].i;
    *j2 = b[1].i;
    nu_V_copy(M1, P1, 3);
    if (e2 > e1) {
      nu_V_copy(M2, P2, 3);
    } else {
      midpoint(L1, M2, P2);
      *i2 = a.i;
    }
    break;
  case 3:
    nu_V_copy(L1, P1, 3);
    if (e2 > e1) {
      nu_V_copy(M2, P2, 3);
      *j2 = b[1].i;
    } else {
      nu_V_copy(M1, P2, 3);
      *j2 = b[0].i;
    }
    break;
  default:  // 7: every place on the other boundary
    if (e2 > e1) {
      midpoint(L1, M1, P1);
      *j1 = b[0].i;
      nu_V_copy(M2, P2, 3);
      *j2 = b[1].i;
    } else {
      midpoint(L1, M2, P1);
      *j1 = b[1].i;
      nu_V_copy(M1, P2, 3);
      *j2 = b[0].i;
    }
    break;
  }
  return byDistance(P1, P2);
}

}  // namespace

int kv_pgn_x_pgn_thru(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1,
                      double* P2, int* i2, int* j2)
{
  *i1 = *j1 = *i2 = *j2 = -1;
  if (kv_pgn_q_disks_over(A, B, 1e-5) == 0) return 0;
  if (A->dim != 3 || B->dim != 3) return -1;
  Crossing a[2], b[2];
  const int fa = crossingsThrough(A, B, a);
  if (fa < 0) return fa;
  const int fb = crossingsThrough(B, A, b);
  if (fb < 0) return fb;

  switch (fa * 3 + fb) {
  case 0:
    return 0;
  case 1:  // (0, 1)
    nu_V_copy(b[0].point, P1, 3);
    *j1 = b[0].i;
    return 1;
  case 2:  // (0, 2)
    nu_V_copy(b[0].point, P1, 3);
    *j1 = b[0].i;
    nu_V_copy(b[1].point, P2, 3);
    *j2 = b[1].i;
    return byDistance(P1, P2);
  case 3:  // (1, 0)
    nu_V_copy(a[0].point, P1, 3);
    *i1 = a[0].i;
    return 1;
  case 4: {  // (1, 1): one contact seen from both sides, or two places
    nu_V_copy(a[0].point, P1, 3);
    *i1 = a[0].i;
    *j2 = b[0].i;
    const bool contact = (a[0].onOtherBoundary() && sameContact(a[0].j, a[0].s, b[0].i, B->n)) ||
                         (b[0].onOtherBoundary() && sameContact(b[0].j, b[0].s, a[0].i, A->n));
    if (contact) return 1;
    nu_V_copy(b[0].point, P2, 3);
    return byDistance(P1, P2);
  }
  case 5:  // (1, 2)
    return oneAndTwo(a[0], b, P1, i1, j1, P2, i2, j2);
  case 6:  // (2, 0)
    nu_V_copy(a[0].point, P1, 3);
    *i1 = a[0].i;
    nu_V_copy(a[1].point, P2, 3);
    *i2 = a[1].i;
    return byDistance(P1, P2);
  case 7:  // (2, 1)
    return twoAndOne(a, b[0], P1, i1, j1, P2, i2, j2);
  default: {  // (2, 2): four places, pair B's crossings with A's by distance
    *i1 = a[0].i;
    *i2 = a[1].i;
    const bool inOrder = nu_v_dist(b[0].point, a[0].point, 3) < nu_v_dist(b[0].point, a[1].point, 3);
    *j1 = inOrder ? b[0].i : b[1].i;
    *j2 = inOrder ? b[1].i : b[0].i;
    return 4;
  }
  }
}

namespace {

// The distinct places found so far (at most two), with the indices that
// carry them; state 3 means more than two places.
struct Places {
  double* P1;
  int* i1;
  int* j1;
  double* P2;
  int* i2;
  int* j2;
  int dim;
  double r;
  int state = 0;

  bool near(const double* X, const double* P) const { return nu_v_dist(X, P, dim) <= r; }

  // A place at X carried by A's edge or vertex i and B's j (-1: not
  // written).
  void point(const double* X, int i, int j)
  {
    if (state == 0) {
      set(P1, i1, j1, X, i, j);
      state = 1;
    } else if (state == 1) {
      if (!near(X, P1)) {
        set(P2, i2, j2, X, i, j);
        state = 2;
      }
    } else if (state == 2 && !near(X, P1) && !near(X, P2)) {
      state = 3;
    }
  }

  // An overlap of edges i and j from X to Y.
  void overlap(const double* X, const double* Y, int i, int j)
  {
    if (state != 0 && !near(X, P1) && !near(Y, P1)) {
      state = 3;
      return;
    }
    if (state == 2) {
      if (!near(X, P2) && !near(Y, P2)) state = 3;
      return;
    }
    set(P1, i1, j1, X, i, j);
    set(P2, i2, j2, Y, i, j);
    state = 2;
  }

  void set(double* P, int* pi, int* pj, const double* X, int i, int j)
  {
    nu_V_copy(X, P, dim);
    if (i >= 0) *pi = i;
    if (j >= 0) *pj = j;
  }
};

}  // namespace

int kv_pgn_x_pgn_extreme(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1,
                         double* P2, int* i2, int* j2)
{
  const double m = NU_tol_machsqrt;
  *i1 = *j1 = *i2 = *j2 = -1;
  if (A->dim != B->dim) return 0;
  const int dim = A->dim;
  Places places{P1, i1, j1, P2, i2, j2, dim, 10.0 * m};

  for (int i = 0; i < A->n && places.state < 3; ++i) {
    for (int j = 0; j < B->n && places.state < 3; ++j) {
      double s0, s1, t0, t1, d0, d1;
      const int r = kv_x_seg_seg(vertex(A, i), vertex(A, i + 1), vertex(B, j), vertex(B, j + 1), &s0,
                                 &s1, &t0, &t1, &d0, &d1, m, dim);
      if (r == 0) continue;
      double onA[3], onB[3], X[3];
      edgePoint(A, i, s0, onA);
      edgePoint(B, j, t0, onB);
      nu_V_mid(onA, onB, X, dim);
      if (r != 5) {
        places.point(X, i, j);
        continue;
      }
      double Y[3];
      edgePoint(A, i, s1, onA);
      edgePoint(B, j, t1, onB);
      nu_V_mid(onA, onB, Y, dim);
      places.overlap(X, Y, i, j);
    }
  }
  for (int i = 0; i < A->n && places.state < 3; ++i)
    if (kv_pgn_q_pt_on(B, A->verts[i], places.r)) places.point(A->verts[i], i, -1);
  for (int j = 0; j < B->n && places.state < 3; ++j)
    if (kv_pgn_q_pt_on(A, B->verts[j], m)) places.point(B->verts[j], -1, j);
  return places.state;
}

namespace {

// Links the record into the list, or frees it when it is a place the list
// already holds.
void mergeOrFree(kv_sAxpB* record, kv_sAxpB** list, int n, double tol)
{
  if (kv_pgn_mrg_sAxpB(record, list, n, tol) == 0) kv_db_sAxpB(&record);
}

// The record of a vertex P of A (edge i, parameter t 0 or 1) on B's
// boundary or inside B; null when P lies outside B.
kv_sAxpB* vertexPlace(const kv_pgn* A, const kv_pgn* B, int i, double t, double tol, double classifyTol)
{
  const int dim = A->dim;
  const double* P = vertex(A, i + (t == 0.0 ? 0 : 1));
  int j = -1;
  double u = 0.0;
  if (kv_pgn_q_pt_on_bnd(B, P, &j, &u, tol)) {
    double X[3], mid[3];
    edgePoint(B, j, u, X);
    nu_V_mid(X, P, mid, dim);
    return kv_bld_sAxpB(i, t, j, u, mid, nu_v_dist(P, X, dim), dim);
  }
  if (kv_pgn_planar_classify_pt(B, P, &j, &u, classifyTol) > 0) {
    const double dist = dim == 3 ? std::fabs(nu_v_difdot(P, B->centroid, B->normal, 3)) : 0.0;
    return kv_bld_sAxpB(i, t, -1, 0.0, P, dist, dim);
  }
  return nullptr;
}

}  // namespace

int kv_pgn_sAxpB(const kv_pgn* A, const kv_pgn* B, kv_sAxpB** list, double tol)
{
  if (A->n == 0 || A->dim != B->dim) return 0;
  const int dim = A->dim;
  const double classifyTol = A->flatness + tol + B->flatness;
  int result = 0;
  for (int i = 0; i < A->n; ++i) {
    const double* P = vertex(A, i);
    const double* Q = vertex(A, i + 1);
    int k = 0;
    for (double t : {0.0, 1.0}) {
      if (kv_sAxpB* r = vertexPlace(A, B, i, t, tol, classifyTol)) {
        mergeOrFree(r, list, A->n, tol);
        ++k;
      }
    }
    if (k != 2) {
      double s1, t1, s2, t2, X[3];
      int e1, e2;
      const int r = kv_pgn_bnd_x_seg(B, P, Q, &s1, &e1, &t1, &s2, &e2, &t2, tol);
      if (r != 0) {
        segmentPoint(P, Q, t1, X, dim);
        mergeOrFree(kv_bld_sAxpB(i, t1, e1, s1, X, 0.0, dim), list, A->n, tol);
        ++k;
      }
      if (r == 2) {
        segmentPoint(P, Q, t2, X, dim);
        mergeOrFree(kv_bld_sAxpB(i, t2, e2, s2, X, 0.0, dim), list, A->n, tol);
        ++k;
      }
    }
    if (k > 0) {
      result = 1;
    } else if (dim == 3) {
      double t = 0.0, s = 0.0, X[3];
      int e = -1;
      if (kv_pgn_x_seg_thru_prj(B, P, Q, &t, &e, &s) == 1) {
        segmentPoint(P, Q, t, X, 3);
        mergeOrFree(kv_bld_sAxpB(i, t, -1, 0.0, X, 0.0, 3), list, A->n, tol);
        result = 1;
      }
    }
  }
  return result;
}

int kv_pgn_x_pgn(const kv_pgn* A, const kv_pgn* B, double* P1, int* i1, int* j1, double* P2,
                 int* i2, int* j2, kv_sAxpB** listA, kv_sAxpB** listB, double tol)
{
  *listA = *listB = nullptr;
  if (!A || !B || A->n < 2 || B->n < 2 || A->dim != B->dim) return -1;
  nu_V_zero(P1, A->dim);
  nu_V_zero(P2, A->dim);
  const double tolerance = std::max(tol, NU_tol_machsqrt);
  if (kv_pgn_q_disks_over(A, B, tolerance) == 0) return 0;
  if (A->dim == 3) {
    const int through = kv_pgn_x_pgn_thru(A, B, P1, i1, j1, P2, i2, j2);
    if (through == 2) return 2;
    if (through != 0) {
      const int extreme = kv_pgn_x_pgn_extreme(A, B, P1, i1, j1, P2, i2, j2);
      if (extreme == 1 || extreme == 2) return extreme;
    }
  }
  const int onB = kv_pgn_sAxpB(A, B, listA, tolerance);
  const int onA = kv_pgn_sAxpB(B, A, listB, tolerance);
  return onB || onA ? 3 : 0;
}
