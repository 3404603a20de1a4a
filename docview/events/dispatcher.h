#pragma once
// voEV::Dispatcher: the shell's single entry for input, and voEV::Client, the
// base of the tools and views that receive it.
//
// dispatch(event): MouseMotion, Hover and Wheel events, and automatic key
// repeats, go straight to the clients (mouseMotion, mouseHover, wheel,
// keyState): to the focus alone while an interaction has one, else to each
// client, newest first, until one takes it. Every other event goes to the
// gesture parser; a key event the parser refuses goes the key route, other
// refused events are dropped. Each batch of a recognized interaction goes to
// the eavesdropping clients (newest first) and then to the focus, the newest
// client that wants the interaction: the focus gets interactionStarted with
// the first event, interactionEvent for the ones between and
// interactionFinished with the last; eavesdroppers get interactionEvent for
// all. Consecutive MouseMoves of a batch are merged into the last; a
// MouseMotion at the event's position is sent before an interaction starts
// and after it finishes. Clients without multi-touch see touch interactions
// as mouse interactions (map_event.h).
//
// A client leaves its dispatcher when destroyed. A client removed while it
// is the focus stops being the focus, and a client removed during a batch is
// not called again; a dispatcher destroyed before its clients lets them go
// (their destructors then have nothing to leave). Messages go to the Events
// debug channel. Single-threaded.

#include "docview/events/events.h"
#include "docview/events/gesture.h"
#include "docview/events/parser.h"
#include "platform/basekit/signals.h"

#include <list>
#include <memory>

namespace voEV {

class Client;
class DispatcherImpl;

class Dispatcher {
public:
  Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;
  ~Dispatcher();

  void dispatch(const Event& event);
  void addClient(Client* client);
  void removeClient(Client* client);
  Parser& parser();
  // The focus of the running interaction, or null.
  Client* focus() const;

  zeRTB::Signal1<Client*> sigInteractionStarted;
  zeRTB::Signal1<Client*> sigInteractionFinishing;
  zeRTB::Signal1<Client*> sigInteractionFinished;
  zeRTB::Signal1<const Event&> sigPreEvent;
  zeRTB::Signal1<const Event&> sigPostEvent;
  zeRTB::Signal1<Client*> sigClient;

private:
  std::unique_ptr<DispatcherImpl> impl_;
};

class Client {
public:
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  virtual ~Client();

  virtual bool wantsInteraction(InteractionType interaction, const Event& event) = 0;
  virtual void interactionStarted(InteractionType interaction, const Event& event) = 0;
  virtual void interactionEvent(InteractionType interaction, const Event& event) = 0;
  virtual void interactionFinished(InteractionType interaction, const Event& event) = 0;
  virtual bool mouseMotion(const MouseEvent&) { return false; }
  virtual bool mouseHover(const MouseEvent&) { return false; }
  virtual bool keyState(const KeyEvent&) { return false; }
  virtual bool wheel(const WheelEvent&) { return false; }

  bool isMultiTouchEnabled() const noexcept { return multiTouch_; }
  bool isEavesdropping() const { return eavesdropping(); }
  void pushFrontGesture(const ze::Reference<Gesture>& gesture);
  void removeGesture(const ze::Reference<Gesture>& gesture);
  // Puts the list at the front of the parser's list, in its own order.
  void pushFrontGestures(const std::list<ze::Reference<Gesture>>& gestures);
  void removeGestures(const std::list<ze::Reference<Gesture>>& gestures);

protected:
  Client(Dispatcher& dispatcher, bool multiTouchEnabled);
  virtual bool eavesdropping() const { return false; }

private:
  friend class DispatcherImpl;
  Dispatcher* dispatcher_;
  bool multiTouch_;
};

}  // namespace voEV
