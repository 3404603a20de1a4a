// The shell's drawing and interaction services leave the session's locator
// when they end: the next ones are the ones found, and nothing that ended is
// found dangling.

#include "platform/appshell/drawing_services.h"
#include "platform/appshell/manual_timers.h"
#include "platform/appshell/session.h"

#include "corekit/call_info.h"
#include "docview/draw/candidate_set.h"
#include "docview/draw/document_draw.h"
#include "docview/draw/document_hit_tester.h"
#include "docview/draw/selection_set.h"
#include "docview/draw/snap_manager.h"
#include "docview/events/animation_manager.h"
#include "docview/events/timers.h"
#include "platform/gfxkit/draw_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Looks a service up by type in the session's locator; null when none is registered under that
// type.
template <class S>
S* found(voQUI::Session& session)
{
  return session.callInfo().find<S>();
}

TEST(ServicesLifetime, DrawingServicesLeaveTheLocatorWhenTheyEnd)
{
  voQUI::Session session;
  session.newDocument();
  // Counted after newDocument, so whatever the document itself registers is part of the baseline
  // and only the services' own entries can change the number.
  const std::size_t before = session.callInfo().numInterfaces();
  {
    // The inner block ends these services while the session and its document live on.
    voQUI::DrawingServices first(session);
    EXPECT_EQ(found<voGR::DrawSystem>(session), &first.drawSystem());
  }
  // The total also catches an entry left behind under a type that the lookups below do not ask
  // for.
  EXPECT_EQ(session.callInfo().numInterfaces(), before);
  EXPECT_EQ(found<voGR::DrawSystem>(session), nullptr);
  EXPECT_EQ(found<voDMG::DocumentDraw>(session), nullptr);
  EXPECT_EQ(found<voDMG::DocumentHitTester>(session), nullptr);
  EXPECT_EQ(found<voDMG::SelectionSet>(session), nullptr);
  EXPECT_EQ(found<voDMG::CandidateSet>(session), nullptr);
  EXPECT_EQ(found<voDMG::SnapManager>(session), nullptr);

  // The next services are the ones the libraries find.
  voQUI::DrawingServices second(session);
  // Comparing addresses, not just checking for non-null, shows that each entry belongs to the
  // second set. That set is declared after the session, so it is destroyed first and can still
  // reach the locator as it ends.
  EXPECT_EQ(found<voGR::DrawSystem>(session), &second.drawSystem());
  EXPECT_EQ(found<voDMG::DocumentDraw>(session), &second.documentDraw());
  EXPECT_EQ(found<voDMG::DocumentHitTester>(session), &second.hitTester());
  EXPECT_EQ(found<voDMG::SelectionSet>(session), &second.selection());
  EXPECT_EQ(found<voDMG::CandidateSet>(session), &second.candidates());
  EXPECT_EQ(found<voDMG::SnapManager>(session), &second.snapManager());
}

TEST(ServicesLifetime, InteractionServicesLeaveTheLocatorWhenTheyEnd)
{
  voQUI::Session session;
  // No document is opened here: these services are built from the locator alone, so the baseline
  // is that of a bare session.
  const std::size_t before = session.callInfo().numInterfaces();
  // Held by pointer so that reset() can end the services in the middle of the test, with the
  // session still alive.
  auto first = std::make_unique<voQUI::InteractionServices>(session.callInfo());
  EXPECT_EQ(found<voEV::Timers>(session), &first->timers());
  first.reset();
  EXPECT_EQ(session.callInfo().numInterfaces(), before);
  EXPECT_EQ(found<voEV::Timers>(session), nullptr);
  EXPECT_EQ(found<voANM::Manager>(session), nullptr);

  voQUI::InteractionServices second(session.callInfo(), 5.0);
  EXPECT_EQ(found<voEV::Timers>(session), &second.timers());
  // Both services are looked up again after the replacement, so an entry of the first set that
  // blocked the new one would show here.
  EXPECT_EQ(found<voANM::Manager>(session), &second.animation());
}

}  // namespace
