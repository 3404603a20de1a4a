#pragma once
// Cursor slots: several parties offer a mouse cursor for one client (a view,
// a tool) and the most recent offer wins.
//
// voSupport::CursorSlot keeps the offers (subclient, cursor) in order of
// addition. add appends, remove withdraws the first equal offer (nothing when
// there is none), disable switches the slot off without dropping offers; each
// prints a line on the "Cursors" debug channel and emits changeSignal
// (disable only when the flag changes). cursorWithPrecedence is the last
// offer's cursor, null when there is none or the slot is disabled;
// subclientWithPrecedence is the last offer's subclient whether or not the
// slot is disabled. The destructor emits destructionSignal with the slot.
//
// voSupport::Cursor offers itself in its slot when made and withdraws when
// destroyed. It watches the slot's destruction: a cursor that outlives its
// slot forgets it (slot() becomes null) instead of withdrawing from freed
// memory. A copy is not offered.
// Both classes are reference counted; single-threaded.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

#include <utility>

namespace voSupport {

class Cursor;

class CursorSlot : public ze::ReferenceCount {
public:
  explicit CursorSlot(void* client) : client_(client) {}
  CursorSlot(const CursorSlot&) = delete;
  CursorSlot& operator=(const CursorSlot&) = delete;
  ~CursorSlot() override;

  void add(void* subclient, Cursor* cursor);
  void remove(void* subclient, Cursor* cursor);
  void disable(bool disabled);
  bool isDisabled() const noexcept { return disabled_; }

  Cursor* cursorWithPrecedence() const;
  void* subclientWithPrecedence() const;
  void* client() const noexcept { return client_; }
  std::size_t numOffers() const noexcept { return offers_.size(); }

  zeRTB::Signal0& changeSignal() noexcept { return changed_; }
  zeRTB::Signal1<CursorSlot*>& destructionSignal() noexcept { return destroyed_; }

private:
  zeRTB::Signal0 changed_;
  zeRTB::Signal1<CursorSlot*> destroyed_;
  ze::vector<std::pair<void*, Cursor*>> offers_;
  void* client_;
  bool disabled_ = false;
};

class Cursor : public ze::ReferenceCount {
public:
  Cursor(void* subclient, const zeString::CString& name, CursorSlot* slot);
  Cursor(const Cursor& other);
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() override;

  const zeString::CString& name() const noexcept { return name_; }
  void* subclient() const noexcept { return subclient_; }
  CursorSlot* slot() const noexcept { return slot_; }

private:
  void watchSlot();

  void* subclient_;
  zeString::CString name_;
  CursorSlot* slot_;
  zeRTB::ConnectionRef slotWatch_;
};

}  // namespace voSupport
