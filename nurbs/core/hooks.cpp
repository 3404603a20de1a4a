// Default host hooks, the progress protocol and the double-array helpers.

#include "nurbs/core/hooks.h"

#include <cstdlib>

int nu_error_default(int routine, int, int, int, int* status)
{
  // Zero is replaced so that the returned code and the stored status can never be read as success.
  int code = routine == 0 ? 1 : routine;
  if (status) *status = code;
  return code;
}

void nu_dal_mem_default(void** block, std::size_t)
{
  if (!block || !*block) return;
  std::free(*block);
  *block = nullptr;
}

void nu_lock_default() {}

namespace {

void* mallocDefault(std::size_t size) { return std::malloc(size); }

// One link of the scratch chain. The node and its block are separate allocations, and both are
// released together.
struct ScratchNode {
  ScratchNode* previous;
  void* block;
};

}  // namespace

void* nu_alloca_default(void** head, std::size_t size)
{
  auto* node = static_cast<ScratchNode*>(std::malloc(sizeof(ScratchNode)));
  node->block = std::malloc(size);
  // New nodes go in front, so the chain runs from the newest block to the oldest and *head has to
  // be passed on unchanged between calls.
  node->previous = static_cast<ScratchNode*>(*head);
  *head = node;
  return node->block;
}

void nu_alloca_end_default(void** head)
{
  auto* node = static_cast<ScratchNode*>(*head);
  while (node) {
    // The link is read before the node is freed, since it lives inside that node.
    ScratchNode* previous = node->previous;
    std::free(node->block);
    std::free(node);
    node = previous;
  }
  *head = nullptr;
}

// These are constant initialisers, so the hooks are already usable while static objects elsewhere
// are being constructed.
nu_error_fn nu_error = nu_error_default;
nu_al_mem_fn nu_al_mem = mallocDefault;
nu_dal_mem_fn nu_dal_mem = nu_dal_mem_default;
nu_lock_fn nu_lock = nu_lock_default;
nu_lock_fn nu_unlock = nu_lock_default;
nu_check_abort_fn nu_check_abort_func = nullptr;
nu_alloca_fn nu_alloca = nu_alloca_default;
nu_alloca_end_fn nu_alloca_end = nu_alloca_end_default;

nu_error_fn nu_error_init_func(nu_error_fn fn)
{
  nu_error = fn ? fn : nu_error_default;
  return fn;
}

void nu_mem_init_func(nu_al_mem_fn al, nu_dal_mem_fn dal)
{
  // The two are switched as a pair, because a block must be released by the counterpart of the
  // hook that allocated it.
  if (al && dal) {
    nu_al_mem = al;
    nu_dal_mem = dal;
  } else {
    nu_al_mem = mallocDefault;
    nu_dal_mem = nu_dal_mem_default;
  }
}

nu_lock_fn nu_lock_init_func(nu_lock_fn lock, nu_lock_fn unlock)
{
  // A null lock also discards any unlock function given with it.
  if (!lock) {
    nu_lock = nullptr;
    nu_unlock = nullptr;
    return nullptr;
  }
  nu_lock = lock;
  nu_unlock = unlock;
  return unlock;
}

int nu_check_abort() { return nu_check_abort_func ? nu_check_abort_func() : 0; }

double* nu_al_dbl(int n)
{
  if (n <= 0) return nullptr;
  return static_cast<double*>(nu_al_mem(sizeof(double) * static_cast<std::size_t>(n)));
}

void nu_dal_dbl(double** block, int n)
{
  // The hook clears a void pointer, so it works on a local copy whose final value is then written
  // back to the caller's double pointer.
  void* p = *block;
  nu_dal_mem(&p, sizeof(double) * static_cast<std::size_t>(n < 0 ? 0 : n));
  *block = static_cast<double*>(p);
}

unsigned long long nu_next_serial()
{
  static unsigned long long serial = 0;
  return ++serial;
}

namespace {

struct Progress {
  nu_tick_fn hook = nullptr;
  int id = 0;
  int total = 0;
  int count = 0;
};

Progress progress;

void clearRun()
{
  progress.id = 0;
  progress.total = 0;
  progress.count = 0;
}

}  // namespace

int nu_register_tick_function(nu_tick_fn fn)
{
  progress.hook = fn;
  clearRun();
  return 0;
}

int nu_tick_begin(int id, int total)
{
  // A second begin cancels the tracking of the first run: after begin(5, 10) and begin(6, 3) the
  // identifier is 0, so step(5) answers 1 without calling the hook and end(5) does nothing.
  if (!progress.hook || progress.id != 0) {
    progress.id = 0;
    return 0;
  }
  if (id <= 0 || total <= 0) return -1;
  progress.id = id;
  progress.total = total;
  progress.count = 0;
  progress.hook(0, total);
  return 0;
}

int nu_tick_step(int id)
{
  if (progress.id == 0 || !progress.hook) return 1;
  if (id == progress.id) ++progress.count;
  // The hook is called even when a foreign identifier left the count unchanged, so nested
  // computations can still be stopped.
  if (progress.hook(progress.count, progress.total) == 0) return 1;
  clearRun();
  return 0;
}

void nu_tick_end(int id)
{
  if (id <= 0 || id != progress.id) return;
  // The state is cleared before the final call, so a hook that starts a new run from inside it
  // finds none going.
  clearRun();
  if (progress.hook) progress.hook(0, 0);
}
