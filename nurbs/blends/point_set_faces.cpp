/*
 * Builds a trimmed face that follows boundary chains and a point cloud, and also the parameter
 * surface such a fit can use. pset_face_from_bndry copies the given surface or lays a plane
 * through the sampled boundaries, cuts a helper face along the chains, chooses cloud points by
 * their place in its trimmed domain, and then fits the result from chains and points. Faces are
 * kept in rings, and both the helper and the result are picked as a face with one boundary per
 * chain that misses the domain's low corner. The order of a chain decides which tedge each entry
 * of values belongs to.
 */
#include "nurbs/blends/point_set_faces.h"

#include "nurbs/blends/point_set_curves.h"
#include "nurbs/blends/point_set_storage.h"
#include "nurbs/blends/reference_plane.h"
#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using pset_storage::Block;
using pset_storage::PointRefs;

// Samples per unit of length along boundary curves.
constexpr double kCurveDensity = 5.0;
// Distance tolerance of the splits of the parameter surface's face.
constexpr double kSplitTol = 0.001;

// Every spline of a curve, in ring order.
template <typename F>
void eachSpline(nu_curve* crv, F&& f)
{
  nu_spline* bs = crv->bs0;
  for (int i = 0; bs && i < crv->nbs; ++i, bs = bs->next) f(bs);
}

int spanSlots(nu_curve* crv)
{
  int n = 0;
  eachSpline(crv, [&](nu_spline* bs) { n += std::max(bs->n, 0); });
  return n;
}

// The counts of all splines run on in one array, without gaps for zero-length spans;
// pset_crv_samples reads them in that same order. least gives the smallest count per span for a
// spline.
template <typename Least>
int curveSpanCounts(nu_curve* crv, double factor, int* counts, Least&& least)
{
  if (!crv || !counts) return 0;
  int written = 0;
  eachSpline(crv, [&](nu_spline* bs) { written += pset_bs_span_samples_min(counts + written, bs, factor, least(bs)); });
  return written;
}

// The samples of the curves of several entries, one array per curve.
struct CurveSets {
  int n = 0;
  Block<int> counts;
  Block<double*> xyz;
  Block<double**> refs;
  explicit CurveSets(int curves) : n(curves), counts(curves), xyz(curves), refs(curves)
  {
    for (int i = 0; ok() && i < n; ++i) {
      counts[i] = 0;
      xyz[i] = nullptr;
      refs[i] = nullptr;
    }
  }
  ~CurveSets()
  {
    for (int i = 0; ok() && i < n; ++i) pset_crv_samples_db(counts[i], &xyz[i], &refs[i]);
  }
  bool ok() const { return counts.ok() && xyz.ok() && refs.ok(); }
  // 0; 1 not a curve entry; 2 out of memory.
  int sample(int i, nu_ob* entry, pset_span_counter counter)
  {
    // Each index may be sampled once, since pset_crv_samples overwrites the slot's pointers
    // without freeing what they held.
    nu_curve* crv = pset_entry_curve(entry);
    if (!crv) return 1;
    return pset_crv_samples(crv, kCurveDensity, counter, &counts[i], &xyz[i], &refs[i]) ? 2 : 0;
  }
};

int totalCurves(int nbnd, const int* counts)
{
  int n = 0;
  for (int k = 0; k < nbnd; ++k) n += std::max(counts[k], 0);
  return n;
}

int boundaryCount(const nu_face* f)
{
  int n = 0;
  const nu_boundary* b = f->ob;
  if (!b) return 0;
  do {
    ++n;
    b = b->next;
  } while (b && b != f->ob);
  return n;
}

// Takes f out of its ring (its neighbours close up) and deletes it.
void dropFace(nu_face* f)
{
  // f leaves as a ring of one, so its former neighbours can no longer be reached from it when it
  // is deleted.
  if (f->next && f->next != f) {
    f->next->prev = f->prev;
    f->prev->next = f->next;
  }
  f->next = f->prev = f;
  nu_db_face(&f);
}

// The face of the ring holding (u, v) in its trimmed domain: points on a
// pedge count as inside.
bool holds(nu_face* f, double u, double v)
{
  int status = 0, on = 0;
  nu_set_face_mono(f, &status);
  return nu_q_f_uv_act(f, u, v, &on) != 0;
}

// The first face of the ring with nbnd boundaries not holding (u, v).
nu_face* pick(nu_face* ring, int nbnd, double u, double v)
{
  // Example: an outer loop with one hole cuts a surface into an outside piece and a middle piece
  // with two boundaries each, and a hole piece with one. For nbnd = 2 the count rules out the hole
  // piece, and a point (u, v) in the outside piece rules out that one.
  nu_face* f = ring;
  do {
    if (boundaryCount(f) == nbnd && !holds(f, u, v)) return f;
    f = f->next;
  } while (f && f != ring);
  return nullptr;
}

// Deletes every face of the ring but keep (all when keep is null).
void dropOthers(nu_face* ring, nu_face* keep)
{
  // The faces are listed before the first is deleted, because dropFace relinks the ring and frees
  // the nodes a walk would still need.
  int n = 0;
  nu_face* f = ring;
  do {
    ++n;
    f = f->next;
  } while (f && f != ring);
  Block<nu_face*> all(n);
  if (!all.ok()) return;
  f = ring;
  for (int i = 0; i < n; ++i, f = f->next) all[i] = f;
  for (int i = 0; i < n; ++i)
    if (all[i] != keep) dropFace(all[i]);
}

// Splits the face by one curve of a chain (its 3-D form kept): > 0 the
// face was cut (new faces or a slot), 0 nothing was cut, < 0 an error.
int splitBy(nu_face* face, nu_curve* crv)
{
  int nfaces = 0, nslots = 0, status = 0;
  const int r = nu_f_split(face, crv, nullptr, kSplitTol, 1, &nfaces, &nslots, &status);
  // Only -2 is an error; another negative result counts as nothing cut unless slots were made.
  if (r == -2) return -1;
  return r > 0 || nslots > 0 ? 1 : 0;
}

// Works on (u, v) pairs and adds the two differences: (0, 0) and (3, 4) are 7 apart.
double surfaceDistance1(const double* a, const double* b) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]); }

// The ends of a one-parameter object.
bool endsOf(nu_ob* ob, double* P0, double* P1)
{
  double d[2];
  return ob && nu_domain(ob, d) == 0 && nu_eval1_0(d[0], ob, P0) >= 0 && nu_eval1_0(d[1], ob, P1) >= 0;
}

// The distance from P to the 3-D edge of te; negative when unmeasurable.
double edgeDistance(const nu_tedge* te, const double* P)
{
  nu_ob* edge = nu_edge_of_te(te);
  double t = 0, Q[3];
  if (!edge || nu_close_point(edge, P, &t) != 0 || nu_eval1_0(t, edge, Q) < 0) return -1;
  return nu_v_dist(P, Q, 3);
}

// Values closer to zero than NU_tol_dist have neither sign and so change nothing at their edge.
bool hasSign(double c, int sign) { return sign < 0 ? c <= -NU_tol_dist : c >= NU_tol_dist; }

// The presence of values of each sign over the entries' curves.
void valueSigns(int nbnd, const int* counts, double* const* values, bool* neg, bool* pos)
{
  *neg = *pos = false;
  if (!values) return;
  for (int k = 0; k < nbnd; ++k)
    for (int j = 0; values[k] && j < counts[k]; ++j) {
      *neg = *neg || hasSign(values[k][j], -1);
      *pos = *pos || hasSign(values[k][j], 1);
    }
}

// The cloud points that take part in the face's fit: 0, or 4 (invalid
// region, out of memory, a failed inside test or edge measure).
int facePoints(const pset_region* region, nu_surface* psrf, const nu_cp_list* set, int kind, nu_face* face,
               double* const* values, const pset_loop_start* starts, int nbnd, const int* counts, PointRefs& taken)
{
  bool neg = false, pos = false;
  valueSigns(nbnd, counts, values, &neg, &pos);
  int status = 0;
  nu_set_face_mono(face, &status);
  double uv[2] = {0, 0};
  bool had = false;
  int i = 0;
  for (nu_cpoint* c = set->cp1; c && i < set->n; c = c->next, ++i) {
    int in = 1;
    if (kind != 0 && pset_pt_in_region(&in, c->P, kind, region)) return 4;
    if (!in) continue;
    double F[3], N[3];
    // had tells the next call whether uv holds the result of the point before. A point without a
    // result is left out, and the search after it is told that uv is of no use.
    had = pset_pt_uv_on_srf_cls(F, psrf, uv, c->P, N, had ? 1 : 0) == 1;
    if (!had) continue;
    int on = 0, near = 0;
    const bool inside = nu_q_f_uv_act(face, uv[0], uv[1], &on) != 0;
    // A negative value keeps inside points away from its edge, a positive one lets outside points
    // in: with -0.5 an inside point 0.3 from the edge is left out, with 0.5 an outside point at
    // 0.3 is taken. Where no value has the sign in question, no distance is measured.
    if (inside ? neg : pos) {
      if (pset_pt_near_te(&near, starts, nbnd, F, inside ? -1 : 1, values)) return 4;
    }
    const bool take = inside ? !near : near;
    if (take && !taken.add(c->P)) return 4;
  }
  return 0;
}

// The surface of the ring's single face, taken out of it; the ring is
// deleted. 0; 4 the fit failed; 5 not exactly one face.
int surfaceOfSingleFace(int status, int nfaces, nu_face* faces, nu_surface** out)
{
  // The surface is detached before the ring is deleted, since it would otherwise go with its face.
  // The ring is freed after a failed fit as well.
  if (status == 0 && nfaces == 1 && faces) {
    *out = faces->srf;
    faces->srf = nullptr;
  }
  if (faces) nu_db_face_l(faces);
  if (status) return 4;
  return nfaces == 1 && *out ? 0 : 5;
}

// The face trimmed by one entry's chain: its first curve splits one of the
// ring's faces, the rest the same face. 0; 3 a split error; 4 no face was
// split; 5 no tedge of the first curve, or the last split cut nothing.
int trimByChain(nu_face* ring, int count, nu_ob* const* chain, nu_face** cut, nu_tedge** first)
{
  nu_curve* c0 = pset_entry_curve(chain[0]);
  if (!c0) return 3;
  nu_face* f = ring;
  *cut = nullptr;
  // Earlier chains may have cut the ring into several faces, so the first curve is tried on one
  // after the other until it cuts.
  do {
    const int r = splitBy(f, c0);
    if (r < 0) return 3;
    if (r > 0) {
      *cut = f;
      break;
    }
    f = f->next;
  } while (f && f != ring);
  if (!*cut) return 4;
  // The tedge of the first curve anchors the chain: loopStarts later makes it, or its twin, the
  // first of its loop.
  if (pset_te_of_crv(*cut, c0, first)) return 5;
  for (int j = 1; j < count; ++j) {
    nu_curve* c = pset_entry_curve(chain[j]);
    if (!c) return 3;
    const int r = splitBy(*cut, c);
    if (r < 0) return 3;
    // A curve in the middle of the chain may cut nothing; just the last one is required to.
    if (r == 0 && j + 1 == count) return 5;
  }
  return 0;
}

// The loop starts on the chosen face: each entry's tedge or its twin made
// the first of its loop, with the loop's signed position. 0, or 3.
int loopStarts(nu_face* face, int nbnd, const int* counts, nu_ob** const* chains, pset_loop_start* starts)
{
  for (int k = 0; k < nbnd; ++k) {
    nu_tedge* te = starts[k].te;
    // The recorded tedge may lie on the neighbouring face; its twin is the same edge seen from the
    // other side.
    if (te->owner->owner != face) te = te->twin;
    if (!te || !te->owner || te->owner->owner != face) return 3;
    te->owner->te0 = te;
    // pos counts the face's loops from 1, which leaves its sign free to carry the direction: the
    // second loop, run against its chain, gets -2.
    int pos = 1;
    for (nu_boundary* b = face->ob; b != te->owner; b = b->next, ++pos)
      if (b->next == face->ob) return 3;
    // One curve has no successor to compare with, and two that close a loop meet at both ends, so
    // the shared end tells nothing about direction. pos stays positive for them.
    if (counts[k] > 2) {
      int err = 0;
      const int against = pset_te_against_chain(pset_entry_curve(chains[k][0]), pset_entry_curve(chains[k][1]), &err, te);
      if (err) return 3;
      if (against) pos = -pos;
    }
    starts[k] = {te, pos, counts[k]};
  }
  return 0;
}

}  // namespace

nu_curve* pset_entry_curve(nu_ob* entry)
{
  if (!entry) return nullptr;
  if (entry->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(entry);
  if (entry->id != NU_TEDGE_ID) return nullptr;
  nu_ob* edge = nu_edge_of_te(reinterpret_cast<nu_tedge*>(entry));
  return edge && edge->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(edge) : nullptr;
}

int pset_crv_span_samples(nu_curve* crv, double factor, int* counts)
{
  return curveSpanCounts(crv, factor, counts, [](const nu_spline* bs) { return bs->m < 3 ? 6 : 2 * bs->m; });
}

int pset_crv_span_counts(nu_curve* crv, double factor, int* counts)
{
  // Coarser than pset_crv_span_samples: a cubic gets at least 3 samples per span here and 6 there.
  return curveSpanCounts(crv, factor, counts, [](const nu_spline* bs) { return std::max(bs->m, 2); });
}

int pset_crv_samples(nu_curve* crv, double factor, pset_span_counter counter, int* n, double** out, double*** refs)
{
  *n = 0;
  *out = nullptr;
  *refs = nullptr;
  if (!crv || !crv->bs0 || !crv->bs0->node0) return 1;
  Block<int> counts(spanSlots(crv));
  if (!counts.ok()) return 1;
  const int spans = counter(crv, factor, counts.p);
  // The start of the curve is one extra sample: two spans with 6 and 8 samples give 15 points.
  int total = 1;
  for (int i = 0; i < spans; ++i) total += counts[i];
  *out = nu_al_dbl(3 * total);
  *refs = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(total)));
  if (!*out || !*refs) {
    *n = total;
    // Both blocks were requested for total points, and the release needs that size; a block that
    // could not be allocated is null and is passed over.
    pset_crv_samples_db(total, out, refs);
    *n = 0;
    return 1;
  }
  int k = 0, span = 0;
  const auto put = [&](nu_spline* bs, double t) {
    if (k >= total) return;
    double* P = *out + 3 * k;
    // A failed evaluation stores the zero point, so the parameter keeps its slot and no coordinate
    // is left unset.
    if (nu_eval1_0(t, O(bs), P) < 0) nu_V_zero(P, 3);
    (*refs)[k++] = P;
  };
  put(crv->bs0, *crv->bs0->node0->t);
  // The start of each further spline gets no sample of its own, since the end of the one before
  // covers the joint.
  eachSpline(crv, [&](nu_spline* bs) {
    for (const nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
      const double t0 = *c->t, t1 = *c->next->t;
      if (t1 == t0 || span >= spans) continue;
      const int m = counts[span++];
      for (int j = 1; j <= m; ++j) put(bs, j == m ? t1 : t0 + j * (t1 - t0) / m);
    }
  });
  *n = k;
  // Slots not filled are released with the block's full size.
  if (k < total) {
    // Blocks are released by size and the caller knows just k, so the filled part moves into new
    // blocks of exactly that size. The references must then point into the new coordinates, not
    // the old ones.
    double* xyz = *out;
    double** r = *refs;
    *out = nu_al_dbl(3 * k);
    *refs = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(std::max(k, 1))));
    for (int i = 0; *out && *refs && i < k; ++i) {
      nu_V_copy(xyz + 3 * i, *out + 3 * i, 3);
      (*refs)[i] = *out + 3 * i;
    }
    pset_crv_samples_db(total, &xyz, &r);
    if (!*out || !*refs) {
      pset_crv_samples_db(k, out, refs);
      *n = 0;
      return 1;
    }
  }
  return 0;
}

// n has to be the count the arrays were allocated for, as it sets the sizes given back.
void pset_crv_samples_db(int n, double** out, double*** refs)
{
  if (out && *out) nu_dal_dbl(out, 3 * n);
  if (refs && *refs) nu_dal_mem(reinterpret_cast<void**>(refs), sizeof(double*) * static_cast<std::size_t>(std::max(n, 1)));
}

int pset_bndry_plane_with(const int* counts, int nbnd, nu_ob** const* chains, pset_span_counter counter,
                          const double* dir, double margin, nu_surface** out)
{
  *out = nullptr;
  if (!counts || !chains || nbnd < 1) return 1;
  CurveSets sets(totalCurves(nbnd, counts));
  if (!sets.ok()) return 1;
  int i = 0;
  for (int k = 0; k < nbnd; ++k) {
    if (counts[k] > 0 && !chains[k]) return 1;
    for (int j = 0; j < counts[k]; ++j)
      if (sets.sample(i++, chains[k][j], counter)) return 1;
  }
  return plane_from_points(sets.n, sets.counts.p, sets.refs.p, nullptr, dir, margin, out) ? 2 : 0;
}

int pset_bndry_plane(const int* counts, int nbnd, nu_ob** const* chains, nu_surface** out)
{
  return pset_bndry_plane_with(counts, nbnd, chains, pset_crv_span_samples, nullptr, 0.01, out);
}

int pset_te_of_crv(nu_face* face, nu_curve* crv, nu_tedge** out)
{
  *out = nullptr;
  if (!face || !face->ob || !crv) return 5;
  nu_boundary* b = face->ob;
  do {
    if (b->btype < 0 && b->te0) {
      *out = b->te0;
      return 0;
    }
    b = b->next;
  } while (b && b != face->ob);
  auto* ob = O(crv);
  double d[2], M[3], uv[2];
  int flag = 0;
  // The curve's middle is compared, because its ends are shared with neighbouring tedges and could
  // match either one.
  if (nu_domain(ob, d) || nu_eval1_0(0.5 * (d[0] + d[1]), ob, M) < 0 || !nu_cls_pt_srf(face->srf, M, uv, &flag))
    return 5;
  double best = 10000;
  b = face->ob;
  do {
    nu_tedge* te = b->te0;
    for (int guard = 0; te && guard < 100000; ++guard) {
      double pd[2];
      if (te->pedge && nu_domain(te->pedge, pd) == 0)
        for (int s = 0; s <= 64; ++s) {
          double q[2];
          if (nu_eval1_0(pd[0] + (pd[1] - pd[0]) * s / 64, te->pedge, q) < 0) continue;
          const double e = surfaceDistance1(q, uv);
          if (e < best) {
            best = e;
            *out = te;
          }
        }
      te = te->next;
      if (te == b->te0) break;
    }
    b = b->next;
  } while (b && b != face->ob);
  return *out ? 0 : 5;
}

int pset_te_against_chain(nu_curve* first, nu_curve* second, int* err, nu_tedge* te)
{
  *err = 1;
  // err stays 1 until the measurements are complete, so a return of 0 means the same direction
  // only when err is 0.
  if (!first || !second || !te || !te->pedge || !te->owner || !te->owner->owner) return 0;
  double a0[3], a1[3], b0[3], b1[3];
  if (!endsOf(O(first), a0, a1) || !endsOf(O(second), b0, b1)) return 0;
  // The end of the first curve that the second shares.
  const double* meet = std::min(nu_v_dist(a1, b0, 3), nu_v_dist(a1, b1, 3)) <=
                               std::min(nu_v_dist(a0, b0, 3), nu_v_dist(a0, b1, 3))
                           ? a1
                           : a0;
  double uv[2], q0[2], q1[2];
  int flag = 0;
  if (!nu_cls_pt_srf(te->owner->owner->srf, meet, uv, &flag) || !endsOf(te->pedge, q0, q1)) return 0;
  *err = 0;
  // The chain leaves the first curve at meet, so a tedge that starts there runs against it.
  // Example: with a first curve from A to B and a second from B to C, a pedge from B to A gives 1
  // and one from A to B gives 0.
  return nu_v_dist(uv, q0, 2) < nu_v_dist(uv, q1, 2) ? 1 : 0;
}

int pset_pt_near_te(int* near, const pset_loop_start* starts, int nbnd, const double* P, int sign,
                    double* const* values)
{
  *near = 0;
  if (!values || !starts) return 0;
  for (int k = 0; k < nbnd; ++k) {
    if (!values[k]) continue;
    nu_tedge* te = starts[k].te;
    // values[k][j] belongs to the j-th curve of the chain, so the walk leaves the starting tedge
    // in the chain's direction, which is backwards where pos is negative.
    for (int j = 0; te && j < starts[k].count; ++j) {
      const double c = values[k][j];
      if (hasSign(c, sign)) {
        const double d = edgeDistance(te, P);
        if (d < 0) return 1;
        if (d <= std::fabs(c)) {
          *near = 1;
          return 0;
        }
      }
      te = starts[k].pos < 0 ? te->prev : te->next;
      if (te == starts[k].te) break;
    }
  }
  return 0;
}

int pset_face_pick(int nbnd, double u, double v, nu_face** faces)
{
  if (!faces || !*faces) return 1;
  nu_face* keep = pick(*faces, nbnd, u, v);
  // Without a match the ring is deleted and *faces becomes null, so the caller has nothing left to
  // free.
  dropOthers(*faces, keep);
  *faces = keep;
  return keep ? 0 : 2;
}

int pset_bndry_face(nu_surface* psrf, int nbnd, const int* counts, nu_ob** const* chains, pset_loop_start* starts,
                    nu_face** out)
{
  *out = nullptr;
  // The faces are cut on a copy, which leaves psrf with the caller.
  nu_surface* copy = nu_srf_copy(psrf, nullptr);
  nu_face* ring = copy ? nu_face_srf(copy) : nullptr;
  if (!ring) {
    nu_db_srf(&copy);
    return 3;
  }
  ring->next = ring->prev = ring;
  const nu_srf_box d = nu_srf_domain(psrf);
  for (int k = 0; k < nbnd; ++k) {
    nu_face* cut = nullptr;
    if (counts[k] < 1 || !chains[k] || trimByChain(ring, counts[k], chains[k], &cut, &starts[k].te)) {
      dropOthers(ring, nullptr);
      return 3;
    }
  }
  // The chains must leave the low corner (u0, v0) of the domain outside, because pick takes that
  // corner as the mark of the outer piece.
  nu_face* keep = pick(ring, nbnd, d.u0, d.v0);
  // The loop starts are read before the other pieces go, since an entry's
  // tedge may lie on one of them.
  if (!keep || loopStarts(keep, nbnd, counts, chains, starts)) {
    dropOthers(ring, nullptr);
    return 3;
  }
  dropOthers(ring, keep);
  keep->next = keep->prev = keep;
  *out = keep;
  return 0;
}

int pset_psrf_from_crvs_pt(int n, nu_ob* const* entries, const double* P, const double* dir, double dtol,
                           double smooth, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  // Without curves the reference plane would have no points.
  if (n <= 0 || !entries || !P) return 1;
  CurveSets sets(n);
  if (!sets.ok()) return 4;
  for (int i = 0; i < n; ++i) {
    const int st = sets.sample(i, entries[i], pset_crv_span_samples);
    if (st) return st == 1 ? 2 : 4;
  }
  nu_surface* plane = nullptr;
  if (plane_from_points(n, sets.counts.p, sets.refs.p, nullptr, dir, 0.1, &plane)) return 3;
  // The plane and this copy go into the fit together, the copy after nu_srf_up_mu_mv has changed
  // it. Both are released below, since the result is taken from the fitted face.
  nu_surface* work = nu_srf_copy(plane, nullptr);
  if (!work) {
    nu_db_srf(&plane);
    return 4;
  }
  nu_srf_up_mu_mv(work, 3, 3);
  // There is one set per curve and a last one that holds P alone, with tolerance 0 where the
  // curves get dtol.
  Block<int> npts(n + 1);
  Block<double**> pts(n + 1);
  Block<double> sw(n + 1), sdtol(n + 1);
  int st = npts.ok() && pts.ok() && sw.ok() && sdtol.ok() ? 0 : 4;
  if (st == 0) {
    double* point[1] = {const_cast<double*>(P)};
    for (int i = 0; i <= n; ++i) {
      npts[i] = i < n ? sets.counts[i] : 1;
      pts[i] = i < n ? sets.refs[i] : point;
      sw[i] = 1;
      sdtol[i] = i < n ? dtol : 0;
    }
    int nfaces = 0;
    nu_face* faces = nullptr;
    const int fit = nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, n + 1,
                                             npts.p, pts.p, nullptr, sw.p, sdtol.p, nullptr, nullptr, smooth, plane,
                                             work, nullptr, &nfaces, &faces);
    st = surfaceOfSingleFace(fit, nfaces, faces, out);
  }
  nu_db_srf(&work);
  nu_db_srf(&plane);
  return st;
}

int pset_face_from_bndry(const nu_cp_list* set, int kind, const pset_region* region, int nbnd, const int* counts,
                         nu_ob** const* chains, double* const* values, const double* dtols, const double* atols,
                         double cloud_tol, int nhard, double* const* hard, double* const* hard_nmls, double share,
                         double smooth, nu_surface* psrf, nu_surface* work, int* edge_flags, nu_face** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!set || nbnd < 1 || !counts || !chains) return 1;
  if (nhard > 0 && !hard) return 1;
  nu_surface* param = nullptr;
  if (psrf) {
    param = nu_srf_copy(psrf, nullptr);
    if (!param) return 2;
  } else {
    if (pset_bndry_plane(counts, nbnd, chains, &param)) return 2;
    // A work surface counts only together with a given psrf, so it is ignored when the plane is
    // built here.
    work = nullptr;
  }
  const nu_srf_box d = nu_srf_domain(param);
  Block<pset_loop_start> starts(nbnd);
  nu_face* trimmed = nullptr;
  // The trimmed face serves to choose cloud points and is deleted at the end; the result is a
  // different face, made by the fit.
  int st = starts.ok() ? pset_bndry_face(param, nbnd, counts, chains, starts.p, &trimmed) : 3;
  PointRefs taken;
  if (st == 0 && facePoints(region, param, set, kind, trimmed, values, starts.p, nbnd, counts, taken)) st = 4;
  if (st == 0) {
    int npts[2], nset = 0;
    double** pts[2];
    double** nrm[2];
    double sdtol[2], satol[2], sfrac[2];
    // The sets are packed: without accepted cloud points the hard points become set 0, and with
    // neither kind nset stays 0.
    if (taken.n > 0) {
      npts[nset] = taken.n;
      pts[nset] = taken.p;
      nrm[nset] = nullptr;
      sdtol[nset] = cloud_tol;
      satol[nset] = 0.001745;
      sfrac[nset++] = share;
    }
    if (nhard > 0) {
      npts[nset] = nhard;
      pts[nset] = const_cast<double**>(hard);
      nrm[nset] = const_cast<double**>(hard_nmls);
      // The hard points differ from the cloud's set by zero tolerances and a full share.
      sdtol[nset] = 0;
      satol[nset] = 0;
      sfrac[nset++] = 1;
    }
    int nfaces = 0;
    nu_face* faces = nullptr;
    const int fit = nu_face_from_bndry_shape(nbnd, counts, const_cast<nu_ob***>(chains), nullptr, nullptr, nullptr,
                                             dtols, atols, nset, npts, pts, nrm, nullptr, sdtol, satol, sfrac, smooth,
                                             param, work, edge_flags, &nfaces, &faces);
    // Faces handed back together with a failure are freed here, while a failed pick further down
    // has already deleted them.
    if (fit || nfaces < 1 || !faces) {
      if (faces) nu_db_face_l(faces);
      st = 5;
    } else if (pset_face_pick(nbnd, d.u0, d.v0, &faces)) {
      st = 6;
    } else {
      *out = faces;
    }
  }
  if (trimmed) nu_db_face(&trimmed);
  nu_db_srf(&param);
  return st;
}
