/*
 * Checks how the snap manager gathers candidates, picks the active item and lets it go. Test items
 * sit on one screen axis, clients offer them through factories, and a snap at a given x returns
 * the item that holds, or none. The clients share the fixture's manager, so an item active for one
 * client also turns up among the candidates of another. Filters act on the choice, not on the
 * gathering.
 */
#include "docview/draw/snap_client.h"
#include "docview/draw/snap_items.h"
#include "docview/draw/snap_manager.h"

#include "docview/draw/tests/drawing_fixture.h"
#include "docview/draw/tests/snap_fakes.h"

#include "testing/captured_channel.h"

#include <functional>
#include <string>

namespace {

using snapfix::item;
using snapfix::offer;
using Item = ze::Reference<voDMG::SnapItem>;

class SnappingTest : public drawfix::DrawingTest {
protected:
  voDMG::SnapManager& manager() { return services->snapManager(); }
  Item last(voDMG::SnapClient& client, double x) { return manager().snap(&client, zeLinear::Point2(x, 50)); }
};

// Counts destructions in a variable of the test, which must outlive the draw, so the test can see
// when a result lets go of it.
class CountedDraw : public voDMG::SnapResultDraw {
public:
  CountedDraw(voDMG::SnapResult* result, int& destroyed) : SnapResultDraw(result), destroyed_(destroyed) {}
  ~CountedDraw() override { ++destroyed_; }

protected:
  void onDrawPosition(voGR::Draw&) override {}
  void onDrawVector(voGR::Draw&) override {}
  void onDrawFrame(voGR::Draw&) override {}

private:
  int& destroyed_;
};

class Refusing : public voDMG::SnapFilter {
public:
  explicit Refusing(const voDMG::SnapItem* refused) : refused_(refused) {}
  // Compares addresses, so a null refused item matches nothing and the filter accepts everything.
  bool accept(const voDMG::SnapItem& item) override { return &item != refused_; }

private:
  const voDMG::SnapItem* refused_;
};

TEST_F(SnappingTest, Framework)
{
  auto a = item(1, 50);
  EXPECT_EQ(a->snapDistance(), 8);
  EXPECT_EQ(a->tearDistance(), 8);
  a->types.clear();
  a->shouldSnap({50, 50});
  a->shouldTear({50, 50});
  EXPECT_EQ(a->types, (ze::vector<voDMG::SnapItem::DistanceType>{voDMG::SnapItem::SnapTest, voDMG::SnapItem::TearTest}));
  // The distance test is strict: at 80 the item is 30 away and held, at 95 it is exactly 45 away
  // and torn.
  a->setTearDistance(45);
  EXPECT_FALSE(a->shouldTear({80, 50}));
  EXPECT_TRUE(a->shouldTear({95, 50}));

  {  // Filters: none vetoes nothing; the second refusing vetoes what the first accepts.
    voDMG::SnapClient client{voGR::HitTestConfig()};
    offer(client, a);
    EXPECT_EQ(last(client, 50), a);
    client.endSnap();
    client.pushFilter(new Refusing(nullptr));
    client.pushFilter(new Refusing(a.get()));
    EXPECT_FALSE(last(client, 50));
    client.popFilter();
    EXPECT_EQ(last(client, 50), a);
    client.popFilter();
    client.popFilter();
    EXPECT_TRUE(client.filters().empty());
  }

  voDMG::SnapClient client{voGR::HitTestConfig()};
  ze::Reference<voDMG::SnapItemFactory> f = new voDMG::FixedSnapItemFactory(Item(a.get()));
  ze::Reference<voDMG::SnapItemFactory> g = new voDMG::FixedSnapItemFactory(Item(a.get()));
  client.addFactory(f);
  client.addFactory(g);
  client.addFactory(f);
  client.removeFactory(f);
  // Duplicates are allowed and a removal takes out the first match only: f, g, f becomes g, f.
  EXPECT_EQ(client.factories(), (ze::list<ze::Reference<voDMG::SnapItemFactory>>{g, f}));
  client.removeFactory(new voDMG::FixedSnapItemFactory(Item(a.get())));
  EXPECT_EQ(client.factories().size(), 2u);

  int destroyed = 0;
  {
    ze::Reference<voDMG::SnapResult> result = new voDMG::FreePointSnapResult(zeLinear::Point(1, 2, 3));
    // The result owns its draw: setting the second one destroys the first, and the second goes
    // with the result at the end of the block.
    result->setDraw(new CountedDraw(result.get(), destroyed));
    result->setDraw(new CountedDraw(result.get(), destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(&result->getDraw()->result(), result.get());
    EXPECT_FALSE(result->hasVector());
    EXPECT_EQ(voTXN::getSize(result), 0u);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST_F(SnappingTest, StableOrderByPriorityAcrossSources)
{
  voDMD::Object* mesh = addMesh({drawfix::square(0, 0, 2, 0)});
  documentDraw().draw();
  voDMG::SnapClient other{voGR::HitTestConfig()};
  auto held = item(2, 90, "held");
  offer(other, held);
  ASSERT_EQ(last(other, 90), held);

  voDMG::SnapClient client{voGR::HitTestConfig()};
  auto low = item(1, 0, "low"), same = item(2, 0, "same");
  offer(client, low);
  offer(client, same);
  // Both of this client's items sit 40 pixels off and cannot snap, yet they are listed below:
  // candidates are kept whatever their distance.
  last(client, 40);
  const auto& got = manager().candidates(&client);
  ASSERT_EQ(got.size(), 5u);
  // Object centre (6), then priority 2 in gathering order: mesh hit, factory, active item.
  auto* centre = dynamic_cast<voDMG::ObjectCenterSnapItem*>(got[0].get());
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->object(), mesh);
  EXPECT_EQ(got[1]->priority(), voDMG::MeshSnapPriority);
  EXPECT_EQ(got[2], same);
  EXPECT_EQ(got[3], held);
  EXPECT_EQ(got[4], low);
}

TEST_F(SnappingTest, CursorPaths)
{
  struct Step {
    double x;
    const char* expected;  // name of the active item after the step, or "" for none
  };
  struct Path {
    const char* name;
    std::function<void(voDMG::SnapClient&, ze::vector<ze::Reference<snapfix::ScreenPointItem>>&)> setUp;
    ze::vector<Step> steps;
  };
  const auto wideTear = [](auto& items) { items[0]->setTearDistance(45); };
  const ze::vector<Path> paths = {
      {"kept until it tears", [&](auto& c, auto& items) {
         // At 54 the item is 44 away, under 45, and held; at 56 it is 46 away and torn. At 30 it
         // is 20 away, near enough to go on holding but not to snap anew.
         items = {item(1, 10, "a")};
         wideTear(items);
         offer(c, items[0]);
       },
       {{12, "a"}, {54, "a"}, {56, ""}, {30, ""}}},
      {"lower priority never replaces", [&](auto& c, auto& items) {
         // At 40 the cursor is right on b, but a is 30 away and still holds. At 56 a tears while b
         // is 16 away; at 41 only b is within 8.
         items = {item(2, 10, "a"), item(1, 40, "b")};
         wideTear(items);
         for (auto& i : items) offer(c, i);
       },
       {{10, "a"}, {40, "a"}, {56, ""}, {41, "b"}}},
      {"equal or higher replaces when it snaps", [&](auto& c, auto& items) {
         // At 20 b is 10 away and cannot snap yet. At 30 the cursor is right on it and it replaces
         // a, which at 20 away would still have held.
         items = {item(2, 10, "a"), item(2, 30, "b"), item(3, 50, "c")};
         wideTear(items);
         for (auto& i : items) offer(c, i);
       },
       {{10, "a"}, {20, "a"}, {30, "b"}, {52, "c"}}},
      {"endSnap forgets the active item", [&](auto& c, auto& items) {
         // At 30 the item is 20 away and would still hold if it were active, so getting none shows
         // that it was forgotten.
         items = {item(1, 10, "a")};
         wideTear(items);
         offer(c, items[0]);
       },
       {{10, "a"}, {-1, ""}, {30, ""}}},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    voDMG::SnapClient client{voGR::HitTestConfig()};
    ze::vector<ze::Reference<snapfix::ScreenPointItem>> items;
    path.setUp(client, items);
    client.beginSnap();
    for (const Step& step : path.steps) {
      if (step.x < 0) {
        client.endSnap();
        continue;
      }
      SCOPED_TRACE(step.x);
      const Item got = last(client, step.x);
      // The cast relies on the document having no meshes here, so that ScreenPointItem is the only
      // type on offer.
      EXPECT_EQ(got ? static_cast<snapfix::ScreenPointItem*>(got.get())->name : "", step.expected);
    }
  }
}

TEST_F(SnappingTest, ClientsFiltersAndRemoval)
{
  voDMG::SnapManager alone;
  voDMG::SnapClient* nobody = nullptr;
  EXPECT_FALSE(alone.snap(nobody, {50, 50}));

  auto shared = item(2, 50, "shared");
  auto first = std::make_unique<voDMG::SnapClient>(voGR::HitTestConfig());
  offer(*first, shared);
  ASSERT_EQ(last(*first, 50), shared);

  voDMG::SnapClient second{voGR::HitTestConfig()};
  second.pushFilter(new Refusing(shared.get()));
  EXPECT_FALSE(last(second, 50));  // gathered as the first client's active item, refused here
  EXPECT_EQ(manager().candidates(&second).size(), 1u);

  // The test still owns the item, so it is the end of the client that takes it out of the
  // candidates. Another snap is needed to gather them again.
  first.reset();
  last(second, 50);
  EXPECT_TRUE(manager().candidates(&second).empty());
}

TEST_F(SnappingTest, OtherSubsystemsRecordsAreSkipped)
{
  // A pickable square under an ID other than the document's, lying over the mesh at the cursor and
  // nearer the eye.
  const int otherID = drawSystem().allocateID();
  char owner = 'x';
  {
    voGR::DrawContext context(drawSystem(), otherID);
    voGR::Draw draw(context, &owner, false);
    draw.setPickable(true);
    draw.setMesh(drawfix::square(0, 0, 2, 1));
    draw.emit();
  }
  addMesh({drawfix::square(0, 0, 2, 0)});
  documentDraw().draw();
  voDMG::SnapClient client{voGR::HitTestConfig()};
  last(client, 50);
  // Only the mesh's centre and mesh item: the foreign record offers nothing.
  EXPECT_EQ(manager().candidates(&client).size(), 2u);
}

TEST_F(SnappingTest, SnappingChannelTexts)
{
  CapturedChannel& channel = CapturedChannel::of(voSupport::DebugCode::Snapping);
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Snapping);
  channel.take();
  auto a = item(2, 50);
  voDMG::SnapClient client{voGR::HitTestConfig()};
  offer(client, a);
  last(client, 50);
  // 20 pixels away is beyond the default tear distance of 8, which produces the tearing line.
  last(client, 70);
  const std::string text = channel.take();
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Snapping);
  for (const char* line : {"SnapManager::createSnapItems\n", "  now have 1 SnapItems\n", "cursorPos = (50,50) )\n",
                           "priority=2, type=snapfix::ScreenPointItem\n", "priority=2 is tearing.\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_NE(text.find("SnapManager::snap( client = "), std::string::npos) << text;
}

}  // namespace
