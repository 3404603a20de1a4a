/*
 * Checks how cursors compete for a slot. Constructing a cursor with a slot offers it for a
 * subclient, and destroying it withdraws that offer. The slot answers with the latest offer still
 * standing, and signals each offer, withdrawal and real change of its disabled state. The fixture
 * counts those signals, so tests that care about later changes reset the counter after building
 * their cursors.
 */
#include "corekit/cursor_slots.h"
#include "testing/captured_channel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using voSupport::Cursor;
using voSupport::CursorSlot;
using voSupport::DebugCode;

// How %p looks depends on the platform, so expected lines are formatted at run time from the real
// addresses.
std::string format(const char* fmt, auto... args)
{
  zeString::CString text;
  text.format(fmt, args...);
  return text.str();
}

class CursorSlots : public testing::Test {
protected:
  void SetUp() override
  {
    changes = 0;
    changed = slot->changeSignal().connect([this] { ++changes; });
  }
  void TearDown() override { voSupport::Debug::getInstance().disable(DebugCode::Cursors); }

  // Only the addresses of these ints matter: they are four distinct client identities.
  int client = 0, p = 0, q = 0, r = 0;
  ze::Reference<CursorSlot> slot{new CursorSlot(&client)};
  int changes = 0;
  zeRTB::ConnectionRef changed;
};

TEST_F(CursorSlots, LastOfferTakesPrecedence)
{
  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  ze::Reference<Cursor> cq(new Cursor(&q, "Q", slot.get()));
  ze::Reference<Cursor> cr(new Cursor(&r, "R", slot.get()));
  EXPECT_EQ(slot->client(), &client);

  // A row first drops its cursor, if it has one, and then states what must have precedence.
  // Dropping Q from the middle leaves R on top; dropping R next falls back to P.
  struct Step {
    ze::Reference<Cursor>* drop;
    Cursor* cursor;
    void* subclient;
  };
  const Step steps[] = {
      {nullptr, cr.get(), &r},
      {&cq, cr.get(), &r},
      {&cr, cp.get(), &p},
      {&cp, nullptr, nullptr},
  };
  for (const Step& step : steps) {
    if (step.drop) step.drop->reset();
    EXPECT_EQ(slot->cursorWithPrecedence(), step.cursor);
    EXPECT_EQ(slot->subclientWithPrecedence(), step.subclient);
  }
  // Three offers and three withdrawals give 6.
  EXPECT_EQ(changes, 6);
}

TEST_F(CursorSlots, DisabledSlotGivesNoCursorButStillTheSubclient)
{
  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  changes = 0;
  slot->disable(true);
  // Repeating the current state is no change, so the count stays at 1.
  slot->disable(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(slot->cursorWithPrecedence(), nullptr);
  EXPECT_EQ(slot->subclientWithPrecedence(), &p);
  slot->disable(false);
  EXPECT_EQ(slot->cursorWithPrecedence(), cp.get());
  EXPECT_EQ(changes, 2);
}

TEST_F(CursorSlots, RemovingAnUnknownOfferStillReportsAChange)
{
  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  changes = 0;
  // No offer was made for q, so the one for p must survive even though the same cursor is passed.
  slot->remove(&q, cp.get());
  EXPECT_EQ(slot->numOffers(), 1u);
  EXPECT_EQ(changes, 1);
}

TEST_F(CursorSlots, CopyIsNotOffered)
{
  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  {
    // The copy keeps the slot pointer without making an offer, so its destruction must not
    // withdraw the original's.
    Cursor copy(*cp);
    EXPECT_STREQ(copy.name().asChar(), "P");
    EXPECT_EQ(copy.slot(), slot.get());
    EXPECT_EQ(slot->numOffers(), 1u);
  }
  EXPECT_EQ(slot->cursorWithPrecedence(), cp.get());
}

TEST_F(CursorSlots, CursorOutlivingItsSlotForgetsIt)
{
  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  CursorSlot* destroyedSlot = nullptr;
  // Kept apart because slot.get() is null once the reference is reset.
  CursorSlot* const address = slot.get();
  zeRTB::ConnectionRef watch = slot->destructionSignal().connect([&](CursorSlot* s) { destroyedSlot = s; });
  changed->disconnect();
  slot.reset();
  EXPECT_EQ(destroyedSlot, address);
  EXPECT_EQ(cp->slot(), nullptr);
  cp.reset();
}

TEST_F(CursorSlots, PrintsOnTheCursorsChannel)
{
  CapturedChannel& capture = CapturedChannel::of(DebugCode::Cursors);
  capture.take();
  voSupport::Debug::getInstance().enable(DebugCode::Cursors);

  ze::Reference<Cursor> cp(new Cursor(&p, "P", slot.get()));
  ze::Reference<Cursor> cq(new Cursor(&q, "Q", slot.get()));
  slot->cursorWithPrecedence();
  slot->disable(true);
  slot->disable(true);
  slot->disable(false);
  // The cursor cp outlives the comparison below, so its own removal line is not part of the
  // expected text.
  cq.reset();

  const std::string expected = format("CursorSlot::add P for client %p (have 1)\n", static_cast<void*>(&p)) +
                               format("CursorSlot::add Q for client %p (have 2)\n", static_cast<void*>(&q)) +
                               format("CursorSlot %p gave precedence to cursor Q for client %p\n",
                                      static_cast<void*>(slot.get()), static_cast<void*>(&q)) +
                               "CursorSlot::disable 1\n"
                               "CursorSlot::disable 0\n" +
                               format("CursorSlot::remove Q for %p (have 1)\n", static_cast<void*>(&q));
  EXPECT_EQ(capture.take(), expected);
}

}  // namespace
