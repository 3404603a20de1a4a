#include "docview/events/timers.h"

namespace voEV {

Timer::Timer(double timeout) : timeout_(timeout) { watch_.start(); }

IdleFunction* Timers::createIdleFunction()
{
  IdleFunction* function = new IdleFunction();
  addCallback(function->sigDestroying, zeRTB::bind(this, &Timers::onIdleFuncDestroying));
  table_[function] = IdleFuncInfo{!executing_, false, false};
  startIdle();
  return function;
}

void Timers::onIdleTimeoutExecute()
{
  executing_ = true;
  // Entries may be erased (or added) by the calls; walk by key so that an
  // erased entry is never visited again and a new one waits for the next pass.
  for (auto it = table_.begin(); it != table_.end();) {
    IdleFunction* function = it->first;
    if (it->second.active) {
      it->second.executing = true;
      function->sigExecute.emit(function);
      it = table_.find(function);  // still there: erasure waits while it executes
      it->second.executing = false;
    }
    ++it;
  }
  for (auto it = table_.begin(); it != table_.end();) {
    it->second.active = true;
    if (it->second.deleteLater)
      eraseIdleFunction(it++);
    else
      ++it;
  }
  executing_ = false;
}

void Timers::onIdleFuncDestroying(IdleFunction* function)
{
  const auto it = table_.find(function);
  if (it == table_.end()) return;
  if (it->second.executing)
    it->second.deleteLater = true;
  else
    eraseIdleFunction(it);
}

void Timers::eraseIdleFunction(std::map<IdleFunction*, IdleFuncInfo>::iterator at)
{
  table_.erase(at);
  if (table_.empty()) stopIdle();
}

}  // namespace voEV
