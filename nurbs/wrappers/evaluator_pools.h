#pragma once
// The process-wide pools of compact-object evaluators, one per evaluator
// type. Takes and returns run between the host's lock hooks nu_lock and
// nu_unlock; without a lock hook nothing is pooled (a return destroys the
// evaluator, a take creates a fresh one). Reuse is last-in first-out; the
// pools grow without bound and are emptied only by releaseEvalCtxPools.

#include "nurbs/core/hooks.h"

#include <vector>

namespace zeNU {

// Destroys every pooled evaluator of both kinds (registered to run at
// process exit).
void releaseEvalCtxPools();

namespace pool_detail {

struct Locked {
  Locked()
  {
    if (nu_lock) nu_lock();
  }
  ~Locked()
  {
    if (nu_unlock) nu_unlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// Never destroyed: its release runs from an exit handler, which may come
// after the destruction of function-local statics.
template <class E>
std::vector<E*>& pool()
{
  static auto* items = new std::vector<E*>;
  return *items;
}

// The evaluator returned last, or a new one.
template <class E>
E* take()
{
  E* e = nullptr;
  {
    Locked lock;
    auto& items = pool<E>();
    if (!items.empty()) {
      e = items.back();
      items.pop_back();
    }
  }
  return e ? e : new E;
}

template <class E>
void give(E* e)
{
  if (!e) return;
  if (!nu_lock) {
    delete e;
    return;
  }
  Locked lock;
  pool<E>().push_back(e);
}

template <class E>
void release()
{
  std::vector<E*> taken;
  {
    Locked lock;
    taken.swap(pool<E>());
  }
  for (E* e : taken) delete e;
}

template <class E>
int size()
{
  Locked lock;
  return static_cast<int>(pool<E>().size());
}

}  // namespace pool_detail

}  // namespace zeNU
