#pragma once
// Host hooks: the kernel reaches memory, error reporting, locking, progress
// and cancellation only through these replaceable process-wide hooks. The
// defaults use the run-time library and do nothing for locks.
//
// Error categories passed to nu_error: 902 a zero vector to normalise, 904 a
// general failure, 909 tedge division, fillets and face/face intersection,
// 910 boundary/ray intersection. Severity is 1, 2 or 3.

#include <cstddef>

using nu_error_fn = int (*)(int routine, int subcode, int category, int severity, int* status);
using nu_al_mem_fn = void* (*)(std::size_t size);
using nu_dal_mem_fn = void (*)(void** block, std::size_t size);
using nu_lock_fn = void (*)();
using nu_check_abort_fn = int (*)();
using nu_alloca_fn = void* (*)(void** head, std::size_t size);
using nu_alloca_end_fn = void (*)(void** head);
using nu_tick_fn = int (*)(int step, int total);

// Stores the routine code (1 when it is 0) into *status and returns it.
int nu_error_default(int routine, int subcode, int category, int severity, int* status);
// Frees *block when not null and clears the pointer.
void nu_dal_mem_default(void** block, std::size_t size);
void nu_lock_default();
// Scratch blocks kept in a chain of run-time allocations that
// nu_alloca_end_default releases at once; the head starts null.
void* nu_alloca_default(void** head, std::size_t size);
void nu_alloca_end_default(void** head);

extern nu_error_fn nu_error;
extern nu_al_mem_fn nu_al_mem;
extern nu_dal_mem_fn nu_dal_mem;
extern nu_lock_fn nu_lock;    // pooling is on while this is not null
extern nu_lock_fn nu_unlock;
extern nu_check_abort_fn nu_check_abort_func;
extern nu_alloca_fn nu_alloca;
extern nu_alloca_end_fn nu_alloca_end;

// Installs fn as nu_error (null reinstalls the default); returns fn.
nu_error_fn nu_error_init_func(nu_error_fn fn);
// Installs both memory hooks when both are given, else both defaults.
void nu_mem_init_func(nu_al_mem_fn al, nu_dal_mem_fn dal);
// With a lock installs both and returns unlock; with a null lock sets both
// to null (pooling off) and returns null.
nu_lock_fn nu_lock_init_func(nu_lock_fn lock, nu_lock_fn unlock);
// The abort hook's answer, 0 when none is installed; non-zero asks the
// running computation to stop.
int nu_check_abort();

// n doubles through nu_al_mem; null for n = 0. nu_dal_dbl releases them
// with their size.
double* nu_al_dbl(int n);
void nu_dal_dbl(double** block, int n);

// Allocation serial numbers: a record kept in an address-ordered ring takes
// the next number of this process-wide counter when it is built, so that the
// ring's order does not depend on where the allocator put it.
unsigned long long nu_next_serial();

// Progress runs. nu_register_tick_function installs the tick hook (null
// removes it) and clears the progress state; returns 0.
int nu_register_tick_function(nu_tick_fn fn);
// Starts a run: 0 when no hook is installed or a run is going (which clears
// the running identifier); -1 for a non-positive id or total; else 0 after
// calling the hook with (0, total).
int nu_tick_begin(int id, int total);
// 1 to continue, 0 when the hook asked to stop (the run then ends). Only the
// running identifier counts a step; other identifiers only poll.
int nu_tick_step(int id);
// Ends the run of a positive id that is running; calls the hook with (0, 0).
void nu_tick_end(int id);
