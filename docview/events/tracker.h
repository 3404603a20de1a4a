#pragma once
// voEV::Tracker: follows which client handled the latest event of a
// dispatcher and reports each change once (sigClient; null when no client
// handled it). voEV::MouseInteractionDescriptor: a base that remembers the
// mouse event (a copy) and the interaction that triggered a mouse
// interaction; copies share the event.

#include "docview/events/dispatcher.h"
#include "platform/basekit/signals.h"

namespace voEV {

class Tracker : public zeRTB::SignalBase {
public:
  explicit Tracker(Dispatcher& dispatcher);

  zeRTB::Signal1<Client*> sigClient;

private:
  void onClient(Client* client);

  Client* last_ = nullptr;
};

class MouseInteractionDescriptor {
public:
  MouseInteractionDescriptor() = default;
  MouseInteractionDescriptor(const MouseInteractionDescriptor&) = default;
  MouseInteractionDescriptor& operator=(const MouseInteractionDescriptor&) = default;
  virtual ~MouseInteractionDescriptor() = default;

  const ze::Reference<MouseEvent>& triggeringEvent() const noexcept { return event_; }
  InteractionType triggeringInteraction() const noexcept { return interaction_; }
  // Stores a copy of the event and the interaction, then calls
  // onTriggeringEvent with the caller's own event.
  void sendTriggeringEvent(InteractionType interaction, const MouseEvent& event);

protected:
  virtual void onTriggeringEvent(InteractionType interaction, const MouseEvent& event) = 0;

private:
  ze::Reference<MouseEvent> event_;
  InteractionType interaction_ = InteractionType::Undecided;
};

}  // namespace voEV
