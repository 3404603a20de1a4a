/*
 * Follows a hit test from a pixel to the records of the document's own draws, and from there to
 * the candidate set and its listeners. Records are kept per pair of hit configuration and
 * precedence flag, and a listener hears only when the records of its pair change. CandidateSet
 * listens in the same way, turns records into selection items, runs its filters and default rule,
 * and sends a signal of its own. The scene is a mesh partly covered by an item from another
 * subsystem, so three fixed pixels give a covered, an open and an empty spot.
 */
#include "docview/draw/candidate_set.h"
#include "docview/draw/document_hit_tester.h"
#include "docview/draw/selectors.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "testing/captured_channel.h"

#include <string>

namespace {

using Tester = voDMG::DocumentHitTester;

class HitTesterTest : public drawfix::DrawingTest {
protected:
  HitTesterTest()
  {
    mesh = addMesh({drawfix::square(0, 0, 2, 0)});
    // The document is drawn before anything is tested so that its identifier is allocated and the
    // mesh has items to hit.
    documentDraw().draw();
    // Another subsystem's item over the middle of the mesh.
    otherID = drawSystem().allocateID();
    voGR::DrawContext context(drawSystem(), otherID);
    voGR::Draw draw(context, &interfaceOwner, false);
    draw.setPickable(true);
    // Half-size 0.5 at height 1 puts this square nearer to the camera than the mesh at height 0
    // while covering only the middle of it.
    draw.setMesh(drawfix::square(0, 0, 0.5f, 1));
    draw.emit();
  }

  Tester& tester() { return services->hitTester(); }
  // Hit records name the owner of an item, and for document items that is the object's draw, not
  // the object.
  const void* meshDraw() { return documentDraw().getDraw(mesh); }

  voDMD::Object* mesh = nullptr;
  int otherID = -1;
  char interfaceOwner = 'i';
  // The first pixel meets both items, the second only the mesh, and the third neither.
  const zeLinear::Point2 middle{50, 50}, side{65, 50}, empty{5, 5};
};

TEST_F(HitTesterTest, PrecedenceAndDocumentFilters)
{
  voGR::HitTestConfig config;
  // With no properties set, this filter lets no record of these items through.
  ze::Reference<voGR::DrawItemPropertyHitFilter> nothing = new voGR::DrawItemPropertyHitFilter();
  voGR::HitTestConfig refusing = config;
  refusing.secondFilter = nothing;
  int heard = 0;
  zeRTB::SignalBase client;
  // Four listeners share one counter: both configurations, each with and without precedence. Any
  // unexpected signal would therefore show up in the total.
  for (bool precedence : {true, false})
    for (const voGR::HitTestConfig* c : {&config, &refusing})
      client.addCallback(tester().sigHitsChanged(*c, precedence), [&](const Tester::Records&, Tester::EventType) { ++heard; });
  const voGR::HitRecord meshRecord{meshDraw(), documentDraw().getID(), 0, true};

  tester().hitTest(middle, Tester::Hover);
  EXPECT_TRUE(tester().records(config, true).empty());  // another subsystem hides the document
  EXPECT_EQ(tester().records(config, false), Tester::Records{meshRecord});  // never hits the other
  EXPECT_TRUE(tester().records(refusing, false).empty());  // the configuration's own filter applies
  tester().hitTest(side, Tester::Hover);
  EXPECT_EQ(tester().records(config, true), Tester::Records{meshRecord});
  // At the middle only (config, false) goes from empty to one record. At the side that pair keeps
  // the same record and stays silent, while (config, true) gains its first. The refusing pairs
  // stay empty throughout.
  EXPECT_EQ(heard, 2);  // (config, false) at the middle, (config, true) at the side
  tester().hitTest(side, Tester::Hover);
  EXPECT_EQ(heard, 2);  // same records: no one hears

  // A key whose listeners left loses its records and goes.
  client.removeAllCallbacks();
  tester().hitTest(empty, Tester::Hover);
  EXPECT_TRUE(tester().records(config, true).empty());
  EXPECT_EQ(heard, 2);
}

TEST_F(HitTesterTest, CandidatesFollowTheHitsAndTheirFilters)
{
  voDMG::CandidateSet& candidates = services->candidates();
  voDMG::CandidateSet twin;  // an equal configuration shares the key
  std::vector<int> types, twinTypes;
  candidates.sigCandidatesChanged.connect([&](Tester::EventType t) { types.push_back(t); });
  twin.sigCandidatesChanged.connect([&](Tester::EventType t) { twinTypes.push_back(t); });

  tester().hitTest(side, Tester::Passive);  // ignored
  EXPECT_TRUE(candidates.empty());
  tester().hitTest(empty, Tester::Hover);
  tester().hitTest(side, Tester::Hover);
  ASSERT_EQ(candidates.items().size(), 1u);
  EXPECT_EQ(candidates.items().begin()->getObject(), mesh);  // the whole object for a sub-mesh hit
  EXPECT_EQ(twin.items().size(), 1u);
  tester().clear();
  EXPECT_TRUE(candidates.empty());
  // Two entries for four calls: the passive test is ignored, and hovering over the empty spot
  // leaves the records empty as they were.
  EXPECT_EQ(types, (std::vector<int>{Tester::Hover, Tester::Cleared}));
  EXPECT_EQ(twinTypes, types);
}

// A filter that notes when it runs and optionally empties the set.
class NotingFilter : public voDMG::SelectionFilter {
public:
  // Filters write their tags into one shared string, so the order of the letters is the order in
  // which they ran.
  NotingFilter(std::string& log, char tag) : log_(log), tag_(tag) {}

protected:
  void filter(voDMG::SelectionSet&) override { log_ += tag_; }

private:
  std::string& log_;
  char tag_;
};

// Claims every item and adds nothing for it, so whatever it expands vanishes from the set.
class ExpandToNothing : public voDMG::SelectionRule {
public:
  bool appliesTo(const voDMG::SelectionItem&) const override { return true; }
  void expand(const voDMG::SelectionItem&, voDMG::SelectionSet&) const override {}
};

TEST_F(HitTesterTest, FiltersThenPrecedenceFiltersThenTheDefaultRule)
{
  voDMG::CandidateSet& candidates = services->candidates();
  std::string log;
  const ze::Reference<voDMG::SelectionFilter> f = new NotingFilter(log, 'F'), p = new NotingFilter(log, 'P');
  // The precedence filter is added first on purpose: the log must still read "FP", which shows
  // that the kind of filter decides the order and not the time of adding.
  candidates.addPrecedenceFilter(p);
  candidates.addFilter(f);
  candidates.removeFilter(new NotingFilter(log, 'X'));  // never added: nothing changes
  tester().hitTest(side, Tester::Hover);
  EXPECT_EQ(log, "FP");
  EXPECT_EQ(candidates.items().size(), 1u);
  // Clearing makes the next hit on the same spot a change again; with equal records the new rule
  // would not be run.
  tester().clear();
  candidates.setDefaultRule(new ExpandToNothing());
  int changes = 0;
  candidates.sigCandidatesChanged.connect([&](Tester::EventType) { ++changes; });
  tester().hitTest(empty, Tester::Hover);
  tester().hitTest(side, Tester::Hover);
  EXPECT_TRUE(candidates.empty());  // replaced by the empty expansion
  // The listener was connected after clear(), so that change is not counted. The one signal comes
  // from the side hit, although the set is empty both before and after it.
  EXPECT_EQ(changes, 1);
}

TEST_F(HitTesterTest, ACopyOwnsSignalsOfItsOwn)
{
  int heard = 0;
  zeRTB::SignalBase client;
  client.addCallback(tester().sigHitsChanged(voGR::HitTestConfig(), true),
                     [&](const Tester::Records&, Tester::EventType) { ++heard; });
  // The copy is made after the client has registered, so a copied listener would be heard on the
  // copy's hit test below.
  Tester copy(tester());
  EXPECT_NE(&copy.sigHitsChanged(voGR::HitTestConfig(), true), &tester().sigHitsChanged(voGR::HitTestConfig(), true));
  copy.hitTest(side, Tester::Hover);
  EXPECT_EQ(heard, 0);
  tester().hitTest(side, Tester::Hover);
  EXPECT_EQ(heard, 1);
}

TEST_F(HitTesterTest, SelectionChannelTexts)
{
  CapturedChannel& channel = CapturedChannel::of(voSupport::DebugCode::Selection);
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Selection);
  // Drops whatever text the channel already holds, so the searches below see only the output of
  // the next hit test.
  channel.take();
  tester().hitTest(side, Tester::Hover);
  const std::string first = channel.take();
  EXPECT_NE(first.find("Document hit test records changed (have 1).\n"), std::string::npos) << first;
  EXPECT_NE(first.find("CandidateSet::onHitsChanged\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Number of hit records obtained = 1 \n"), std::string::npos) << first;
  EXPECT_NE(first.find("CandidateSet changed (have 1 items).\n"), std::string::npos) << first;
  EXPECT_NE(first.find("DocumentDraw marking 1 objects modified by selection.\n"), std::string::npos) << first;
  tester().hitTest(side, Tester::Hover);
  EXPECT_NE(channel.take().find("Same hit records, (1 records)\n"), std::string::npos);
  // The debug switches are shared by the whole process, so the channel is turned off again for the
  // tests that follow.
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Selection);
}

}  // namespace
