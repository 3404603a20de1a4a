// Value members of the parameter attributes: what a set sends, the integer
// members under modifications, undo and cloning.

#include "docmodel/fab/tests/fab_fixture.h"

#include "platform/basekit/linear/affine_matrix.h"
#include "testing/assert_death.h"

namespace fabtest {
namespace {

// Shows when a set sends: nothing for an equal value, one modification for a new value, and one in
// all when several values share a modification.
TEST_F(FabTest, SettingAValueSendsOneModificationUnlessItHoldsItAlready)
{
  ModRecorder recorder(object);
  session.transaction([&] {
    // These three are the default values, so each set finds its value already there and sends
    // nothing, even inside a transaction.
    panel->tickRadius.set(0.0625);
    prep->decimationTarget.set(110);
    general->units.set("in");
  });
  EXPECT_TRUE(recorder.seen.empty());

  session.transaction([&] { panel->tickRadius.set(0.125); });
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(*recorder.seen[0], typeid(voDMD::FabPanelParams));

  // Values set into one modification go out with it, once.
  recorder.seen.clear();
  // Passing &mod makes a set join the given modification instead of sending its own. Two values
  // change, but the one send() in modifyWith delivers them, so the recorder sees 1.
  modifyWith(prep, [](voDMD::FabPrepParams& p, voDMD::Modification& mod) {
    p.shrinkWrap.set(true, &mod);
    p.decimationTarget.set(500, &mod);
  });
  EXPECT_EQ(recorder.seen.size(), 1u);
}

TEST_F(FabTest, TypedModificationsNameTheirAttribute)
{
  // The four modifications are alive at the same time and none is sent; the test is just about
  // get() returning the attribute that each was made for.
  session.transaction([&] {
    voDMD::TypedMod<voDMD::FabSliceParams> s(slice);
    voDMD::TypedMod<voDMD::FabPanelParams> p(panel);
    voDMD::TypedMod<voDMD::FabParams> g(general);
    voDMD::TypedMod<voDMD::FabPrepParams> r(prep);
    EXPECT_EQ(s.get(), slice);
    EXPECT_EQ(p.get(), panel);
    EXPECT_EQ(g.get(), general);
    EXPECT_EQ(r.get(), prep);
  });
}

using FabDeathTest = FabTest;

TEST_F(FabDeathTest, IntegerSettersRequireALiveModification)
{
  // The setters are stopped by an assertion, so in a build without assertions there is no death to
  // expect.
  QUILLON_SKIP_WITHOUT_ASSERTS();
  // Forked from this process, the child shares the session's page file; a
  // child that started its own session would die leaving one behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Opens a transaction but no modification. The missing modification is then the one thing that
  // can stop the setter, and the message must contain "assertModCount".
  const auto outside = [&](auto set) { session.transaction(set); };
  EXPECT_DEATH(outside([&] { slice->setMode(voDMD::FabSliceParams::Stacked); }), "assertModCount");
  EXPECT_DEATH(outside([&] { slice->setRelief(voDMD::FabSliceParams::Tee); }), "assertModCount");
  EXPECT_DEATH(outside([&] { slice->setDowel(voDMD::FabSliceParams::Dowel(1)); }), "assertModCount");
  EXPECT_DEATH(outside([&] { slice->setDistribution(voDMD::FabSliceParams::Distribution(3)); }), "assertModCount");
  EXPECT_DEATH(outside([&] { panel->setMode(voDMD::FabPanelParams::Mode(1)); }), "assertModCount");
}

// Changes all four parameter attributes, checks the values on a clone, then undoes everything and
// expects the defaults again.
TEST_F(FabTest, IntegerMembersAreUndoneAndEveryValueIsCloned)
{
  // Makes four transactions, one per attribute, which matters for the number of undo steps at the
  // end.
  const auto setAll = [&] {
    zeLinear::AffineMatrix frame;
    frame.rotateX(0.5);
    frame.setTranslation({1, 2, 3});
    // Two kinds of members meet here. The integer setters take no modification and just need one
    // to be alive, while the value members are given &mod so that they go out together with it.
    modifyWith(slice, [&](voDMD::FabSliceParams& s, voDMD::Modification& mod) {
      s.setMode(voDMD::FabSliceParams::RadialPath);
      s.setRelief(voDMD::FabSliceParams::Vertical);
      // The numbers are chosen to differ from the defaults, 2 for the dowel and 1 for the
      // distribution, so a clone that merely had defaults would fail.
      s.setDowel(voDMD::FabSliceParams::Dowel(5));
      s.setDistribution(voDMD::FabSliceParams::Distribution(0));
      s.frame.set(frame, &mod);
      s.outline.set(false, &mod);
      s.storedLimit.set(7.5, &mod);
      s.primaryDepths.set({3.0, 1.0}, &mod);
      s.splinePoints.set({{0, 1}, {2, 3}}, &mod);
    });
    modifyWith(panel, [](voDMD::FabPanelParams& p, voDMD::Modification& mod) {
      p.setMode(voDMD::FabPanelParams::Mode(2));
      p.jointType.set(voDMD::FabPanelParams::Gear, &mod);
      p.multitabFraction.set(0.3, &mod);
    });
    modifyWith(prep, [](voDMD::FabPrepParams& p, voDMD::Modification& mod) {
      p.shrinkWrap.set(true, &mod);
      p.decimationTarget.set(500, &mod);
    });
    modifyWith(general, [](voDMD::FabParams& g, voDMD::Modification& mod) {
      g.units.set("cm", &mod);
      g.pageHeight.set(9.0, &mod);
    });
  };
  setAll();
  const voDMD::Object* copy = cloneObject(object);
  const auto& s = *copy->findAttribute<voDMD::FabSliceParams>();
  EXPECT_EQ(s.mode(), voDMD::FabSliceParams::RadialPath);
  EXPECT_TRUE(s.isVerticalRelief());
  EXPECT_EQ(s.dowel(), 5);
  EXPECT_EQ(s.distribution(), 0);
  // Compared with the original and not with a constant, because the rotated and moved matrix must
  // arrive in the clone unchanged.
  EXPECT_EQ(s.frame.get(), slice->frame.get());
  EXPECT_FALSE(s.outline.get());
  EXPECT_EQ(s.storedLimit.get(), 7.5);
  EXPECT_EQ(s.primaryDepths.get(), (std::vector<double>{3.0, 1.0}));
  EXPECT_EQ(s.splinePoints.get().size(), 2u);
  const auto& p = *copy->findAttribute<voDMD::FabPanelParams>();
  EXPECT_EQ(p.mode(), 2);
  EXPECT_EQ(p.jointType.get(), voDMD::FabPanelParams::Gear);
  EXPECT_EQ(p.multitabFraction.get(), 0.3);
  const auto& r = *copy->findAttribute<voDMD::FabPrepParams>();
  EXPECT_TRUE(r.shrinkWrap.get());
  EXPECT_EQ(r.decimationTarget.get(), 500);
  const auto& g = *copy->findAttribute<voDMD::FabParams>();
  EXPECT_EQ(g.units.get(), zeString::CString("cm"));
  EXPECT_EQ(g.pageHeight.get(), 9.0);

  // The clone's values are its own: setting one sends a modification of the clone.
  auto* cloned = copy->findAttribute<voDMD::FabParams>();
  // Sets a value without a modification, so the member sends its own. If the clone's member were
  // still tied to the original, the kerf of the original would change from 0.
  session.transaction([&] { cloned->kerf.set(0.01); });
  EXPECT_EQ(general->kerf.get(), 0.0);

  // Six steps: the kerf of the clone, the cloning itself and the four transactions of setAll.
  // After the second step the clone is undone, so the checks below read the original alone.
  for (int step = 0; step < 6; ++step) ASSERT_TRUE(session.undo());
  EXPECT_EQ(slice->mode(), voDMD::FabSliceParams::None);
  EXPECT_TRUE(slice->isSquareRelief());
  EXPECT_EQ(slice->dowel(), 2);
  EXPECT_EQ(slice->distribution(), 1);
  // A matrix built without arguments is the default frame, so the rotation and the translation
  // must both be gone.
  EXPECT_EQ(slice->frame.get(), zeLinear::AffineMatrix());
  EXPECT_TRUE(slice->primaryDepths.get().empty());
  EXPECT_EQ(panel->mode(), 6);
  EXPECT_EQ(panel->jointType.get(), 0);
  EXPECT_FALSE(prep->shrinkWrap.get());
  EXPECT_EQ(prep->decimationTarget.get(), 110);
  EXPECT_EQ(general->units.get(), zeString::CString("in"));
}

}  // namespace
}  // namespace fabtest
