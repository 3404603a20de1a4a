#pragma once
// voSupport::Broadcaster: the process-wide channel through which modules that
// do not know each other meet. A module connects a handler for a message
// type; whoever owns the occasion builds a message of that type and
// broadcasts it to every handler.
//
// - Handlers are keyed by the static message type named at connect and at
//   broadcast, compared by identity: a handler for a base type is not called
//   when a derived type is broadcast.
// - Per type there is one signal per priority, kept in ascending priority;
//   broadcast runs the lower priorities first and, within one priority, the
//   handlers in connection order. Every subscription of the system uses
//   priority 0.
// - Broadcasting is synchronous. A signal made during a broadcast (a handler
//   connecting at a new priority) is first called by the next broadcast, as
//   a connection made during a signal's delivery is.
// - addFirstTimeFlag: a module's once-per-broadcaster flag (a static bool,
//   initially true, cleared by the module when it subscribes). The
//   destructor first disconnects every handler and then writes true through
//   every registered flag, so a module initialised against a later
//   broadcaster subscribes again.
// Nothing here fails or reports; single-threaded.

#include "platform/basekit/containers.h"
#include "platform/basekit/hasher.h"
#include "platform/basekit/signals.h"

#include <functional>
#include <memory>
#include <typeinfo>

namespace voSupport {

class Broadcaster {
public:
  class Message {
  public:
    Message() = default;
    Message(const Message&) {}
    Message& operator=(const Message&) { return *this; }
    virtual ~Message() = default;
  };

  class SigBase {
  public:
    explicit SigBase(int priority) : priority_(priority) {}
    SigBase(const SigBase&) = default;
    SigBase& operator=(const SigBase&) = default;
    virtual ~SigBase() = default;

    int priority() const noexcept { return priority_; }

  private:
    int priority_;
  };

  // The handlers of one message type at one priority.
  template <class T>
  class Sig : public SigBase {
  public:
    explicit Sig(int priority) : SigBase(priority) {}
    zeRTB::Signal<T&> signal;
  };

  // The signals of one message type, strictly ascending in priority.
  using SigList = ze::list<std::unique_ptr<SigBase>>;

  Broadcaster() = default;
  Broadcaster(const Broadcaster&) = delete;
  Broadcaster& operator=(const Broadcaster&) = delete;
  virtual ~Broadcaster();

  // Connects a handler (function, lambda or zeRTB::bind of a member
  // function) taking T&; its result is ignored.
  template <class T>
  void connect(std::function<void(T&)> handler, int priority)
  {
    signalFor<T>(priority).signal.connect(std::move(handler));
  }
  // The same for a plain function, with the message type taken from it.
  template <class T, class R>
  void connect(R (*handler)(T&), int priority)
  {
    signalFor<T>(priority).signal.connect([handler](T& message) { handler(message); });
  }

  template <class T>
  void broadcast(T& message)
  {
    for (SigBase* sig : snapshot(listFor(typeid(T))))
      static_cast<Sig<T>*>(sig)->signal.emit(message);
  }

  // The signal of T at `priority`, made and inserted in order when missing.
  template <class T>
  Sig<T>& signalFor(int priority)
  {
    SigList& list = listFor(typeid(T));
    auto at = findPriority(list, priority);
    if (at == list.end() || (*at)->priority() != priority)
      at = list.insert(at, std::make_unique<Sig<T>>(priority));
    return static_cast<Sig<T>&>(**at);
  }

  // Registers a first-time flag; an address already registered is kept once.
  void addFirstTimeFlag(bool* flag);
  std::size_t numFirstTimeFlags() const noexcept { return firstTimeFlags_.size(); }

  // The signals of a type, null when the type was never connected or
  // broadcast.
  const SigList* signalsOf(const std::type_info& type) const;

private:
  SigList& listFor(const std::type_info& type) { return signals_[ze::TypeInfo(type)]; }
  // The first signal whose priority is not below `priority`.
  static SigList::iterator findPriority(SigList& list, int priority);
  static ze::vector<SigBase*> snapshot(const SigList& list);

  ze::map<ze::TypeInfo, SigList> signals_;
  ze::set<bool*> firstTimeFlags_;
};

}  // namespace voSupport
