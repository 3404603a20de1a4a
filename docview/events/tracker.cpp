/*
 * Forwards changes of a dispatcher's client, and hands triggering mouse events to a subclass after
 * cloning them.
 */
#include "docview/events/tracker.h"

namespace voEV {

Tracker::Tracker(Dispatcher& dispatcher) { addCallback(dispatcher.sigClient, zeRTB::bind(this, &Tracker::onClient)); }

void Tracker::onClient(Client* client)
{
  // last_ starts null, so a null client arriving first is not reported.
  if (client == last_) return;
  last_ = client;
  sigClient.emit(client);
}

void MouseInteractionDescriptor::sendTriggeringEvent(InteractionType interaction, const MouseEvent& event)
{
  const ze::Reference<Event> copy = event.clone();
  event_ = static_cast<MouseEvent*>(copy.get());
  interaction_ = interaction;
  onTriggeringEvent(interaction, event);
}

}  // namespace voEV
