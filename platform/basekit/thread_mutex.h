#pragma once
// zeThread::Mutex: mutual exclusion between threads; recursive when made
// with true (the thread holding it may lock it again, and must unlock as
// often). zeThread::MutexOp: a scope over a mutex; lock() and unlock() pair
// up, and a scope still locked at its end unlocks.

#include <mutex>

namespace zeThread {

class Mutex {
public:
  explicit Mutex(bool recursive = false) : recursive_(recursive) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock()
  {
    if (recursive_)
      recursiveMutex_.lock();
    else
      mutex_.lock();
  }
  void unlock()
  {
    if (recursive_)
      recursiveMutex_.unlock();
    else
      mutex_.unlock();
  }

private:
  bool recursive_;
  std::mutex mutex_;
  std::recursive_mutex recursiveMutex_;
};

class MutexOp {
public:
  // With lockNow the scope starts locked.
  explicit MutexOp(Mutex& mutex, bool lockNow = false) : mutex_(mutex)
  {
    if (lockNow) lock();
  }
  ~MutexOp()
  {
    if (locked_) mutex_.unlock();
  }
  MutexOp(const MutexOp&) = delete;
  MutexOp& operator=(const MutexOp&) = delete;

  void lock()
  {
    if (locked_) return;
    mutex_.lock();
    locked_ = true;
  }
  void unlock()
  {
    if (!locked_) return;
    mutex_.unlock();
    locked_ = false;
  }

private:
  Mutex& mutex_;
  bool locked_ = false;
};

}  // namespace zeThread
