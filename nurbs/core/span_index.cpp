// Bisection for span lookups: per-thread arrays of recently jumped-in
// splines' nodes, invalidated by a kernel-wide count of node creations and
// releases.

#include "nurbs/core/span_index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// A walk of up to this many nodes each way is left alone.
constexpr int kNear = 4;
// Splines of at most this many spans are always walked.
constexpr int kShortChain = 4 * kNear;
constexpr int kSlots = 4;

// Changes whenever node storage is created or released; never 0.
std::atomic<unsigned long> nodeEpoch{1};

struct SpanIndex {
  const nu_spline* spline = nullptr;
  const nu_cnode* node0 = nullptr;
  const nu_cnode* noden = nullptr;
  int n = -1;
  unsigned long epoch = 0;  // the epoch it was built in; 0 when not built
  long debt = 0;            // long walks since the last build, in nodes
  std::vector<nu_cnode*> nodes;
  std::vector<double> knots;  // the values when built
};

struct Slots {
  SpanIndex slot[kSlots];
  int next = 0;
};

thread_local Slots slots;

SpanIndex& slotOf(const nu_spline* bs)
{
  for (SpanIndex& x : slots.slot)
    if (x.spline == bs) return x;
  SpanIndex& x = slots.slot[slots.next];
  slots.next = (slots.next + 1) % kSlots;
  x.spline = bs;
  x.epoch = 0;
  x.debt = 0;
  return x;
}

bool current(const SpanIndex& x, const nu_spline* bs, unsigned long epoch)
{
  return x.epoch == epoch && x.node0 == bs->node0 && x.noden == bs->noden && x.n == bs->n;
}

// The chain from node0 to noden, which must hold n + 1 nodes with finite,
// non-decreasing knots.
bool build(SpanIndex& x, const nu_spline* bs, unsigned long epoch)
{
  x.nodes.clear();
  x.knots.clear();
  nu_cnode* c = bs->node0;
  for (int i = 0; i <= bs->n; ++i) {
    if (!c || !c->t || !std::isfinite(*c->t) || (i > 0 && *c->t < x.knots.back())) return false;
    x.nodes.push_back(c);
    x.knots.push_back(*c->t);
    if (i < bs->n) c = c->next;
  }
  if (c != bs->noden) return false;
  x.node0 = bs->node0;
  x.noden = bs->noden;
  x.n = bs->n;
  x.epoch = epoch;
  return true;
}

}  // namespace

void nu__span_nodes_changed() { nodeEpoch.fetch_add(1, std::memory_order_relaxed); }

bool nu__span_jump_is_long(const nu_spline* bs, const nu_cnode* c, double t)
{
  if (!bs || !c || bs->n <= kShortChain) return false;
  if (c->t && c->next && c->next->t && *c->t <= t && t <= *c->next->t) return false;
  const nu_cnode* lo = c;
  const nu_cnode* hi = c;
  for (int i = 0; i < kNear; ++i) {
    if (lo->prev) lo = lo->prev;
    if (hi->next) hi = hi->next;
  }
  return lo->t && hi->t && !(*lo->t <= t && t <= *hi->t);
}

bool nu__span_bisect(const nu_spline* bs, double t, bool orEqual, nu_cnode** before, nu_cnode** after)
{
  if (!bs || bs->n <= kShortChain || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t) return false;
  if (!(*bs->node0->t < t && t < *bs->noden->t)) return false;
  SpanIndex& x = slotOf(bs);
  const unsigned long epoch = nodeEpoch.load(std::memory_order_relaxed);
  if (!current(x, bs, epoch)) {
    x.epoch = 0;
    x.debt += kNear;
    if (x.debt <= bs->n) return false;
    x.debt = 0;
    if (!build(x, bs, epoch)) return false;
  }
  const auto at = orEqual ? std::upper_bound(x.knots.begin(), x.knots.end(), t)
                          : std::lower_bound(x.knots.begin(), x.knots.end(), t);
  const std::size_t k = static_cast<std::size_t>(at - x.knots.begin());
  if (k == 0 || k >= x.nodes.size()) return false;
  nu_cnode* b = x.nodes[k - 1];
  nu_cnode* a = x.nodes[k];
  // Knot values may have been rewritten in place since the build.
  const bool holds = b->next == a && a->prev == b && b->t && a->t &&
                     (orEqual ? *b->t <= t && t < *a->t : *b->t < t && t <= *a->t);
  if (!holds) {
    x.epoch = 0;
    return false;
  }
  *before = b;
  *after = a;
  return true;
}
