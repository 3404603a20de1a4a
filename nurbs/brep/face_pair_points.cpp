// Face/face intersection points per face pair.

#include "nurbs/brep/face_pair_points.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// This bounds a squared distance, so points up to 1e-6 apart count as one.
constexpr double kSamePoint2 = 1e-12;

// Strict order by face A first, then by face B. An equal pair is not before itself, so
// nu_fAfBxd_get has to test equality first.
bool pairBefore(const nu_fAfBxd* p, const nu_face* A, const nu_face* B)
{
  if (p->faceA != A) return nu_identity_before(p->faceA, A);
  return nu_identity_before(p->faceB, B);
}

double dist2(const double* a, const double* b)
{
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// Index of an entry of points[0, count) within squared distance 1e-12 of
// P, or -1.
int earlierEntry(const nu_xyz_list& points, int count, const double* P)
{
  for (int k = 0; k < count; ++k)
    if (dist2(points[static_cast<std::size_t>(k)].data(), P) <= kSamePoint2) return k;
  return -1;
}

// The vector is never shrunk, so entries listed by earlier calls survive and its size may exceed
// the caller's count.
void growTo(nu_xyz_list& v, std::size_t n)
{
  if (v.size() < n) v.resize(n);
}

int ringSize(const nu_ffxd* first) { return static_cast<int>(nu_ring::members(const_cast<nu_ffxd*>(first)).size()); }

void negate(double* v, int n)
{
  for (int k = 0; k < n; ++k) v[k] = -v[k];
}

struct SortData {
  nu_ffxd** records;
  double (*key)(void*, const double*);
  void* context;
};

}  // namespace

// The walk stops at the first pair that is not before (A, B) and inserts in front of it. With the
// pairs (1, 2) and (3, 1) in identity order, (2, 5) passes the first and lands before the second;
// only an insertion at the head moves *head.
nu_fAfBxd* nu_fAfBxd_get(nu_face* A, nu_face* B, nu_fAfBxd** head)
{
  if (!A || !B || !head) return nullptr;
  if (!*head) return *head = nu_bld_fAfBxd(nullptr, A, B, nullptr);
  nu_fAfBxd* p = *head;
  do {
    if (p->faceA == A && p->faceB == B) return p;
    if (!pairBefore(p, A, B)) {
      nu_fAfBxd* made = nu_bld_fAfBxd(p, A, B, nullptr);
      if (p == *head) *head = made;
      return made;
    }
    p = p->next;
  } while (p != *head);
  return nu_bld_fAfBxd(*head, A, B, nullptr);  // before the head: at the end
}

void* nu_ffxd_add(nu_face* A, nu_face* B, nu_ffxd* record, nu_fAfBxd** head)
{
  if (!record) return nullptr;
  nu_fAfBxd* pair = nu_fAfBxd_get(A, B, head);
  if (!pair) return nullptr;
  // The record becomes a ring of one, which is what a new pair needs as its points.
  record->next = record->prev = record;
  if (!pair->points) {
    pair->points = record;
    return pair;
  }
  nu_ring::appendToRing(pair->points, record);
  return record;
}

int nu_xff_rev_ffxd(nu_ffxd* p, int negateDirections)
{
  if (!p) return 0;
  std::swap(p->vid_a, p->vid_b);
  std::swap(p->uv_a, p->uv_b);
  std::swap(p->duv_a, p->duv_b);
  std::swap(p->rev_a, p->rev_b);
  std::swap(p->te_a, p->te_b);
  std::swap(p->t_a, p->t_b);
  std::swap(p->on_a, p->on_b);
  p->kind = -p->kind;
  if (negateDirections) {
    negate(p->dir, 3);
    negate(p->duv_a, 2);
    negate(p->duv_b, 2);
  }
  return 0;
}

nu_ffxd* nu_ffxd_find_dV(int vid, int sign, const double* dir, nu_ffxd* ring, double tol)
{
  if (!ring || !dir || sign == 0) return nullptr;
  nu_ffxd* p = ring;
  do {
    // Only the sign of kind is compared, so sign 1 also finds a kind of 3. The dot product test
    // presumes unit vectors: with tol 0.01 it accepts directions up to about 8 degrees apart.
    const bool sameSign = (sign > 0 && p->kind > 0) || (sign < 0 && p->kind < 0);
    const double dot = p->dir[0] * dir[0] + p->dir[1] * dir[1] + p->dir[2] * dir[2];
    if (p->vid_a == vid && sameSign && dot > 1.0 - tol) return p;
    p = p->next;
  } while (p && p != ring);
  return nullptr;
}

double nu_ffxd_dtol(const nu_ffxd* p)
{
  double tol = NU_tol_dist;
  if (!p) return tol;
  for (const nu_tedge* te : {p->te_a, p->te_b})
    if (te) tol = std::max({tol, te->e_tol, te->pe_tol});
  return tol;
}

void nu_ffxh_rem_eof(nu_ffxdh* head)
{
  if (!head || !head->first) return;
  // The members are listed before the loop body runs, so points and pairs can leave their rings
  // and be freed during the walk.
  for (nu_fAfBxd* pair : nu_ring::members(head->first)) {
    for (nu_ffxd* p : nu_ring::members(pair->points)) {
      if ((p->on_a == 0 && p->on_b == 0) || std::abs(p->kind) == 3) continue;
      nu_ring::leaveRing(p, &pair->points);
      nu_ffxd* gone = p;
      // With its links cleared, the record no longer leads to its former neighbours when it is
      // handed to the deletion.
      gone->next = gone->prev = nullptr;
      nu_db_ffxdl(&gone);
    }
    if (!pair->points) {
      nu_ring::leaveRing(pair, &head->first);
      pair->next = pair->prev = nullptr;
      nu_db_fAfBxd(&pair);
    }
  }
}

void nu_pts_fAfBxd(const nu_fAfBxd* pair, nu_xyz_list& points, int* count)
{
  if (!pair || !count || !pair->points) return;
  growTo(points, static_cast<std::size_t>(*count) + static_cast<std::size_t>(ringSize(pair->points)));
  for (nu_ffxd* p : nu_ring::members(pair->points)) {
    // The point is written before it is compared, and a duplicate's slot is used again by the next
    // point. With *count 2 and three points of which the second repeats the first, slots 2 and 3
    // are filled and *count ends at 4.
    std::copy(p->P, p->P + 3, points[static_cast<std::size_t>(*count)].begin());
    if (earlierEntry(points, *count, p->P) < 0) ++*count;
  }
}

void nu_list_PTVid(const nu_fAfBxd* pair, nu_xyz_list& points, nu_xyz_list& directions, std::vector<int>& vids,
                   int* count)
{
  if (!count) return;
  *count = 0;
  if (!pair || !pair->points) return;
  const std::size_t n = static_cast<std::size_t>(ringSize(pair->points));
  growTo(points, n);
  growTo(directions, n);
  if (vids.size() < n) vids.resize(n);
  const bool flip = pair->faceA && pair->faceB && pair->faceA->flipnorm != pair->faceB->flipnorm;
  for (nu_ffxd* p : nu_ring::members(pair->points)) {
    // A later point at the same place is dropped together with its direction and id, even when
    // those differ from the first one's.
    if (earlierEntry(points, *count, p->P) >= 0) continue;
    const std::size_t k = static_cast<std::size_t>(*count);
    std::copy(p->P, p->P + 3, points[k].begin());
    for (int c = 0; c < 3; ++c) directions[k][static_cast<std::size_t>(c)] = flip ? -p->dir[c] : p->dir[c];
    vids[k] = p->vid_a;
    ++*count;
  }
}

int nu_xff_Vid_calc(double a, double b, nu_xff_eval_fn eval, void* object, nu_xyz_list& points,
                    nu_xyz_list& directions, std::vector<int>& vids, int* count, int* counter, int* vid_start,
                    int* vid_end)
{
  if (!eval || !count || !counter) return 0;
  int ids[2] = {0, 0};
  const double ends[2] = {a, b};
  for (int e = 0; e < 2; ++e) {
    const std::size_t k = static_cast<std::size_t>(*count);
    growTo(points, k + 1);
    growTo(directions, k + 1);
    if (vids.size() < k + 1) vids.resize(k + 1);
    double P[3] = {}, T[3] = {};
    eval(ends[e], object, P, T);
    // A piece run against its parameter leaves its ends the other way; the
    // ends themselves stay where they are, so that they match the vertices
    // listed before.
    if (a > b) negate(T, 3);
    std::copy(P, P + 3, points[k].begin());
    std::copy(T, T + 3, directions[k].begin());
    // Slot k lies outside the range searched, so a point cannot match itself. The first end is
    // already counted when the second is looked up: on a closed piece at a new place with *counter
    // 4, both ends get id 5.
    const int earlier = earlierEntry(points, *count, P);
    if (earlier >= 0) {
      ids[e] = vids[static_cast<std::size_t>(earlier)];
    } else {
      ids[e] = ++*counter;
      vids[k] = ids[e];
      ++*count;
    }
  }
  if (vid_start) *vid_start = ids[0];
  if (vid_end) *vid_end = ids[1];
  return ids[1];
}

void nu_xff_sort_pts(nu_ffxd** records, double (*key)(void* context, const double* P), void* context, int count)
{
  if (!records || !key || count < 2) return;
  SortData data{records, key, context};
  nu_heap_sort_dat(
      [](int i, int j, void* d) {
        auto* s = static_cast<SortData*>(d);
        std::swap(s->records[i], s->records[j]);
      },
      [](int i, int j, void* d) {
        auto* s = static_cast<SortData*>(d);
        // The key is evaluated anew in each comparison, so it has to give the same value for the
        // same point throughout the sort.
        return s->key(s->context, s->records[i]->P) > s->key(s->context, s->records[j]->P) ? 1 : 0;
      },
      count, &data);
}

void nu_rem_dup_reals(double* values, int* count)
{
  if (!values || !count || *count < 2) return;
  int kept = 1;
  // The comparison is with the last value kept, not with the neighbour: of 0, 0.6e-7 and 1.2e-7
  // the second goes and the third stays, leaving a count of 2.
  for (int k = 1; k < *count; ++k)
    if (values[k] - values[kept - 1] > 1e-7) values[kept++] = values[k];
  *count = kept;
}
