#pragma once
// voDMG::DocumentHitTester: picks document objects under the cursor. Clients
// ask for a signal per key (hit-test configuration, subsystem precedence);
// hitTest runs the draw system's visibility test once per key that has
// listeners and signals a key only when its records changed. A key whose
// signal lost its listeners loses its records (without a signal) and goes.
//
// - With subsystem precedence, any hit of another draw identifier (another
//   subsystem's graphics under the cursor) removes every record.
// - Without it, only items of the document draw's identifier that also pass
//   the configuration's own second filter can be hit.
// - clear() empties every key's records and signals the keys that had some,
//   with event type Cleared (3).
// Nothing happens while the DocumentDraw service has no identifier. A copy
// shares the filters and copies the records, with signals of its own (no
// listeners). Prints go to debug channel 20. Shell thread only; listeners
// must not call hitTest.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/signals.h"
#include "platform/gfxkit/hit_test.h"

#include <map>
#include <memory>
#include <utility>

namespace voDMG {

class DocumentHitTester {
public:
  // What moved the caller to test; passed to listeners unchanged. The
  // candidate set ignores Passive; clear reports Cleared.
  enum EventType : int { Hover = 0, Passive = 1, Pick = 2, Cleared = 3 };
  using Records = ze::vector<voGR::HitRecord>;
  using HitsSignal = zeRTB::Signal2<const Records&, EventType>;

  DocumentHitTester();
  DocumentHitTester(const DocumentHitTester& other);
  DocumentHitTester& operator=(const DocumentHitTester&) = delete;

  HitsSignal& sigHitsChanged(const voGR::HitTestConfig& config, bool subsystemPrecedence);
  void hitTest(const zeLinear::Point2& point, EventType type);
  void clear();
  // The last records of a key (empty for an unknown key).
  const Records& records(const voGR::HitTestConfig& config, bool subsystemPrecedence) const;

private:
  using Key = std::pair<voGR::HitTestConfig, bool>;
  struct KeyLess {
    bool operator()(const Key& a, const Key& b) const
    {
      if (a.first < b.first) return true;
      if (b.first < a.first) return false;
      return a.second < b.second;
    }
  };

  void applySubsystemPrecedence(Records& records, int documentID) const;

  std::map<Key, std::unique_ptr<HitsSignal>, KeyLess> listeners_;
  std::map<Key, Records, KeyLess> records_;
  ze::Reference<voGR::DrawItemPropertyHitFilter> documentFilter_;
  ze::Reference<voGR::ComposingHitFilter> composingFilter_;
};

}  // namespace voDMG
