#pragma once
// One-shot timers and idle functions: the two services the library needs of
// the shell's main loop, reached through voEV::Timers, which the shell
// implements and registers in the service locator.
//
// - Timer: made by the shell's createTimer; fires sigTimeout(itself) once when
//   its timeout has passed; destroying it cancels it, also from inside its own
//   sigTimeout. getElapsed is the time since it was made.
// - IdleFunction: owned by whoever asked for it; fires sigExecute at every
//   idle pass while it lives, and sigDestroying from its destructor.
// - Timers keeps the table of idle functions and runs them
//   (onIdleTimeoutExecute, called by the shell whenever it is idle while idle
//   calls are started). A function made during a pass runs from the next
//   pass; one destroyed inside its own call finishes the pass in the table
//   and leaves after it; one destroyed otherwise leaves at once and is not
//   called later in that pass. Every createIdleFunction calls startIdle;
//   stopIdle follows the erasure of the last entry. Destroying the Timers
//   forgets the table (the functions stay their owners').
// Single-threaded, on the shell's thread.

#include "platform/basekit/signals.h"
#include "platform/basekit/stop_watch.h"

#include <map>

namespace voEV {

class Timer {
public:
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  virtual ~Timer() = default;

  double getTimeout() const noexcept { return timeout_; }
  double getElapsed() const { return watch_.seconds(); }

  zeRTB::Signal1<Timer*> sigTimeout;

protected:
  explicit Timer(double timeout);

private:
  double timeout_;
  zeOS::StopWatch watch_;
};

class IdleFunction {
public:
  IdleFunction() = default;
  IdleFunction(const IdleFunction&) = delete;
  IdleFunction& operator=(const IdleFunction&) = delete;
  ~IdleFunction() { sigDestroying.emit(this); }

  zeRTB::Signal1<IdleFunction*> sigDestroying;
  zeRTB::Signal1<IdleFunction*> sigExecute;
};

class Timers : public zeRTB::SignalBase {
public:
  struct IdleFuncInfo {
    bool active = false;
    bool deleteLater = false;
    bool executing = false;
  };

  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;
  ~Timers() override = default;

  // A new timer, owned by the caller.
  Timer* create(double timeout) { return createTimer(timeout); }
  // A new idle function, owned by the caller.
  IdleFunction* createIdleFunction();
  std::size_t numIdleFunctions() const noexcept { return table_.size(); }

protected:
  Timers() = default;

  virtual Timer* createTimer(double timeout) = 0;
  virtual void startIdle() = 0;
  virtual void stopIdle() = 0;

  void onIdleTimeoutExecute();
  void onIdleFuncDestroying(IdleFunction* function);
  void eraseIdleFunction(std::map<IdleFunction*, IdleFuncInfo>::iterator at);

private:
  std::map<IdleFunction*, IdleFuncInfo> table_;
  bool executing_ = false;
};

}  // namespace voEV
