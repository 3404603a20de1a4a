#pragma once
// zeRTB: signals and the connections of their callbacks.
//
// A Signal<Args...> (aliases Signal0, Signal1<A>, Signal2<A, B>) keeps its
// connections in the order they were made; emit calls every connection that
// is neither blocked nor disconnected, in that order. Delivery works on the
// list as it was when emit started: a connection made during delivery is first
// called by the next emit; one disconnected during delivery is not called
// after that. Each connection is locked while its callback runs: it may be
// disconnected then (even from inside its own callback), and its callback is
// released when the call returns. A signal may be destroyed from one of its
// callbacks. Destroying a signal disconnects all its connections. Copying a
// signal copies no connections.
//
// A connection (Connection, held as ConnectionRef) outlives its signal safely:
// once disconnected it only reports so.
//
// SignalBase: base of signal clients. addCallback connects a callback on the
// client's behalf and records the connection; the client's connections end
// with the client (destructor), and blockConnections / unblockConnections
// switch all of them at once.
//
// Binders: Function0ArgsGlobal ... Function2ArgsGlobal wrap plain functions,
// MemberFunction (and bind(object, &T::method)) member functions; a callback's
// result is ignored. Any other callable works too.
//
// Signals are used from one thread at a time; only the connections' reference
// counts are atomic.

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace zeRTB {

namespace detail {
class SignalCore;
}

class Connection : public ze::ReferenceCount {
public:
  bool isConnected() const noexcept { return signal_ != nullptr; }
  bool isBlocked() const noexcept { return blocked_; }
  bool isLocked() const noexcept { return locks_ > 0; }
  void block() noexcept { blocked_ = true; }
  void unblock() noexcept { blocked_ = false; }
  void setBlocked(bool blocked) noexcept { blocked_ = blocked; }
  // Leaves the signal; nothing when already disconnected.
  void disconnect() noexcept;

protected:
  Connection() = default;
  // Drops the callback (and what it holds) once it can no longer be called.
  virtual void releaseCallback() noexcept = 0;

private:
  friend class detail::SignalCore;

  detail::SignalCore* signal_ = nullptr;
  bool blocked_ = false;
  int locks_ = 0;
};

using ConnectionRef = ze::Reference<Connection>;

namespace detail {

// The untyped part of a signal: its ordered connection list.
class SignalCore {
public:
  SignalCore() = default;
  SignalCore(const SignalCore&) = delete;
  SignalCore& operator=(const SignalCore&) = delete;
  ~SignalCore() { disconnectAll(); }

  void add(Connection* connection);
  void remove(Connection* connection) noexcept;
  void disconnectAll() noexcept;
  std::size_t size() const noexcept { return connections_.size(); }
  ze::vector<ConnectionRef> snapshot() const { return connections_; }

  // Locks a connection for one call; releases a callback disconnected meanwhile.
  class CallLock {
  public:
    explicit CallLock(Connection& c) noexcept : connection_(c) { ++c.locks_; }
    CallLock(const CallLock&) = delete;
    CallLock& operator=(const CallLock&) = delete;
    ~CallLock();

  private:
    Connection& connection_;
  };

  static bool isCallable(const Connection& c) noexcept { return c.isConnected() && !c.isBlocked(); }

private:
  ze::vector<ConnectionRef> connections_;
};

}  // namespace detail

template <class... Args>
class Signal {
public:
  using Callback = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }

  ConnectionRef connect(Callback callback)
  {
    ze::Reference<Slot> slot(new Slot(std::move(callback)));
    core_.add(slot.get());
    return slot;
  }

  void emit(Args... args) const
  {
    // The snapshot keeps every connection alive through delivery, even if
    // a callback destroys this signal.
    for (const ConnectionRef& c : core_.snapshot()) {
      if (!detail::SignalCore::isCallable(*c)) continue;
      detail::SignalCore::CallLock lock(*c);
      static_cast<Slot&>(*c).callback(args...);
    }
  }
  void operator()(Args... args) const { emit(args...); }

  std::size_t numConnections() const noexcept { return core_.size(); }
  bool hasConnections() const noexcept { return core_.size() != 0; }
  void disconnectAll() noexcept { core_.disconnectAll(); }

private:
  class Slot final : public Connection {
  public:
    explicit Slot(Callback cb) : callback(std::move(cb)) {}
    void releaseCallback() noexcept override { callback = nullptr; }
    Callback callback;
  };

  detail::SignalCore core_;
};

using Signal0 = Signal<>;
template <class A>
using Signal1 = Signal<A>;
template <class A, class B>
using Signal2 = Signal<A, B>;

template <class R = void>
class Function0ArgsGlobal {
public:
  explicit Function0ArgsGlobal(R (*function)()) : function_(function) {}
  void operator()() const { function_(); }

private:
  R (*function_)();
};

template <class A, class R = void>
class Function1ArgsGlobal {
public:
  explicit Function1ArgsGlobal(R (*function)(A)) : function_(function) {}
  void operator()(A a) const { function_(std::forward<A>(a)); }

private:
  R (*function_)(A);
};

template <class A, class B, class R = void>
class Function2ArgsGlobal {
public:
  explicit Function2ArgsGlobal(R (*function)(A, B)) : function_(function) {}
  void operator()(A a, B b) const { function_(std::forward<A>(a), std::forward<B>(b)); }

private:
  R (*function_)(A, B);
};

// A member function bound to an object that the caller keeps alive for as
// long as the connection lasts (a SignalBase client does so by construction).
template <class T, class Method>
class MemberFunction {
public:
  MemberFunction(T* object, Method method) : object_(object), method_(method) {}
  template <class... A>
  void operator()(A&&... args) const
  {
    (object_->*method_)(std::forward<A>(args)...);
  }

private:
  T* object_;
  Method method_;
};

template <class T, class Method>
MemberFunction<T, Method> bind(T* object, Method method)
{
  return MemberFunction<T, Method>(object, method);
}

class SignalBase {
public:
  SignalBase() = default;
  // A copy is a new client: it owns no connections.
  SignalBase(const SignalBase&) {}
  SignalBase& operator=(const SignalBase&) { return *this; }
  virtual ~SignalBase() { removeAllCallbacks(); }

  template <class... Args, class F>
  ConnectionRef addCallback(Signal<Args...>& signal, F&& callback)
  {
    ConnectionRef c = signal.connect(std::forward<F>(callback));
    own(c);
    return c;
  }

  // Disconnects one of the client's connections and forgets it.
  void removeCallback(const ConnectionRef& connection) noexcept;
  void removeAllCallbacks() noexcept;
  void blockConnections() noexcept { setBlocked(true); }
  void unblockConnections() noexcept { setBlocked(false); }
  // Connections of this client that are still connected.
  std::size_t numConnections() const noexcept;

private:
  void own(const ConnectionRef& connection);
  void setBlocked(bool blocked) noexcept;

  ze::vector<ConnectionRef> connections_;
  std::size_t pruneAt_ = 8;
};

}  // namespace zeRTB
