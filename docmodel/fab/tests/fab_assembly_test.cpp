// The assembly attribute and the fabrication materials.

#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/geom/part.h"
#include "platform/reskit/resource_loader.h"
#include "testing/temp_folder.h"

#include <filesystem>
#include <fstream>

namespace fabtest {
namespace {

namespace fs = std::filesystem;
using voDMD::FabAssembly;

// Drives one FabAssembly directly: the class registered here lists that attribute's factory alone,
// so no slices or pipeline take part.
class AssemblyTest : public FabTest {
public:
  AssemblyTest()
  {
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        "test.fabAssembly", std::vector<voDMD::Class::AttrFactory>{&FabAssembly::create}));
    holder = make("test.fabAssembly");
    assembly = holder->findAttribute<FabAssembly>();
  }

  FabAssembly::Parts parts(int n)
  {
    FabAssembly::Parts list;
    session.transaction([&] {
      // Two parts to a slice: for n = 4 the slice numbers are 0, 0, 1, 1 and the part numbers 0 to
      // 3. The parts get no slice object, and a count of 2 empty waffles.
      for (int i = 0; i < n; ++i)
        list.push_back(voDMD::AssembledPart::create(i / 2, i, std::make_shared<kerfwork::part_t>(1.0, 0.0), nullptr, 2));
    });
    return list;
  }

  // One undo step on the assembly with the given reason bits.
  template <class F>
  void change(int flags, F&& f)
  {
    session.transaction([&] {
      // In these tests 1 goes with a reset, 2 with a material name and 4 with a step. mod.send()
      // comes after f, so that it covers what f changed.
      voDMD::TypedMod<FabAssembly> mod(assembly, flags);
      EXPECT_EQ(mod.flags(), flags);
      EXPECT_EQ(mod.get(), assembly);
      f(*assembly);
      mod.send();
    });
  }

  void resetTo(int n)
  {
    FabAssembly::Parts list = parts(n);
    change(1, [&](FabAssembly& a) { a.reset(list); });
    // reset() takes the list by reference and empties it, whatever the assembly held before, so a
    // caller that needs the parts again has to copy them first.
    EXPECT_TRUE(list.empty());
  }

  voDMD::Object* holder;
  FabAssembly* assembly;
};

TEST_F(AssemblyTest, StepsMoveWithinTheParts)
{
  EXPECT_EQ(assembly->step(), 1.0);
  EXPECT_EQ(assembly->materialName(), zeString::CString("Cardboard"));

  // On an empty list nothing changes and nothing is recorded.
  session.transaction([&] {
    voDMD::TypedMod<FabAssembly> mod(assembly, 4);
    assembly->setStep(5);
    assembly->nextStep();
    assembly->prevStep();
    EXPECT_TRUE(session.txnManager().isTransactionOpenAndEmpty());
    mod.send();
  });
  EXPECT_EQ(assembly->step(), 1.0);

  resetTo(10);
  struct Move {
    double from;
    void (FabAssembly::*move)();
    double to;
  };
  // The moves count from the whole part of the step: 3.7 goes to 3 + 1 = 4, and 3.2 to 3 - 1 = 2.
  // The ends hold: 10 stays at the number of parts, and 1.5 gives 1, not 0.
  for (const Move& m : {Move{3.7, &FabAssembly::nextStep, 4}, Move{10, &FabAssembly::nextStep, 10},
                        Move{1.5, &FabAssembly::prevStep, 1}, Move{3.2, &FabAssembly::prevStep, 2}}) {
    change(4, [&](FabAssembly& a) {
      a.setStep(m.from);
      (a.*m.move)();
    });
    EXPECT_EQ(assembly->step(), m.to) << m.from;
  }
  change(4 | 8, [](FabAssembly& a) { a.setStep(3.9); });
  // partIndex() cuts the step towards zero and takes off one: 3.9 gives 3 - 1 = 2.
  EXPECT_EQ(assembly->partIndex(), 2);
  change(0, [](FabAssembly& a) { a.setStep(-2.5); });
  EXPECT_EQ(assembly->step(), -2.5);
  // setStep() does not clamp, so the index can be negative too: -2.5 is cut to -2, and one less is
  // -3. Code that indexes the parts with it has to check the range.
  EXPECT_EQ(assembly->partIndex(), -3);
}

TEST_F(AssemblyTest, ResetRescalesTheStepAndUndoKeepsIt)
{
  resetTo(4);  // from empty: the last step
  EXPECT_EQ(assembly->step(), 4.0);
  change(4, [](FabAssembly& a) { a.setStep(2.5); });
  resetTo(4);  // same length: kept exactly
  EXPECT_EQ(assembly->step(), 2.5);
  // 2.5 of 4 is 0.625 of the assembly, and 0.625 * 8 = 5.
  resetTo(8);  // the same fraction of the assembly
  EXPECT_EQ(assembly->step(), 5.0);
  change(4, [](FabAssembly& a) { a.setStep(1.2); });
  resetTo(2);  // 0.3, raised to 1
  EXPECT_EQ(assembly->step(), 1.0);
  change(4, [](FabAssembly& a) { a.setStep(2); });
  resetTo(0);  // emptied: step 0
  EXPECT_EQ(assembly->step(), 0.0);

  const FabAssembly::Parts before = assembly->assembledParts();
  resetTo(6);
  change(2, [](FabAssembly& a) { a.setMaterialName("Plywood"); });
  const double step = assembly->step();
  // The first undo takes back the material name, the second the reset. The parts return to the
  // empty list, but the step stays at the 6 that the reset gave it.
  ASSERT_TRUE(session.undo());
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(assembly->assembledParts(), before);
  EXPECT_EQ(assembly->materialName(), zeString::CString("Cardboard"));
  EXPECT_EQ(assembly->step(), step);

  // A clone copies only the material name.
  ASSERT_TRUE(session.redo());
  ASSERT_TRUE(session.redo());
  // Both changes are redone by now, so the source has six parts and Plywood; the clone's empty
  // list and step 1 are its own starting values.
  const auto& cloned = *cloneObject(holder)->findAttribute<FabAssembly>();
  EXPECT_EQ(cloned.numParts(), 0);
  EXPECT_EQ(cloned.step(), 1.0);
  EXPECT_EQ(cloned.materialName(), zeString::CString("Plywood"));

  const auto part = assembly->assembledParts()[3];
  EXPECT_EQ(part->sliceNum(), 1);
  EXPECT_EQ(part->partNum(), 3);
  EXPECT_NE(part->part(), nullptr);
  EXPECT_EQ(part->slice(), nullptr);
  EXPECT_EQ(part->emptyWaffles(), 2);
  part->decrementEmptyWaffles();
  EXPECT_EQ(part->emptyWaffles(), 1);
  part->clearEmptyWaffles();
  EXPECT_EQ(part->emptyWaffles(), 0);
}

// Material files in the test's own resource tree.
class MaterialsTest : public FabTest {
public:
  MaterialsTest()
  {
    fs::create_directories(root / "dmd");
    session.resourceLoader().setRoot(root);
  }

  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the next material call reads it. Writing again replaces the old text.
  void write(const std::string& text) { std::ofstream(root / "dmd" / "FabMaterials.lua") << text; }

  quillon::test::TempFolder temp;
  // Refers into temp, so temp has to be declared first.
  const fs::path& root = temp.path();
};

TEST_F(MaterialsTest, NamesIndexesAndColoursComeFromTheFileAtEveryCall)
{
  write(R"(return {
    { name = "Felt", face = { diffuse = { 0.1, 0.2, 0.3, 0.4 } }, edge = { diffuse = { 0.5, 0.6, 0.7, 0.8 } } },
    { name = "Cork", face = { diffuse = { 1, 1, 1, 1 } }, edge = { diffuse = { 0, 0, 0, 0.5 } } },
    { name = "Felt", face = { diffuse = { 0, 1, 0, 1 } }, edge = { diffuse = { 0, 1, 0, 1 } } },
  })");
  EXPECT_EQ(voDMD::fabGetMaterialNames(), (ze::vector<zeString::CString>{"Felt", "Cork", "Felt"}));
  // Felt stands at 0 and at 2; the lookup by name takes the first.
  EXPECT_EQ(voDMD::fabGetMaterialIndex("Felt"), 0);
  EXPECT_EQ(voDMD::fabGetMaterialIndex("Cork"), 1);
  EXPECT_EQ(voDMD::fabGetMaterialIndex("Slate"), -1);
  EXPECT_EQ(voDMD::fabGetMaterialByIndex(1), zeString::CString("Cork"));
  EXPECT_EQ(voDMD::fabGetMaterialColor("Felt", voDMD::FabMaterialEdge, voDMD::FabMaterialDiffuse),
            zeUtil::Color(0.5f, 0.6f, 0.7f, 0.8f));
  // Sides 0, 2 and -1 all give the face colour, and channel 3 is answered with the diffuse one, so
  // odd enum values get a colour, not a failure.
  for (const int side : {0, 2, -1})
    EXPECT_EQ(voDMD::fabGetMaterialColor("Felt", voDMD::FabMaterialSide(side), voDMD::FabMaterialChannel(3)),
              zeUtil::Color(0.1f, 0.2f, 0.3f, 0.4f));

  // Read anew: a changed file is seen at once.
  write(R"(return { { name = "Slate" } })");
  EXPECT_EQ(voDMD::fabGetMaterialIndex("Slate"), 0);
}

TEST_F(MaterialsTest, BrokenOrMissingFilesGiveSafeAnswers)
{
  const zeUtil::Color none(0, 0, 0, 1);
  const struct {
    const char* name;
    const char* text;  // null: no file
    // The number of names the file yields, and so also the first index past the end.
    int names;
  } cases[] = {
      {"missing", nullptr, 0},
      {"empty", "", 0},
      {"unparsable", "return {", 0},
      {"not a list", "return { name = 'x' }", 0},
      {"element not a dictionary", "return { 'Felt', { name = 'Cork' } }", 1},
      {"element without a name", "return { { face = {} }, { name = 'Cork' } }", 1},
      {"no face, edge or diffuse", "return { { name = 'Cork', edge = {} } }", 1},
      {"short diffuse", "return { { name = 'Cork', face = { diffuse = { 1, 1 } } } }", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root / "dmd" / "FabMaterials.lua");
    if (c.text) write(c.text);
    EXPECT_EQ(static_cast<int>(voDMD::fabGetMaterialNames().size()), c.names);
    EXPECT_EQ(voDMD::fabGetMaterialIndex("Felt"), -1);
    EXPECT_EQ(voDMD::fabGetMaterialByIndex(c.names), zeString::CString());
    EXPECT_EQ(voDMD::fabGetMaterialByIndex(-1), zeString::CString());
    for (const int side : {0, 1}) {
      EXPECT_EQ(voDMD::fabGetMaterialColor("Cork", voDMD::FabMaterialSide(side), voDMD::FabMaterialDiffuse), none);
      EXPECT_EQ(voDMD::fabGetMaterialColor("Felt", voDMD::FabMaterialSide(side), voDMD::FabMaterialDiffuse), none);
    }
  }
  // Without a material file an assembly is made, cloned and read as usual.
  fs::remove(root / "dmd" / "FabMaterials.lua");
  session.classRegistry().add(std::make_unique<dmtest::TestClass>(
      "test.fabAssembly", std::vector<voDMD::Class::AttrFactory>{&FabAssembly::create}));
  voDMD::Object* holder = make("test.fabAssembly");
  // The name a new assembly starts with comes from the material file: AssemblyTest sees Cardboard,
  // and here, with no file, it is empty. The clone takes the empty name over.
  EXPECT_TRUE(holder->findAttribute<FabAssembly>()->materialName().isEmpty());
  EXPECT_TRUE(cloneObject(holder)->findAttribute<FabAssembly>()->materialName().isEmpty());
}

TEST(FabMaterials, ConvertColorKeepsOnlyCutColoursBlue)
{
  using kerfwork::vec_t;
  const vec_t<3> blue(0, 0, 1), red(1, 0, 0);
  // Full green and full blue give blue. Black, half green and magenta give red, so a colour has to
  // match exactly; a leading green component is not enough.
  EXPECT_EQ(voDMD::fabConvertColor(vec_t<3>(0, 1, 0)), blue);
  EXPECT_EQ(voDMD::fabConvertColor(vec_t<3>(0, 0, 1)), blue);
  EXPECT_EQ(voDMD::fabConvertColor(vec_t<3>(0, 0, 0)), red);
  EXPECT_EQ(voDMD::fabConvertColor(vec_t<3>(0, 0.5, 0)), red);
  EXPECT_EQ(voDMD::fabConvertColor(vec_t<3>(1, 0, 1)), red);
}

}  // namespace
}  // namespace fabtest
