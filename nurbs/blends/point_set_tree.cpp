#include "nurbs/blends/point_set_tree.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kLeaf = 8;  // ranges this short are searched point by point
constexpr int kMaxNear = 100;

// A candidate of a query: its distance, then its list position, so that
// ordering candidates orders equal distances as the list does.
struct Candidate {
  double d;
  int pos;
  int slot;
  bool operator<(const Candidate& o) const { return d < o.d || (d == o.d && pos < o.pos); }
};

// Building: each range is split at its median along the axis of widest
// spread, the median slot remembering the axis.
struct Builder {
  pset_kd* t;
  void swapSlots(int a, int b)
  {
    std::swap(t->order[a], t->order[b]);
    for (int k = 0; k < 3; ++k) std::swap(t->xyz[3 * a + k], t->xyz[3 * b + k]);
  }
  int widestAxis(int lo, int hi) const
  {
    double mn[3], mx[3];
    for (int k = 0; k < 3; ++k) mn[k] = mx[k] = t->xyz[3 * lo + k];
    for (int i = lo + 1; i < hi; ++i)
      for (int k = 0; k < 3; ++k) {
        mn[k] = std::min(mn[k], t->xyz[3 * i + k]);
        mx[k] = std::max(mx[k], t->xyz[3 * i + k]);
      }
    int a = 0;
    for (int k = 1; k < 3; ++k)
      if (mx[k] - mn[k] > mx[a] - mn[a]) a = k;
    return a;
  }
  // Quickselect of slot mid within [lo, hi) by coordinate a.
  void select(int lo, int hi, int mid, int a)
  {
    while (hi - lo > 1) {
      const double pivot = t->xyz[3 * ((lo + hi) / 2) + a];
      int i = lo, j = hi - 1;
      while (i <= j) {
        while (t->xyz[3 * i + a] < pivot) ++i;
        while (t->xyz[3 * j + a] > pivot) --j;
        if (i <= j) swapSlots(i++, j--);
      }
      if (mid <= j)
        hi = j + 1;
      else if (mid >= i)
        lo = i;
      else
        return;
    }
  }
  void build(int lo, int hi)
  {
    while (hi - lo > kLeaf) {
      const int mid = (lo + hi) / 2, a = widestAxis(lo, hi);
      select(lo, hi, mid, a);
      t->axis[mid] = static_cast<signed char>(a);
      build(lo, mid);
      lo = mid + 1;
    }
  }
};

// Searching: the best k candidates in a max-heap, pruning every range that
// lies beyond the radius or, once k are held, beyond the worst of them.
struct Search {
  const pset_kd* t;
  const double* c;
  double radius;
  int k;
  Candidate heap[kMaxNear] = {};
  int held = 0;

  double bound() const { return held == k ? heap[0].d : radius; }
  void offer(int slot)
  {
    // Squares first: the root (the distance the walk orders by) only for
    // points that may still count.
    const double* P = t->xyz + 3 * slot;
    const double x = P[0] - c[0], y = P[1] - c[1], z = P[2] - c[2], b = bound();
    if (x * x + y * y + z * z > b * b * (1 + 1e-12)) return;
    const double d = pset_kd_dist(P, c);
    if (d > radius) return;
    const Candidate cand{d, t->order[slot], slot};
    if (held < k) {
      heap[held++] = cand;
      std::push_heap(heap, heap + held);
    } else if (cand < heap[0]) {
      std::pop_heap(heap, heap + held);
      heap[held - 1] = cand;
      std::push_heap(heap, heap + held);
    }
  }
  // The query's offsets from the current range's cell along each axis; rd
  // the sum of their squares, a lower bound of the squared distance to any
  // point of the range.
  double off[3] = {0, 0, 0};
  void visit(int lo, int hi, double rd)
  {
    if (hi - lo <= kLeaf) {
      for (int i = lo; i < hi; ++i) offer(i);
      return;
    }
    const int mid = (lo + hi) / 2, a = t->axis[mid];
    const double diff = c[a] - t->xyz[3 * mid + a];
    const bool left = diff < 0;
    visit(left ? lo : mid + 1, left ? mid : hi, rd);
    offer(mid);
    const double old = off[a], far = rd - old * old + diff * diff, b = bound();
    // The slack keeps rounding from pruning a point at exactly the bound.
    if (far > b * b * (1 + 1e-12)) return;
    off[a] = diff;
    visit(left ? mid + 1 : lo, left ? hi : mid, far);
    off[a] = old;
  }
};

}  // namespace

double pset_kd_dist(const double* a, const double* b)
{
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

pset_kd* pset_kd_bld(const nu_cp_list* list)
{
  if (!list || list->dim < 3 || list->n < 1) return nullptr;
  int n = 0;
  for (nu_cpoint* p = list->cp1; p && n < list->n; p = p->next, ++n)
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(p->P[k])) return nullptr;  // the median split needs ordered coordinates
  if (n < 1) return nullptr;
  auto* t = static_cast<pset_kd*>(nu_al_mem(sizeof(pset_kd)));
  if (!t) return nullptr;
  *t = pset_kd{n, nullptr, nullptr, nullptr, nullptr};
  t->order = static_cast<int*>(nu_al_mem(sizeof(int) * static_cast<std::size_t>(n)));
  t->xyz = static_cast<double*>(nu_al_mem(sizeof(double) * 3 * static_cast<std::size_t>(n)));
  t->axis = static_cast<signed char*>(nu_al_mem(static_cast<std::size_t>(n)));
  t->pts = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(n)));
  if (!t->order || !t->xyz || !t->axis || !t->pts) {
    pset_kd_db(&t);
    return nullptr;
  }
  nu_cpoint* p = list->cp1;
  for (int i = 0; i < n; ++i, p = p->next) {
    t->order[i] = i;
    t->pts[i] = p->P;
    t->axis[i] = -1;
    for (int k = 0; k < 3; ++k) t->xyz[3 * i + k] = p->P[k];
  }
  Builder{t}.build(0, n);
  return t;
}

void pset_kd_db(pset_kd** tree)
{
  if (!tree || !*tree) return;
  pset_kd* t = *tree;
  const auto n = static_cast<std::size_t>(t->n);
  if (t->order) nu_dal_mem(reinterpret_cast<void**>(&t->order), sizeof(int) * n);
  if (t->xyz) nu_dal_mem(reinterpret_cast<void**>(&t->xyz), sizeof(double) * 3 * n);
  if (t->axis) nu_dal_mem(reinterpret_cast<void**>(&t->axis), n);
  if (t->pts) nu_dal_mem(reinterpret_cast<void**>(&t->pts), sizeof(double*) * n);
  nu_dal_mem(reinterpret_cast<void**>(tree), sizeof(pset_kd));
}

int pset_kd_near(const pset_kd* tree, const double* centre, double radius, int k, double** out, double* dist)
{
  if (!tree || !centre || !out || k < 1) return 0;
  Search s{tree, centre, radius, std::min(k, kMaxNear), {}, 0, {0, 0, 0}};
  s.visit(0, tree->n, 0.0);
  std::sort_heap(s.heap, s.heap + s.held);
  for (int i = 0; i < s.held; ++i) {
    out[i] = tree->pts[s.heap[i].pos];
    if (dist) dist[i] = s.heap[i].d;
  }
  return s.held;
}
