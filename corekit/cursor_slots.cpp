#include "corekit/cursor_slots.h"

#include "corekit/debug.h"

#include <algorithm>

namespace voSupport {

CursorSlot::~CursorSlot()
{
  destroyed_.emit(this);
}

void CursorSlot::add(void* subclient, Cursor* cursor)
{
  offers_.emplace_back(subclient, cursor);
  DebugPrint print("voSupport::CursorSlot::add", DebugCode::Cursors);
  print("CursorSlot::add %s for client %p (have %d)", cursor->name().asChar(), subclient, int(offers_.size()));
  changed_.emit();
}

void CursorSlot::remove(void* subclient, Cursor* cursor)
{
  auto offer = std::find(offers_.begin(), offers_.end(), std::make_pair(subclient, cursor));
  if (offer != offers_.end()) offers_.erase(offer);
  DebugPrint print("voSupport::CursorSlot::remove", DebugCode::Cursors);
  print("CursorSlot::remove %s for %p (have %d)", cursor->name().asChar(), subclient, int(offers_.size()));
  changed_.emit();
}

void CursorSlot::disable(bool disabled)
{
  if (disabled == disabled_) return;
  disabled_ = disabled;
  DebugPrint print("voSupport::CursorSlot::disable", DebugCode::Cursors);
  print("CursorSlot::disable %d", int(disabled));
  changed_.emit();
}

Cursor* CursorSlot::cursorWithPrecedence() const
{
  if (offers_.empty() || disabled_) return nullptr;
  const auto& [subclient, cursor] = offers_.back();
  DebugPrint print("voSupport::CursorSlot::cursorWithPrecedence", DebugCode::Cursors);
  print("CursorSlot %p gave precedence to cursor %s for client %p", static_cast<const void*>(this),
        cursor->name().asChar(), subclient);
  return cursor;
}

void* CursorSlot::subclientWithPrecedence() const
{
  return offers_.empty() ? nullptr : offers_.back().first;
}

Cursor::Cursor(void* subclient, const zeString::CString& name, CursorSlot* slot)
    : subclient_(subclient), name_(name), slot_(slot)
{
  watchSlot();
  if (slot_) slot_->add(subclient_, this);
}

Cursor::Cursor(const Cursor& other)
    : ze::ReferenceCount(), subclient_(other.subclient_), name_(other.name_), slot_(other.slot_)
{
  watchSlot();
}

Cursor::~Cursor()
{
  if (!slot_) return;
  slotWatch_->disconnect();
  slot_->remove(subclient_, this);
}

void Cursor::watchSlot()
{
  if (slot_) slotWatch_ = slot_->destructionSignal().connect([this](CursorSlot*) { slot_ = nullptr; });
}

}  // namespace voSupport
