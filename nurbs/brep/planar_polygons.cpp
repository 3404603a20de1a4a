// Planar polygons and segment predicates. The segment intersection solves
// the 2 x 2 normal equations of the two lines and falls back to end-point
// tests for parallel segments; every slack is explicit so that callers can
// reason about which side of a tolerance a touching case lands on.
#include "nurbs/brep/planar_polygons.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/node_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Edge i runs from vertex i to vertex i + 1, and the wrap-around makes the last edge end at vertex
// 0. The polygon needs at least one vertex, as the remainder by n shows.
const double* vertex(const kv_pgn* pgn, int i) { return pgn->verts[i % pgn->n]; }

// Vertex mean into out (dim coordinates).
void vertexMean(const kv_pgn* pgn, double* out)
{
  nu_V_zero(out, pgn->dim);
  for (int i = 0; i < pgn->n; ++i) nu_V_peq(1.0, pgn->verts[i], out, pgn->dim);
  nu_V_aA(1.0 / pgn->n, out, out, pgn->dim);
}

// Position along a segment: before its start (-1), within it (0), beyond
// its end (1), with the slack m on both sides.
int place(double value, double m)
{
  if (value < -m) return -1;
  if (value <= 1.0 + m) return 0;
  return 1;
}

// Within the slack NU_tol_mach10 of 0 or 1.
bool atEnd(double u) { return std::fabs(u) <= NU_tol_mach10 || std::fabs(u - 1.0) <= NU_tol_mach10; }

}  // namespace

// ---- records ----------------------------------------------------------------

kv_pgn* kv_pgn_bld(int n, int dim, int own)
{
  // Zero vertices are accepted and give a record without a vertex array, whatever own says.
  if ((dim != 2 && dim != 3) || n < 0) return nullptr;
  auto* pgn = static_cast<kv_pgn*>(nu_al_mem(sizeof(kv_pgn)));
  if (!pgn) return nullptr;
  std::memset(pgn, 0, sizeof(kv_pgn));
  pgn->dim = dim;
  pgn->n = n;
  if (own && n > 0) {
    pgn->verts = nu_al_pdps(n, dim);
    if (!pgn->verts) {
      kv_db_pgon(&pgn, 0);
      return nullptr;
    }
    pgn->own = 1;
    // Clearing all coordinates through the first row relies on nu_al_pdps laying the rows out in
    // one block.
    std::memset(pgn->verts[0], 0, sizeof(double) * static_cast<std::size_t>(n) * dim);
  }
  return pgn;
}

void kv_db_pgon(kv_pgn** pgn, int own)
{
  if (!pgn || !*pgn) return;
  // The vertices go only when both the caller and the record say they are owned, so an array
  // wrapped by kv_pgn_from_varray outlives its polygon.
  if (own && (*pgn)->own) nu_dal_pdps(&(*pgn)->verts, (*pgn)->n, (*pgn)->dim);
  void* raw = *pgn;
  nu_dal_mem(&raw, sizeof(kv_pgn));
  *pgn = nullptr;
}

kv_pgn* kv_pgn_copy(const kv_pgn* pgn)
{
  if (!pgn) return nullptr;
  // The copy gets vertices of its own even when the source merely wraps an array, and the derived
  // fields are carried over instead of being recomputed.
  kv_pgn* copy = kv_pgn_bld(pgn->n, pgn->dim, 1);
  if (!copy) return nullptr;
  for (int i = 0; i < pgn->n; ++i) nu_V_copy(pgn->verts[i], copy->verts[i], pgn->dim);
  nu_V_copy(pgn->centroid, copy->centroid, 3);
  nu_V_copy(pgn->normal, copy->normal, 3);
  copy->radius = pgn->radius;
  copy->flatness = pgn->flatness;
  return copy;
}

kv_pgn* kv_pgn_from_varray(double** verts, int n, int dim, int* status)
{
  kv_pgn* pgn = (n > 0 && !verts) ? nullptr : kv_pgn_bld(n, dim, 0);
  if (!pgn) {
    *status = -1;
    return nullptr;
  }
  // The caller's array is wrapped, not copied, and must outlive the polygon. A status of -1 can
  // also come with a valid polygon whose normal could not be formed, so the returned pointer tells
  // whether there is a record to delete.
  pgn->verts = verts;
  *status = kv_pgn_set_fields(pgn);
  return pgn;
}

// ---- fields -----------------------------------------------------------------

int kv_pgn_set_fields(kv_pgn* pgn)
{
  // The order matters: the normal of a polygon with other than three vertices is summed about the
  // centroid, the radius is measured from the centroid, and the flatness needs both centroid and
  // normal.
  kv_pgn_set_centroid(pgn);
  const int status = kv_pgn_set_normal(pgn);
  pgn->radius = kv_pgn_radius(pgn);
  pgn->flatness = kv_pgn_max_dist(pgn);
  return status;
}

int kv_pgn_set_centroid(kv_pgn* pgn)
{
  const int dim = pgn->dim;
  nu_V_zero(pgn->centroid, 3);
  if (pgn->n == 0) return -1;
  if (pgn->n == 3) {
    vertexMean(pgn, pgn->centroid);
    return 0;
  }
  double perimeter = 0.0;
  for (int i = 0; i < pgn->n; ++i) {
    const double* a = vertex(pgn, i);
    const double* b = vertex(pgn, i + 1);
    // Half of each edge's length is credited to both its ends, which weights edge midpoints by
    // length. Extra vertices on a straight side then do not pull the centre: (0,0), (2,0), (4,0),
    // (4,2), (0,2) gives (2, 1), while the vertex mean is (2, 0.8).
    const double half = 0.5 * nu_v_dist(a, b, dim);
    perimeter += 2.0 * half;
    nu_V_peq(half, a, pgn->centroid, dim);
    nu_V_peq(half, b, pgn->centroid, dim);
  }
  // Coinciding vertices, or a single one, would lead to a division by nearly zero. The mean starts
  // afresh from zero and the return of 1 tells the caller about the substitution.
  if (perimeter <= NU_tol_machsqrt) {
    vertexMean(pgn, pgn->centroid);
    return 1;
  }
  nu_V_aA(1.0 / perimeter, pgn->centroid, pgn->centroid, dim);
  return 0;
}

int kv_pgn_set_normal(kv_pgn* pgn)
{
  double* N = pgn->normal;
  nu_V_zero(N, 3);
  if (pgn->dim != 3) return 0;
  double u[3], v[3], x[3];
  if (pgn->n == 3) {
    nu_V_AmB(pgn->verts[0], pgn->verts[2], u, 3);
    nu_V_AmB(pgn->verts[1], pgn->verts[2], v, 3);
    nu_V_AxB(u, v, N);
  } else {
    // The cross products of the fan about the centroid are summed before normalizing, so larger
    // triangles count more and, in a concave polygon, backward ones cancel. Vertices running
    // counter-clockwise give a normal pointing at the viewer.
    for (int i = 0; i < pgn->n; ++i) {
      nu_V_AmB(vertex(pgn, i), pgn->centroid, u, 3);
      nu_V_AmB(vertex(pgn, i + 1), pgn->centroid, v, 3);
      nu_V_ApB(N, nu_V_AxB(u, v, x), N, 3);
    }
  }
  return nu_V_norm(N, 3) ? 0 : -1;
}

double kv_pgn_radius(const kv_pgn* pgn)
{
  double largest = 0.0;
  for (int i = 0; i < pgn->n; ++i)
    largest = std::max(largest, nu_v_dist2(pgn->verts[i], pgn->centroid, pgn->dim));
  return std::sqrt(largest);
}

double kv_pgn_max_dist(const kv_pgn* pgn)
{
  if (pgn->dim != 3) return 0.0;
  double largest = 0.0;
  for (int i = 0; i < pgn->n; ++i)
    largest = std::max(largest, std::fabs(nu_v_difdot(pgn->verts[i], pgn->centroid, pgn->normal, 3)));
  return largest;
}

int kv_pgn_make_planar(kv_pgn* pgn)
{
  if (pgn->dim != 3 || pgn->flatness <= NU_tol_mach10) return 0;
  if (pgn->n < 3) return -1;
  for (int i = 0; i < pgn->n; ++i) {
    const double h = nu_v_difdot(pgn->verts[i], pgn->centroid, pgn->normal, 3);
    // The vertices are moved in place, so a wrapped array changes for its owner as well. Centroid
    // and normal stay as they are; the radius is recomputed because dropping the heights shortens
    // the distances.
    nu_V_meq(h, pgn->normal, pgn->verts[i], 3);
  }
  pgn->flatness = 0.0;
  pgn->radius = kv_pgn_radius(pgn);
  return 0;
}

// ---- point predicates -------------------------------------------------------

int kv_pt_on_seg(const double* P, const double* A, const double* B, double* t, double* dist,
                 double tol, int dim)
{
  const double m = NU_tol_machsqrt;
  double e[3];
  nu_V_AmB(B, A, e, dim);
  const double ee = nu_v_dot(e, e, dim);
  *t = 0.0;
  // A segment shrunk to a point is answered with -1 instead of 1, which lets kv_x_seg_seg_cross
  // recognize two point-like segments.
  if (ee < NU_tol_mach) {
    *dist = nu_v_dist(P, A, dim);
    return *dist <= tol ? -1 : 0;
  }
  const double d = nu_v_difdot(P, A, e, dim);
  // A projection past an end by more than the slack is clamped to that end and reported as 2 if
  // near enough. Within the slack t is not clamped, so it may fall slightly outside 0 to 1. For A
  // = (0,0), B = (4,0), P = (1,2): d = 4, ee = 16, t = 0.25 and the distance is 2.
  if (d < -m * ee) {
    *dist = nu_v_dist(P, A, dim);
    return *dist <= tol ? 2 : 0;
  }
  if (d > (1.0 + m) * ee) {
    *t = 1.0;
    *dist = nu_v_dist(P, B, dim);
    return *dist <= tol ? 2 : 0;
  }
  *t = d / ee;
  double foot[3];
  nu_V_ApbB(A, *t, e, foot, dim);
  *dist = nu_v_dist(P, foot, dim);
  return *dist <= tol ? 1 : 0;
}

// The sign is positive to the left of AB as seen against N, thus inside a counter-clockwise
// polygon. For A = (0,0), B = (2,0), P = (1,3) the wedge 6 over the length 2 gives 3, with t =
// 0.5. The flag is 1 when the projection falls past an end, and -1 for a segment too short for a
// direction, where the plain distance to A is returned. N is not read in two dimensions.
double kv_sd_pt_ln_in_pln(const double* P, const double* N, const double* A, const double* B,
                          int* flag, double* t, int dim)
{
  const double m = NU_tol_machsqrt;
  *flag = 0;
  *t = 0.0;
  double e[3], w[3];
  nu_V_AmB(B, A, e, dim);
  const double L = nu_v_len(e, dim);
  if (L <= m) {
    *flag = -1;
    return nu_v_dist(P, A, dim);
  }
  nu_V_AmB(P, A, w, dim);
  const double ew = nu_v_dot(e, w, dim);
  *t = ew / (L * L);
  if (ew / L < -m || ew / L > L + m) *flag = 1;
  if (dim == 3) return nu_v_trip(N, e, w) / L;
  return nu_v_wedge(e, w) / L;
}

int kv_pln_basis_rep(const double* P, const double* U, const double* V, double* a, double* b,
                     int dim)
{
  const double m = NU_tol_machsqrt;
  *a = *b = 0.0;
  const double pp = nu_v_dot(P, P, dim);
  const double uu = nu_v_dot(U, U, dim);
  const double vv = nu_v_dot(V, V, dim);
  if (uu <= NU_tol_mach * pp) return -1;
  if (vv <= NU_tol_mach * pp) return -2;
  const double uv = nu_v_dot(U, V, dim);
  const double pu = nu_v_dot(P, U, dim);
  const double pv = nu_v_dot(P, V, dim);
  // Cramer's rule on the normal equations of P = a U + b V. For U = (1,0), V = (1,1), P = (2,1): D
  // = 2 - 1 = 1, Na = 4 - 3 = 1, Nb = 3 - 2 = 1, so P = U + V.
  const double D = vv * uu - uv * uv;
  const double Na = vv * pu - pv * uv;
  const double Nb = pv * uu - uv * pu;
  // D is weighed against the numerators before dividing, which rules out huge quotients from
  // nearly parallel U and V. The inclusive comparisons also catch D = 0 with zero numerators. The
  // outputs stay 0 here, whereas -4 below leaves a and b filled in.
  if (std::fabs(Na) * m >= std::fabs(D) || std::fabs(D) <= m * std::fabs(Nb)) return -3;
  *a = Na / D;
  *b = Nb / D;
  double r[3];
  nu_V_aApbBmC(*a, U, *b, V, P, r, dim);
  return nu_v_dot(r, r, dim) > NU_tol_mach ? -4 : 0;
}

namespace {

// The point P against the segment from O to O + W of a collapsed triangle:
// on it when its projection falls within the segment and it lies within m
// of the segment's line (relative to |W|). A triangle collapsed to the
// single point O holds only points within m of O.
bool onDegenerateSide(const double* W, const double* P, int dim)
{
  const double m = NU_tol_machsqrt;
  const double ww = nu_v_dot(W, W, dim);
  if (ww == 0.0) return nu_v_len(P, dim) <= m;
  const double p = nu_v_dot(P, W, dim);
  if (p < -m || p > ww + m * std::sqrt(ww)) return false;
  double r[3];
  // The vector r is ww times the offset from P to its foot on the line, so the tolerance is scaled
  // by ww and no division is needed.
  nu_V_aAmbB(p, W, ww, P, r, dim);
  return nu_v_len(r, dim) <= m * ww;
}

// The non-degenerate side of a triangle whose basis representation failed.
const double* degenerateSide(int representation, const double* U, const double* V,
                             const double* P, int dim)
{
  if (representation == -1) return V;
  if (representation == -2) return U;
  // Parallel sides pointing the same way overlap, so the longer covers the collapsed triangle;
  // sides pointing apart are chosen by the side on which P lies.
  if (nu_v_dot(U, V, dim) > 0.0) return nu_v_dot(U, U, dim) >= nu_v_dot(V, V, dim) ? U : V;
  return nu_v_dot(P, U, dim) >= 0.0 ? U : V;
}

}  // namespace

// The triangle has its corners at the origin, U and V, with P taken relative to the origin. Edges
// 0, 1 and 2 run from the origin to U, U to V and V back; edge 3 marks a collapsed triangle,
// returned as -1. For U = (2,0), V = (0,2), P = (1,1), a = b = 0.5 puts P on edge 1 at t = 0.5.
// Strictly inside, edge stays -1 and t is not written.
int kv_q_V_in_tri(const double* U, const double* V, const double* P, int* edge, double* t,
                  int dim)
{
  const double m = NU_tol_machsqrt;
  *edge = -1;
  double a = 0.0, b = 0.0;
  const int representation = kv_pln_basis_rep(P, U, V, &a, &b, dim);
  // Failures -1 to -3 leave a = b = 0, pass this range test and reach the collapsed case below.
  if (place(a, m) != 0 || place(b, m) != 0 || place(a + b, m) != 0) {
    *t = 0.0;
    return 0;
  }
  if (representation == -4) return 0;
  if (representation == 0) {
    if (std::fabs(b) <= m) {
      *edge = 0;
      *t = a;
    } else if (std::fabs(a) <= m) {
      *edge = 2;
      *t = 1.0 - b;
    } else if (std::fabs(a + b - 1.0) <= m) {
      *edge = 1;
      *t = b;
    }
    return 1;
  }
  if (!onDegenerateSide(degenerateSide(representation, U, V, P, dim), P, dim)) return 0;
  *edge = 3;
  *t = 0.0;
  return -1;
}

int kv_q_disk_over(const double* C1, const double* N1, double r1, const double* C2,
                   const double* N2, double r2, double tol, int dim)
{
  if (nu_v_dist(C1, C2, dim) > r1 + r2 + tol) return 0;
  if (dim == 3) {
    // A disk of radius r1 tilted against the other plane reaches r1 times the sine of the angle
    // out of it, and the cross product's length is that sine. This is a quick rejection: a result
    // of 1 does not prove that the disks meet.
    const double g = std::max(nu_v_xnorm(N1, N2), NU_tol_machsqrt);
    if (std::fabs(nu_v_difdot(C1, C2, N2, 3)) > tol + r1 * g) return 0;
    if (std::fabs(nu_v_difdot(C2, C1, N1, 3)) > tol + r2 * g) return 0;
  }
  return 1;
}

int kv_pgn_q_disks_over(const kv_pgn* A, const kv_pgn* B, double tol)
{
  // Vertices may stand off the mean plane by up to the flatness, so both flatness values widen the
  // tolerance. The polygons must share one dimension.
  return kv_q_disk_over(A->centroid, A->normal, A->radius, B->centroid, B->normal, B->radius,
                        tol + A->flatness + B->flatness, A->dim);
}

int kv_pgn_q_pt_on_bnd(const kv_pgn* pgn, const double* P, int* edge, double* t, double tol)
{
  const int dim = pgn->dim;
  // Vertices are tried before edges, so a point near a corner is reported as the start of an edge
  // with t = 0, not as the end of the edge before it. Without a hit, edge and t stay untouched.
  for (int i = 0; i < pgn->n; ++i) {
    if (nu_v_dist(P, pgn->verts[i], dim) <= tol) {
      *edge = i;
      *t = 0.0;
      return 1;
    }
  }
  for (int i = 0; i < pgn->n; ++i) {
    const double* a = vertex(pgn, i);
    double e[3], foot[3];
    nu_V_AmB(vertex(pgn, i + 1), a, e, dim);
    const double ee = nu_v_dot(e, e, dim);
    if (ee == 0.0) continue;  // a repeated vertex: the vertex test covered it
    const double u = nu_v_difdot(P, a, e, dim) / ee;
    if (u < 0.0 || u > 1.0) continue;
    nu_V_ApbB(a, u, e, foot, dim);
    if (nu_v_dist(P, foot, dim) <= tol) {
      *edge = i;
      *t = u;
      return 1;
    }
  }
  return 0;
}

// Tests the point against the line of each edge, which presumes a convex polygon running
// counter-clockwise about its normal. Returns 2 for inside, 1 for inside but within tol of an
// edge, 0 for on the boundary, -1 for just outside within tol and -2 for farther out.
int kv_pgn_planar_classify_pt(const kv_pgn* pgn, const double* P, int* edge, double* t,
                              double tol)
{
  const double m = NU_tol_machsqrt;
  const int dim = pgn->dim;
  *edge = -1;
  if (pgn->n < 1) return -2;
  if (nu_v_dist(P, pgn->centroid, dim) > pgn->radius + tol) return -2;
  double Q[3];
  nu_V_copy(P, Q, dim);
  if (dim == 3) {
    const double h = nu_v_difdot(P, pgn->centroid, pgn->normal, 3);
    if (std::fabs(h) > tol) return -2;
    nu_V_meq(h, pgn->normal, Q, 3);
  }

  // Signed distances from the edges' lines, inside positive.
  double best = 10.0 * tol;
  int bestEdge = -1;
  double bestT = 0.0;
  bool beyondCorner = false;
  for (int i = 0; i < pgn->n; ++i) {
    int flag = 0;
    double u = 0.0;
    const double f = kv_sd_pt_ln_in_pln(Q, pgn->normal, vertex(pgn, i), vertex(pgn, i + 1), &flag, &u, dim);
    // This comes before the flag is looked at, because a convex polygon lies on one side of an
    // edge's line even beyond the edge's ends.
    if (f < -tol) return -2;
    if (flag != 0) {
      // Outside the line of an edge past its ends: the point lies outside
      // the polygon, off a corner, whatever the other edges say.
      if (f < -m) beyondCorner = true;
      continue;
    }
    if (std::fabs(f) <= m) {
      *edge = i;
      *t = u;
      return 0;
    }
    // The smallest signed distance wins, so an edge the point lies slightly outside of outranks
    // those it is inside of. With tol = 0.01, distances 0.004 and -0.003 leave best at -0.003,
    // which leads to the outside branch.
    if (std::fabs(f) <= tol && f < best) {
      best = f;
      bestEdge = i;
      bestT = u;
    }
  }
  if (best > 0.0 && !beyondCorner) {
    if (best <= tol) {
      *edge = bestEdge;
      *t = bestT;
      return 1;
    }
    return 2;
  }

  // Just outside: the nearest place is that edge or a vertex.
  best = best > 0.0 ? best : std::fabs(best);
  for (int i = 0; i < pgn->n; ++i) {
    const double d = nu_v_dist(pgn->verts[i], Q, dim);
    // Off a corner with no edge recorded, best still has its start value of ten times tol; a
    // vertex may replace it, and the check against tol after the loop decides.
    if (d < best) {
      bestEdge = i;
      best = d;
      bestT = 0.0;
      if (d <= m) {
        *edge = i;
        *t = 0.0;
        return 0;
      }
    }
  }
  if (best > tol) return -2;
  *edge = bestEdge;
  *t = bestT;
  return -1;
}

int kv_pgn_q_pt_on(const kv_pgn* pgn, const double* P, double tol)
{
  const double m = NU_tol_machsqrt;
  int edge = -1;
  double t = 0.0;
  if (pgn->dim == 2 || pgn->flatness <= m)
    return kv_pgn_planar_classify_pt(pgn, P, &edge, &t, tol) >= -1 ? 1 : 0;
  const double* Z = pgn->centroid;
  if (nu_v_dist(P, Z, 3) > pgn->radius + tol) return 0;
  if (std::fabs(nu_v_difdot(P, Z, pgn->normal, 3)) >= pgn->flatness + tol) return 0;
  // A polygon that is not flat is treated as a fan of triangles from the centroid, each tested in
  // its own plane.
  for (int i = 0; i < pgn->n; ++i) {
    double U[3], W[3], n[3], X[3];
    nu_V_AmB(vertex(pgn, i), Z, U, 3);
    nu_V_AmB(vertex(pgn, i + 1), Z, W, 3);
    nu_V_AxB(U, W, n);
    if (!nu_V_norm(n, 3)) nu_V_copy(pgn->normal, n, 3);
    const double d = nu_v_difdot(P, Z, n, 3);
    if (std::fabs(d) >= tol) continue;
    nu_V_AmB(P, Z, X, 3);
    // The point is dropped into the triangle's plane first, since kv_q_V_in_tri rejects a point
    // that U and V cannot represent. Its result -1, a hit on a collapsed triangle, counts as well.
    nu_V_meq(d, n, X, 3);
    if (kv_q_V_in_tri(U, W, X, &edge, &t, 3) != 0) return 1;
  }
  return kv_pgn_q_pt_on_bnd(pgn, P, &edge, &t, tol);
}

// ---- segment intersection ---------------------------------------------------

int kv_x_seg_seg(const double* A, const double* B, const double* E, const double* F, double* s0,
                 double* s1, double* t0, double* t1, double* d0, double* d1, double tol,
                 int dim)
{
  *s0 = *s1 = *t0 = *t1 = *d0 = *d1 = 0.0;
  const int crossing = kv_x_seg_seg_cross(A, B, E, F, s0, t0, d0, tol, dim);
  if (crossing != -4) return crossing;
  const int overlap = kv_x_seg_seg_parallel(A, B, E, F, s0, s1, t0, t1, d0, d1, tol, dim);
  // An overlap becomes 5 because 2 already stands for a crossing result.
  return overlap == 2 ? 5 : overlap;
}

int kv_x_seg_seg_cross(const double* A, const double* B, const double* E, const double* F,
                       double* s, double* t, double* dist, double tol, int dim)
{
  const double m = NU_tol_machsqrt;
  // A point-like AB is tested as a point against EF. Here s is not written; kv_x_seg_seg has set
  // it to 0 beforehand.
  if (nu_v_dist2(A, B, dim) <= NU_tol_mach) {
    const int on = kv_pt_on_seg(A, E, F, t, dist, tol, dim);
    return on == 0 ? 0 : (on == -1 ? -3 : -1);
  }
  if (nu_v_dist2(E, F, dim) <= NU_tol_mach) {
    const int on = kv_pt_on_seg(E, A, B, s, dist, tol, dim);
    return on == 0 ? 0 : (on == -1 ? -3 : -2);
  }

  double e1[3], e2[3], XA[3], XE[3];
  nu_V_AmB(B, A, e1, dim);
  nu_V_AmB(F, E, e2, dim);
  const double L1 = nu_v_dot(e1, e1, dim);
  const double L2 = nu_v_dot(e2, e2, dim);
  const double k = nu_v_dot(e1, e2, dim);
  // Least squares for the closest points of the two lines gives s L1 - t k = u and s k - t L2 = w,
  // with determinant G. For A = (0,0), B = (2,0), E = (1,-1), F = (1,3): G = -64, Ns = -32, Nt =
  // -16, so s = 0.5, t = 0.25 and both points are (1,0).
  const double G = k * k - L1 * L2;
  const double u = nu_v_difdot(E, A, e1, dim);
  const double w = nu_v_difdot(E, A, e2, dim);
  const double Ns = w * k - u * L2;
  const double Nt = w * L1 - k * u;
  if (std::fabs(Ns) * m >= std::fabs(G) || std::fabs(G) <= m * std::fabs(Nt)) return -4;

  *s = Ns / G;
  *t = Nt / G;
  nu_V_ApbB(A, *s, e1, XA, dim);
  nu_V_ApbB(E, *t, e2, XE, dim);
  *dist = nu_v_dist(XA, XE, dim);
  // This is the gap between the unbounded lines, in space possibly skew. The segments cannot be
  // closer, so a larger gap ends the search.
  if (*dist > tol) return 0;

  const int ps = place(*s, m);
  const int pt = place(*t, m);
  if (ps == 0 && pt == 0) return 1;
  // The lines may meet just past an end of EF that itself still lies within tol of AB, so that end
  // is measured again as a point.
  if (ps == 0) {
    *t = pt < 0 ? 0.0 : 1.0;
    return kv_pt_on_seg(pt < 0 ? E : F, A, B, s, dist, tol, dim) != 0 ? 3 : 0;
  }
  if (pt == 0) {
    *s = ps < 0 ? 0.0 : 1.0;
    if (ps < 0) return kv_pt_on_seg(A, E, F, t, dist, tol, dim) != 0 ? 3 : 0;
    return kv_pt_on_seg(B, E, F, t, dist, tol, dim) != 0 ? 2 : 0;
  }
  *s = ps < 0 ? 0.0 : 1.0;
  *t = pt < 0 ? 0.0 : 1.0;
  *dist = nu_v_dist(ps < 0 ? A : B, pt < 0 ? E : F, dim);
  return *dist <= tol ? 4 : 0;
}

namespace {

// The four end-point tests of two parallel segments and the reduction of
// the ends found on the other segment to the overlap's two ends.
struct ParallelEnds {
  double uA = 0, uB = 0, vE = 0, vF = 0;  // A, B on EF; E, F on AB
  double dA = 0, dB = 0, dE = 0, dF = 0;
  // The reduction clears these flags as ends are found redundant; the parameters and distances
  // stay available for the result.
  bool a = false, b = false, e = false, f = false;
  int n() const { return int(a) + int(b); }
  int k() const { return int(e) + int(f); }
};

}  // namespace

int kv_x_seg_seg_parallel(const double* A, const double* B, const double* E, const double* F,
                          double* s0, double* s1, double* t0, double* t1, double* d0,
                          double* d1, double tol, int dim)
{
  const double m = NU_tol_machsqrt;
  ParallelEnds p;
  p.a = kv_pt_on_seg(A, E, F, &p.uA, &p.dA, tol, dim) != 0;
  p.b = kv_pt_on_seg(B, E, F, &p.uB, &p.dB, tol, dim) != 0;
  p.e = kv_pt_on_seg(E, A, B, &p.vE, &p.dE, tol, dim) != 0;
  p.f = kv_pt_on_seg(F, A, B, &p.vF, &p.dF, tol, dim) != 0;
  *d0 = p.dA;
  *d1 = p.dB;

  // A pass either returns or clears at least one flag, so the loop ends. It aims for one end from
  // each segment or both ends from one of them.
  while (p.n() > 0) {
    const int n = p.n();
    const int k = p.k();
    if (k == 0) {
      if (n == 1) return 0;
      *s0 = 0.0;  // AB lies within EF
      *t0 = p.uA;
      *s1 = 1.0;
      *t1 = p.uB;
      return 2;
    }
    if (n == 1 && k == 1) {
      // From the end X of AB on EF to the end Y of EF on AB.
      const double yOnAB = p.e ? p.vE : p.vF;
      const double yOnEF = p.e ? 0.0 : 1.0;
      const double yDist = p.e ? p.dE : p.dF;
      if (p.a) {
        *s0 = 0.0;
        *t0 = p.uA;
        *s1 = yOnAB;
        *t1 = yOnEF;
        *d1 = yDist;
      } else {
        *s0 = yOnAB;
        *t0 = yOnEF;
        *s1 = 1.0;
        *t1 = p.uB;
        *d0 = yDist;
      }
      // Segments that merely touch end to end shrink to one point, whose parameters are snapped to
      // exact ends.
      if (std::fabs(*s0 - *s1) >= m) return 2;
      *s0 = *s1 = *s0 < 0.5 ? 0.0 : 1.0;
      *t0 = *t1 = *t0 < 0.5 ? 0.0 : 1.0;
      return 1;
    }
    if (n == 1 && k == 2) {
      // If AB's one end coincides with an end of EF it is redundant, and EF lies within AB.
      // Otherwise the EF end nearer to it is dropped, leaving the far end to close the overlap.
      const double o = p.a ? p.uA : p.uB;
      if (atEnd(o)) {
        p.a = p.b = false;
      } else if (o < 0.5) {
        p.e = false;
      } else {
        p.f = false;
      }
      continue;
    }
    if (n == 2 && k == 1) {
      const double o = p.e ? p.vE : p.vF;
      if (atEnd(o)) {
        p.e = p.f = false;
      } else if (o < 0.5) {
        p.a = false;
      } else {
        p.b = false;
      }
      continue;
    }
    // n == 2 and k == 2: A first, then B.
    if (atEnd(p.uA)) {
      // For identical segments both A and B sit at ends of EF and are cleared, so the loop ends
      // and EF is reported.
      p.a = false;
    } else {
      // A interior to EF needs the EF end in the B half of AB as its partner.
      p.e = p.vE >= 0.5;
      p.f = !p.e;
    }
    if (atEnd(p.uB)) {
      p.b = false;
    } else if (p.k() == 2) {
      p.e = p.vE < 0.5;
      p.f = !p.e;
    } else {
      // Neither end of AB matches an end of EF, so AB counts as lying within EF and the next pass
      // returns it.
      p.e = p.f = false;
    }
  }

  // The result is ordered along AB, so s0 does not exceed s1, and t runs backwards for opposed
  // segments: with E at 0.75 and F at 0.25 on AB, s goes from 0.25 to 0.75 and t from 1 to 0.
  if (p.k() != 2) return 0;
  // EF lies within AB, in AB's direction or against it.
  const bool forward = p.vF > p.vE;
  *s0 = forward ? p.vE : p.vF;
  *s1 = forward ? p.vF : p.vE;
  *t0 = forward ? 0.0 : 1.0;
  *t1 = forward ? 1.0 : 0.0;
  *d0 = forward ? p.dE : p.dF;
  *d1 = forward ? p.dF : p.dE;
  return 2;
}
