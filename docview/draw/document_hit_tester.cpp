/*
 * Tests the cursor position once for each configuration that has listeners, and reports only those
 * whose records changed. Each key, a configuration with its precedence flag, has its own signal
 * and its own last records. Nothing is tested until the document draw has an identifier, since
 * that tells document items from others. Keys without listeners are dropped at the end of a pass,
 * and clear() empties the remaining records under a separate event type.
 */
#include "docview/draw/document_hit_tester.h"

#include "docview/draw/document_draw.h"

#include "docmodel/core/camera.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"

#include <algorithm>

namespace voDMG {

DocumentHitTester::DocumentHitTester()
    : documentFilter_(new voGR::DrawItemPropertyHitFilter()), composingFilter_(new voGR::ComposingHitFilter())
{
  composingFilter_->add(documentFilter_.get());
}

DocumentHitTester::DocumentHitTester(const DocumentHitTester& other)
    : records_(other.records_), documentFilter_(other.documentFilter_), composingFilter_(other.composingFilter_)
{
  // Signals are never shared: each copy owns its own, without listeners.
  for (const auto& [key, signal] : other.listeners_) listeners_.emplace(key, std::make_unique<HitsSignal>());
}

// Makes the signal on first request. Connect to it at once instead of keeping the reference,
// because the next hitTest() erases a signal that has no connections.
DocumentHitTester::HitsSignal& DocumentHitTester::sigHitsChanged(const voGR::HitTestConfig& config,
                                                                bool subsystemPrecedence)
{
  std::unique_ptr<HitsSignal>& signal = listeners_[Key(config, subsystemPrecedence)];
  if (!signal) signal = std::make_unique<HitsSignal>();
  return *signal;
}

const DocumentHitTester::Records& DocumentHitTester::records(const voGR::HitTestConfig& config,
                                                             bool subsystemPrecedence) const
{
  static const Records none;
  const auto it = records_.find(Key(config, subsystemPrecedence));
  return it == records_.end() ? none : it->second;
}

// One foreign record discards the whole list: for document 7, ids 7, 7, 3 leave nothing, while 7,
// 7 stay as they are.
void DocumentHitTester::applySubsystemPrecedence(Records& records, int documentID) const
{
  if (std::any_of(records.begin(), records.end(), [documentID](const voGR::HitRecord& r) { return r.id != documentID; }))
    records.clear();
}

void DocumentHitTester::hitTest(const zeLinear::Point2& point, EventType type)
{
  voSupport::DebugPrint print("voDMG::DocumentHitTester::hitTest", voSupport::DebugCode::Selection);
  const DocumentDraw* documentDraw = voSupport::ci().find<DocumentDraw>();
  if (!documentDraw || documentDraw->getID() == -1) return;
  const int documentID = documentDraw->getID();
  documentFilter_->setID(documentID);
  // Keys to erase are collected here, since erasing inside the loop would invalidate its iterator.
  ze::vector<Key> gone;
  for (auto& [key, signal] : listeners_) {
    // Creates an empty entry at a key's first test, so a first result with hits counts as a
    // change.
    Records& last = records_[key];
    if (!signal->hasConnections()) {
      if (!last.empty()) {
        print("Document hit test records cleared - no clients.");
        last.clear();
      }
      gone.push_back(key);
      continue;
    }
    voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>();
    const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
    if (!system || !camera) continue;
    const auto& [config, subsystemPrecedence] = key;
    Records found;
    if (subsystemPrecedence) {
      voGR::visibilityTest(*system, camera->get(), point, config, found);
      applySubsystemPrecedence(found, documentID);
    } else {
      voGR::HitTestConfig documentOnly = config;
      documentOnly.secondFilter = composingFilter_;
      // The composing filter already holds the document filter and is shared by all keys. The
      // caller's own second filter joins it for this one test and must come out again, or it would
      // carry over into the next key's test.
      composingFilter_->add(config.secondFilter.get());
      voGR::visibilityTest(*system, camera->get(), point, documentOnly, found);
      composingFilter_->remove(config.secondFilter.get());
    }
    if (voGR::equivalent(found, last)) {
      print("Same hit records, (%d records)", static_cast<int>(last.size()));
      continue;
    }
    // Stored before the signal, so a listener that calls records() gets the new list.
    last.swap(found);
    print("Document hit test records changed (have %d).", static_cast<int>(last.size()));
    signal->emit(last, type);
  }
  for (const Key& key : gone) {
    records_.erase(key);
    listeners_.erase(key);
  }
}

void DocumentHitTester::clear()
{
  for (auto& [key, last] : records_) {
    // Lists that are already empty are skipped, so a second call in a row emits nothing.
    if (last.empty()) continue;
    last.clear();
    const auto signal = listeners_.find(key);
    if (signal != listeners_.end()) signal->second->emit(last, Cleared);
  }
}

}  // namespace voDMG
