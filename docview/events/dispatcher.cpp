#include "docview/events/dispatcher.h"

#include "docview/events/map_event.h"

#include "corekit/debug.h"

#include <algorithm>

namespace voEV {

namespace {

constexpr voSupport::DebugCode events = voSupport::DebugCode::Events;

// The texts of one direct route.
struct Route {
  const char* scope;
  const char* toFocus;
  const char* toClient;
};
constexpr Route motionRoute{"dispatchMotion", "EventDispatcher: motion to focus.", "EventDispatcher: motion to client."};
constexpr Route hoverRoute{"dispatchHover", "EventDispatcher: hover to focus.", "EventDispatcher: hover to client."};
constexpr Route wheelRoute{"dispatchWheel", "EventDispatcher: wheel to focus.", "EventDispatcher: wheelto client."};
constexpr Route keyRoute{"dispatchKey", "EventDispatcher: key to focus.", "EventDispatcher: key to client."};

// Drops every MouseMove directly followed by another.
void mergeMoves(EventQueue& batch)
{
  EventQueue merged;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const bool move = batch[i]->getType() == EventType::MouseMove;
    if (move && i + 1 < batch.size() && batch[i + 1]->getType() == EventType::MouseMove) continue;
    merged.push_back(batch[i]);
  }
  batch.swap(merged);
}

}  // namespace

class DispatcherImpl : public zeRTB::SignalBase {
public:
  explicit DispatcherImpl(Dispatcher& owner) : owner_(owner)
  {
    addCallback(parser_.sigInteraction, [this] { onParserBatch(); });
  }
  ~DispatcherImpl() override
  {
    for (Client* client : clients_) client->dispatcher_ = nullptr;
  }

  void dispatch(const Event& e);
  void addClient(Client* client) { clients_.insert(clients_.begin(), client); }
  void removeClient(Client* client);
  bool isRegistered(const Client* client) const
  {
    return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
  }

  Parser parser_;
  ze::vector<Client*> clients_;  // newest first
  Client* focus_ = nullptr;

private:
  // Hands an event to the focus alone, or to the clients in turn; answers the
  // client that took it, or null.
  template <class E, class Handler>
  Client* route(const Route& texts, const E& e, Handler handler);
  void sendMotion(const Event& e);
  void dispatchMotion(const MouseEvent& e);
  void dispatchHover(const MouseEvent& e);
  void dispatchWheel(const WheelEvent& e);
  void dispatchKey(const KeyEvent& e);
  void onParserBatch();
  void onDispatch(InteractionType interaction, Parser::State state, EventQueue& batch);
  void setFocus(InteractionType interaction, const Event& e);
  void deliver(InteractionType interaction, EventQueue& batch, bool starting, bool finishing);

  Dispatcher& owner_;
};

template <class E, class Handler>
Client* DispatcherImpl::route(const Route& texts, const E& e, Handler handler)
{
  voSupport::DebugPrint print(texts.scope, events);
  if (focus_) {
    print("%s", texts.toFocus);
    return handler(*focus_, e) ? focus_ : nullptr;
  }
  // The live list: a handler may add or remove clients.
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    Client* client = clients_[i];
    if (handler(*client, e)) {
      print("%s", texts.toClient);
      return client;
    }
    if (i < clients_.size() && clients_[i] != client) --i;  // it left: the next one moved up
  }
  return nullptr;
}

void DispatcherImpl::dispatchMotion(const MouseEvent& e)
{
  owner_.sigPreEvent.emit(e);
  Client* client = route(motionRoute, e, [](Client& c, const MouseEvent& m) { return c.mouseMotion(m); });
  owner_.sigClient.emit(client);
  owner_.sigPostEvent.emit(e);
}

void DispatcherImpl::dispatchHover(const MouseEvent& e)
{
  owner_.sigPreEvent.emit(e);
  Client* client = route(hoverRoute, e, [](Client& c, const MouseEvent& m) { return c.mouseHover(m); });
  owner_.sigPostEvent.emit(e);
  owner_.sigClient.emit(client);
}

void DispatcherImpl::dispatchWheel(const WheelEvent& e)
{
  owner_.sigPreEvent.emit(e);
  Client* client = route(wheelRoute, e, [](Client& c, const WheelEvent& w) { return c.wheel(w); });
  owner_.sigPostEvent.emit(e);
  owner_.sigClient.emit(client);
}

void DispatcherImpl::dispatchKey(const KeyEvent& e)
{
  owner_.sigPreEvent.emit(e);
  Client* client = route(keyRoute, e, [](Client& c, const KeyEvent& k) { return c.keyState(k); });
  owner_.sigPostEvent.emit(e);
  owner_.sigClient.emit(client);
}

void DispatcherImpl::dispatch(const Event& e)
{
  print(e);
  switch (e.getType()) {
  case EventType::MouseMotion:
    if (const auto* mouse = dynamic_cast<const MouseEvent*>(&e)) {
      const ze::Reference<Event> copy = mouse->clone();
      dispatchMotion(static_cast<const MouseEvent&>(*copy));
    }
    return;
  case EventType::Hover:
    if (const auto* mouse = dynamic_cast<const MouseEvent*>(&e)) dispatchHover(*mouse);
    return;
  case EventType::Wheel:
    if (const auto* wheel = dynamic_cast<const WheelEvent*>(&e)) dispatchWheel(*wheel);
    return;
  default:
    break;
  }
  const auto* key = dynamic_cast<const KeyEvent*>(&e);
  const bool toParser = !(key && key->isRepeat());
  const bool accepted = toParser && parser_.add(e);
  if (key && !accepted) dispatchKey(*key);
}

void DispatcherImpl::removeClient(Client* client)
{
  const auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it != clients_.end()) clients_.erase(it);
  if (focus_ == client) focus_ = nullptr;
}

void DispatcherImpl::sendMotion(const Event& e)
{
  const auto* mouse = dynamic_cast<const MouseEvent*>(&e);
  if (!mouse) return;
  const ze::Reference<MouseEvent> motion =
      new MouseEvent(EventType::MouseMotion, 0, 0, mouse->getModifierMask(), 0, mouse->getPosition());
  dispatchMotion(*motion);
}

void DispatcherImpl::onParserBatch()
{
  EventQueue batch;
  parser_.stealEvents(batch);
  mergeMoves(batch);
  const InteractionType interaction = parser_.getInteraction();
  const Parser::State state = parser_.getState();
  if (batch.empty()) return;
  const ze::Reference<Event> first = batch.front();
  if (state == Parser::InteractionStarted) sendMotion(*first);
  onDispatch(interaction, state, batch);
  if (state == Parser::InteractionFinished) sendMotion(*first);
}

void DispatcherImpl::onDispatch(InteractionType interaction, Parser::State state, EventQueue& batch)
{
  voSupport::DebugPrint print("onDispatch", events);
  switch (state) {
  case Parser::InteractionStarted:
    print("EventDispatcher: interaction started: %s", asString(interaction).asChar());
    setFocus(interaction, *batch.front());
    if (focus_) owner_.sigInteractionStarted.emit(focus_);
    deliver(interaction, batch, true, false);
    break;
  case Parser::InteractionInProgress:
    print("EventDispatcher: interaction: %s", asString(interaction).asChar());
    deliver(interaction, batch, false, false);
    break;
  case Parser::InteractionFinished:
    print("EventDispatcher: interaction finished: %s", asString(interaction).asChar());
    if (focus_) owner_.sigInteractionFinishing.emit(focus_);
    deliver(interaction, batch, false, true);
    if (focus_) {
      owner_.sigInteractionFinished.emit(focus_);
      focus_ = nullptr;
    }
    break;
  default:
    break;
  }
}

void DispatcherImpl::setFocus(InteractionType interaction, const Event& e)
{
  voSupport::DebugPrint print("setFocus", events);
  focus_ = nullptr;
  MapEvent mapped(e, interaction);
  const ze::vector<Client*> clients = clients_;
  for (Client* client : clients) {
    if (!isRegistered(client)) continue;
    const bool noMultiTouch = !client->isMultiTouchEnabled();
    if (client->wantsInteraction(mapped.type(noMultiTouch), mapped.event(noMultiTouch)) && isRegistered(client)) {
      focus_ = client;
      print("EventDispatcher: setFocus: %p", static_cast<void*>(client));
      return;
    }
  }
}

void DispatcherImpl::deliver(InteractionType interaction, EventQueue& batch, bool starting, bool finishing)
{
  if (batch.empty()) return;
  Client* const focus = focus_;
  ze::vector<Client*> recipients;
  for (Client* client : clients_)
    if (client != focus && client->isEavesdropping()) recipients.push_back(client);
  if (focus) recipients.push_back(focus);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Event& e = *batch[i];
    MapEvent mapped(e, interaction);
    owner_.sigPreEvent.emit(e);
    for (Client* client : recipients) {
      // A client that left meanwhile is never called again.
      if (!isRegistered(client)) continue;
      const bool noMultiTouch = !client->isMultiTouchEnabled();
      const InteractionType type = mapped.type(noMultiTouch);
      const Event& seen = mapped.event(noMultiTouch);
      if (starting && i == 0 && client == focus)
        client->interactionStarted(type, seen);
      else if (finishing && i + 1 == batch.size() && client == focus)
        client->interactionFinished(type, seen);
      else
        client->interactionEvent(type, seen);
    }
    owner_.sigPostEvent.emit(e);
    owner_.sigClient.emit(focus_);
  }
  batch.clear();
}

Dispatcher::Dispatcher() : impl_(std::make_unique<DispatcherImpl>(*this)) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::dispatch(const Event& event) { impl_->dispatch(event); }
void Dispatcher::addClient(Client* client) { impl_->addClient(client); }
void Dispatcher::removeClient(Client* client) { impl_->removeClient(client); }
Parser& Dispatcher::parser() { return impl_->parser_; }
Client* Dispatcher::focus() const { return impl_->focus_; }

Client::Client(Dispatcher& dispatcher, bool multiTouchEnabled) : dispatcher_(&dispatcher), multiTouch_(multiTouchEnabled)
{
  dispatcher.addClient(this);
}

Client::~Client()
{
  if (dispatcher_) dispatcher_->removeClient(this);
}

void Client::pushFrontGesture(const ze::Reference<Gesture>& gesture)
{
  if (dispatcher_) dispatcher_->parser().pushFrontGesture(gesture);
}

void Client::removeGesture(const ze::Reference<Gesture>& gesture)
{
  if (dispatcher_) dispatcher_->parser().removeGesture(gesture);
}

void Client::pushFrontGestures(const std::list<ze::Reference<Gesture>>& gestures)
{
  for (auto it = gestures.rbegin(); it != gestures.rend(); ++it) pushFrontGesture(*it);
}

void Client::removeGestures(const std::list<ze::Reference<Gesture>>& gestures)
{
  for (const auto& gesture : gestures) removeGesture(gesture);
}

}  // namespace voEV
