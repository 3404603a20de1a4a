// Fabrication classes, their start-up hooks, and fabrication documents saved
// and reopened: every parameter, older files, damaged files.

#include "corekit/call_info.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/linear_packets.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_module.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "packetio/packet_registry.h"
#include "platform/reskit/image_io.h"
#include "platform/reskit/resource_loader.h"
#include "testing/temp_folder.h"
#include "testing/test_model.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <typeindex>

namespace fabtest {
namespace {

using namespace voDMD;

// Lists the dynamic types of an object's attributes in the order the object holds them, so
// comparing with an expected list checks order as well as presence.
std::vector<std::type_index> typesOf(const voDMD::Object* object)
{
  std::vector<std::type_index> types;
  for (const Attribute* a : object->getAttributes()) types.emplace_back(typeid(*a));
  return types;
}

// ---- classes and start-up -------------------------------------------------

// Notes the scripts it is asked to run.
class RecordingLoader : public voRES::Loader {
public:
  using voRES::Loader::Loader;
  // Notes the path and hands back a library made on the spot, without reading a file, so the root
  // given to the loader need not exist. The member keeps a reference of its own, which lets the
  // test look at the count after the handler has run.
  ze::Reference<voRES::LuaLibrary> parseLuaFile(const voRES::Path& path) override
  {
    asked.push_back(path.path());
    library = ze::Reference<voRES::LuaLibrary>(new voRES::LuaLibrary(path, true, ""));
    return library;
  }
  std::vector<std::filesystem::path> asked;
  ze::Reference<voRES::LuaLibrary> library;
};

TEST(FabClasses, RegisteredAtStartUpWithTheirAttributesInOrder)
{
  // The test registers nothing itself: the classes and the handler of the resource message have to
  // be in place once a Session exists.
  voQUI::Session session;
  for (const char* name : {fabClassNames::pipeline, fabClassNames::prepMesh, fabClassNames::slices,
                           fabClassNames::panels})
    EXPECT_NE(session.classRegistry().find(name), nullptr) << name;

  RecordingLoader loader("/resources");
  voRES::ReadResourceFilesMsg message(loader);
  session.broadcaster().broadcast(message);
  ASSERT_EQ(loader.asked.size(), 1u);
  EXPECT_EQ(loader.asked[0], std::filesystem::path("/resources/dmd/FabDMD.lua"));
  // The one reference left is loader.library. A count of 2 would mean that the handler had kept
  // the script's library.
  EXPECT_EQ(loader.library->refCount(), 1);  // let go by the handler

  session.newDocument();
  FabPipeline* pipeline = nullptr;
  Mesh* prepared = nullptr;
  FabSlices* slices = nullptr;
  FabPanels* panels = nullptr;
  session.transaction([&] {
    pipeline = createFabPipeline();
    prepared = createFabPrepMesh();
    slices = createFabSlices();
    panels = createFabPanels();
  });
  using T = std::vector<std::type_index>;
  // The parameter attributes sit on the pipeline's object, so the slices and the panels reach
  // theirs by reference (see build()).
  EXPECT_EQ(typesOf(pipeline->owner()), (T{typeid(FabPipeline), typeid(FabPrepParams), typeid(FabSliceParams),
                                             typeid(FabPanelParams), typeid(FabParams)}));
  // FabMesh is what tells a prepared mesh from a plain model mesh once both are read back from a
  // file.
  EXPECT_EQ(typesOf(prepared->owner()), (T{typeid(Mesh), typeid(MeshTransform), typeid(MeshBBox),
                                             typeid(MeshShadingData), typeid(FabMesh)}));
  EXPECT_EQ(typesOf(slices->owner()),
            (T{typeid(FabSlices), typeid(FabSlicesBBox), typeid(FabLayout), typeid(FabAssembly)}));
  EXPECT_EQ(typesOf(panels->owner()), (T{typeid(FabPanels), typeid(FabPanelsBBox), typeid(FabLayout)}));
  // The create functions leave the new objects out of the document; adding them is the caller's
  // task, as in build().
  for (const Attribute* a : std::initializer_list<const Attribute*>{pipeline, prepared, slices, panels})
    EXPECT_EQ(a->owner()->getDocument(), nullptr);
  // No document holds these objects, so the test destroys them itself, in a transaction like the
  // one that made them.
  session.transaction([&] {
    for (Attribute* a : std::initializer_list<Attribute*>{pipeline, prepared, slices, panels}) a->owner()->destroy();
  });
}

TEST(FabClasses, RegistersTwelvePacketTypes)
{
  voQUI::Session session;
  ioSimplePacketRegistry io(false);
  voPF::PacketRegistry registry(io, nullptr);
  // There is no writer here. The cast gives the null pointer its type, and registerFabPackets()
  // gets by with the registry alone.
  voPF::RegisterPacketsMsg message(static_cast<voPF::WriteInterface*>(nullptr), registry);
  registerFabPackets(message);
  std::vector<std::string> names;
  for (const auto& [name, type] : io.types()) names.push_back(name);
  // Sorted by name, because types() is walked in that order. The name of a new packet type belongs
  // at its sorted place, not at the end.
  const std::vector<std::string> expected{
      "krvn.vo.dmd.fab.assembly",   "krvn.vo.dmd.fab.layout",     "krvn.vo.dmd.fab.mesh",
      "krvn.vo.dmd.fab.panelParams", "krvn.vo.dmd.fab.panels",    "krvn.vo.dmd.fab.panelsBBox",
      "krvn.vo.dmd.fab.params",     "krvn.vo.dmd.fab.pipeline",   "krvn.vo.dmd.fab.prepParams",
      "krvn.vo.dmd.fab.sliceParams", "krvn.vo.dmd.fab.slices",    "krvn.vo.dmd.fab.slicesBBox"};
  EXPECT_EQ(names, expected);  // in name order
}

// ---- documents --------------------------------------------------------------

class FabFileTest : public ::testing::Test {
public:
  FabFileTest()
  {
    session.newDocument();
    // A test may replace one type's writer (to write like an older version,
    // or a damaged file); registered after the fabrication types.
    session.broadcaster().connect(std::function<void(voPF::RegisterPacketsMsg&)>([this](voPF::RegisterPacketsMsg& m) {
                                    // Asked at each registration, so setting or clearing rewrite
                                    // takes effect at the next one. While it is empty the ordinary
                                    // writers stay in use.
                                    if (rewrite) rewrite(m.registry());
                                  }),
                                  1);
  }

  Document& doc() { return *session.document(); }

  // A pipeline with a prepared mesh, slices and panels, all linked.
  void build()
  {
    session.transaction([&] {
      pipeline = createFabPipeline();
      prepared = createFabPrepMesh();
      slices = createFabSlices();
      panels = createFabPanels();
      // The model comes from the general mesh class and has no FabMesh, unlike the prepared mesh.
      model = session.classRegistry().find(voDMD::classNames::mesh)->create()->findAttribute<Mesh>();
      for (Attribute* a : std::initializer_list<Attribute*>{pipeline, prepared, slices, panels, model})
        doc().addObject(a->owner());
      TypedMod<FabPipeline> mod(pipeline);
      pipeline->setOriginalMesh(model);
      pipeline->setPreppedMesh(prepared);
      pipeline->setSlices(slices);
      pipeline->setPanels(panels);
      mod.send();
      // Binds the slices and the panels to the parameters on the pipeline's own object. Reopened
      // documents are checked for these same links.
      slices->initialize(pipeline->owner()->findAttribute<FabSliceParams>());
      panels->initialize(pipeline->owner()->findAttribute<FabPanelParams>());
    });
  }

  // Finds an attribute that shares the pipeline's object, which is where the parameter classes
  // live.
  template <class A>
  A* of(FabPipeline* p) const
  {
    return p->owner()->findAttribute<A>();
  }

  // Every stored value away from its default.
  void changeEverything()
  {
    zeLinear::AffineMatrix frame;
    frame.rotateX(0.5);
    // Set after the rotation, so the translation is exactly (1, 2, 3) and can be compared without
    // a tolerance.
    frame.setTranslation({1, 2, 3});
    session.transaction([&] {
      {
        TypedMod<FabPipeline> mod(pipeline);
        // Passing the open modification makes the change part of it; without it, set() sends one
        // of its own.
        pipeline->modelUnits().set(0, &mod);
        pipeline->stockUnits().set(1, &mod);
        pipeline->kerfUnits().set(5, &mod);
        pipeline->toolDiameterUnits().set(2, &mod);
        pipeline->jointUnits().set(8, &mod);
        pipeline->setParentAssetID("asset-42");
        pipeline->setOriginalSize(3, 4, 5);
        pipeline->setMode(2);
        mod.send();
      }
      auto* general = of<FabParams>(pipeline);
      TypedMod<FabParams> g(general);
      general->units.set("mm", &g);
      // A negative kerf can be stored but not computed with. The reopened pipeline reports it as
      // its one error.
      general->kerf.set(-0.5, &g);
      general->toolDiameter.set(3.175, &g);
      general->stockWidth.set(600, &g);
      general->stockHeight.set(400, &g);
      general->stockDepth.set(3, &g);
      general->pageWidth.set(300, &g);
      general->pageHeight.set(200, &g);
      g.send();
      auto* prep = of<FabPrepParams>(pipeline);
      TypedMod<FabPrepParams> p(prep);
      prep->shrinkWrap.set(true, &p);
      prep->prepFlag2.set(true, &p);
      prep->prepFlag3.set(true, &p);
      prep->decimationTarget.set(500, &p);
      p.send();
      auto* s = of<FabSliceParams>(pipeline);
      TypedMod<FabSliceParams> sm(s);
      s->frame.set(frame, &sm);
      s->splitLargeParts.set(true, &sm);
      s->checkThinness.set(true, &sm);
      s->outline.set(false, &sm);
      s->filterArea.set(0.5, &sm);
      s->storedLimit.set(77, &sm);
      s->sliceOffset.set(0.25, &sm);
      // Has to follow general->stockDepth.set(3): a change of the stock depth is carried over to
      // sliceDepth, and in the other order it would replace the 4 that the tests look for.
      s->sliceDepth.set(4, &sm);
      s->notchSmoothFactor.set(0.3, &sm);
      s->notchSmoothAngle.set(30, &sm);
      s->doDowels.set(true, &sm);
      s->dowelDiameter.set(0.5, &sm);
      s->dowelAreaTolerance.set(2.5, &sm);
      s->dowelBorderTolerance.set(0.05, &sm);
      s->biscuitDiameter.set(0.1, &sm);
      // The list is unsorted, and it has to read back in just this order.
      s->primaryDepths.set({3, 1, 2}, &sm);
      s->secondaryDepths.set({-1.5, 0.5}, &sm);
      s->splinePoints.set({{0, 1}, {2, 3}, {4, 5}}, &sm);
      s->setMode(FabSliceParams::SplinePath);
      s->setRelief(FabSliceParams::Tee);
      s->setDowel(FabSliceParams::Dowel(4));
      s->setDistribution(FabSliceParams::Distribution(3));
      sm.send();
      auto* pp = of<FabPanelParams>(pipeline);
      TypedMod<FabPanelParams> pm(pp);
      pp->setMode(FabPanelParams::Mode(2));
      pp->costType.set(2, &pm);
      pp->symmetric.set(true, &pm);
      pp->jointType.set(FabPanelParams::Tongue, &pm);
      // Raised before each set, so the eight values run from 0.5 + 0.125 = 0.625 for holeRadius to
      // 0.5 + 8 * 0.125 = 1.5 for multitabFraction. Multiples of an eighth are exact in binary, so
      // they can be compared for equality after reading.
      double value = 0.5;
      for (Value<double>* v : {&pp->holeRadius, &pp->tickRadius, &pp->seamToothRadius, &pp->seamRadius,
                               &pp->seamOuterToothScale, &pp->jointSpacing, &pp->seamTickSpacing,
                               &pp->multitabFraction})
        v->set(value += 0.125, &pm);
      pp->perforate.set(true, &pm);
      pm.send();
      TypedMod<FabSlices> vs(slices);
      slices->setVisible(false);
      vs.send();
      TypedMod<FabPanels> vp(panels);
      panels->setVisible(false);
      vp.send();
      auto* assembly = slices->owner()->findAttribute<FabAssembly>();
      FabAssembly::Parts parts;
      for (int i = 0; i < 3; ++i) parts.push_back(AssembledPart::create(0, i, nullptr, nullptr, 0));
      // The three reason bits together cover the reset, the step and the material name set below.
      // reset() comes first because it moves the step: from the empty list it lands on 3, and
      // setStep() then makes it 2.75.
      TypedMod<FabAssembly> am(assembly, 1 | 2 | 4);
      assembly->reset(parts);
      assembly->setStep(2.75);
      assembly->setMaterialName("Plywood");
      am.send();
      // Errors do not survive saving: after reopening, the kerf error stands alone and this one is
      // gone.
      pipeline->appendErrors({std::make_shared<part_too_large_error_t>()});
    });
  }

  voPF::Header header()
  {
    // save() may run several times in one test, so ImageIO is added only when none is found yet.
    // The fixture owns it; the session gets a plain pointer.
    if (!voSupport::ci().find<voRES::ImageIO>()) session.callInfo().add<voRES::ImageIO>(imageIO.get());
    return pftest::savingHeader();
  }
  bool save() { return voDMD::save(doc(), header(), file()); }
  // A successful open replaces the session's document. The members pipeline, slices and so on
  // still point at what build() made, so the objects read from the file have to be looked up with
  // find().
  bool reopen() { return session.openDocument(file()); }
  zeString::IString file() const { return zeString::IString(path.c_str()); }

  // The first attribute of type A in the (reopened) document.
  template <class A>
  A* find()
  {
    for (voDMD::Object* object : doc().getObjects())
      if (A* a = object->findAttribute<A>()) return a;
    return nullptr;
  }

  // Saves with one type written by `write`, reopens, and hands back the
  // attribute of that type read from the file.
  template <class A>
  A* roundTrip(std::function<void(const A&, voPF::WriteInterface&)> write)
  {
    // Registers the type again under its own packet name, with the ordinary reader and only the
    // writer exchanged. The lambda refers to the parameter write, so rewrite has to be cleared
    // before this function returns.
    rewrite = [&](voPF::PacketRegistry& registry) { registry.addType<A>(nameOf<A>(), &A::readPF, write); };
    const bool saved = save();
    // Cleared before the outcome of save() is looked at, so that a failed save does not leave the
    // changed writer in place, and before reopening, so that the file is read with the ordinary
    // registration.
    rewrite = nullptr;
    // Null stands for a failed save or a failed open, and the test of damaged files relies on it.
    if (!saved || !reopen()) return nullptr;
    return find<A>();
  }
  // Declared without a general body: a type needs a specialisation below before roundTrip() can be
  // linked for it.
  template <class A>
  static const char* nameOf();

  voQUI::Session session;
  std::unique_ptr<voRES::ImageIO> imageIO = std::make_unique<voRES::ImageIO>();
  const quillon::test::TempFolder folder;
  const std::string path = (folder / "pipeline.qdoc").string();
  std::function<void(voPF::PacketRegistry&)> rewrite;
  FabPipeline* pipeline = nullptr;
  Mesh* prepared = nullptr;
  FabSlices* slices = nullptr;
  FabPanels* panels = nullptr;
  Mesh* model = nullptr;
};

// These names have to equal the ones the types are registered under, since roundTrip() exchanges
// the writer by name.
template <>
const char* FabFileTest::nameOf<FabAssembly>() { return "krvn.vo.dmd.fab.assembly"; }
template <>
const char* FabFileTest::nameOf<FabPipeline>() { return "krvn.vo.dmd.fab.pipeline"; }
template <>
const char* FabFileTest::nameOf<FabPrepParams>() { return "krvn.vo.dmd.fab.prepParams"; }
template <>
const char* FabFileTest::nameOf<FabSliceParams>() { return "krvn.vo.dmd.fab.sliceParams"; }
template <>
const char* FabFileTest::nameOf<FabParams>() { return "krvn.vo.dmd.fab.params"; }

TEST_F(FabFileTest, EveryParameterSurvivesSavingAndReopening)
{
  build();
  changeEverything();
  // Copied before saving, because the pipeline member does not lead to the reopened document.
  const zeLinear::AffineMatrix frame = of<FabSliceParams>(pipeline)->frame.get();
  ASSERT_TRUE(save());
  ASSERT_TRUE(reopen());

  FabPipeline* p = find<FabPipeline>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->modelUnits().get(), 0);
  EXPECT_EQ(p->stockUnits().get(), 1);
  EXPECT_EQ(p->kerfUnits().get(), 5);
  EXPECT_EQ(p->toolDiameterUnits().get(), 2);
  EXPECT_EQ(p->jointUnits().get(), 8);
  EXPECT_EQ(p->parentAssetID(), zeString::CString("asset-42"));
  double x, y, z;
  p->originalSize(x, y, z);
  EXPECT_EQ(zeLinear::Vector(x, y, z), zeLinear::Vector(3, 4, 5));
  EXPECT_EQ(p->mode(), 2);
  // The stored negative kerf reads back as written, and the recompute driver
  // names it rather than computing panels from it.
  ASSERT_EQ(p->getNumErrors(), 1);
  EXPECT_EQ(p->getError(0)->message(),
            "document error: the document's kerf is -0.5, not a number of 0 or more, so the panels cannot be computed");
  // The session's restore handler gives the reopened pipeline its driver.
  EXPECT_NE(p->algorithm(), nullptr);
  // References: the other objects of the reopened document.
  ASSERT_NE(p->slices(), nullptr);
  ASSERT_NE(p->panels(), nullptr);
  ASSERT_NE(p->preppedMesh(), nullptr);
  // The prepared mesh carries FabMesh and the model does not, so these two checks show that the
  // references were not exchanged.
  EXPECT_NE(p->preppedMesh()->owner()->findAttribute<FabMesh>(), nullptr);
  EXPECT_EQ(p->originalMesh()->owner()->findAttribute<FabMesh>(), nullptr);
  // Compares pointers: the slices and the panels have to refer to the attributes on the reopened
  // pipeline itself, not to copies of them.
  EXPECT_EQ(p->slices()->getParams(), of<FabSliceParams>(p));
  EXPECT_EQ(p->panels()->getParams(), of<FabPanelParams>(p));
  EXPECT_FALSE(p->slices()->visible());
  EXPECT_FALSE(p->panels()->visible());
  EXPECT_EQ(p->slices()->getNumSlices(), 0);
  EXPECT_EQ(p->slices()->owner()->findAttribute<FabLayout>()->getNumSheets(), 0);
  const auto* assembly = p->slices()->owner()->findAttribute<FabAssembly>();
  // 2.75 comes back as its whole part, and the three parts do not come back at all, so the step
  // can lie beyond an empty list here.
  EXPECT_EQ(assembly->step(), 2.0);
  EXPECT_EQ(assembly->numParts(), 0);
  EXPECT_EQ(assembly->materialName(), zeString::CString("Plywood"));

  const auto* general = of<FabParams>(p);
  EXPECT_EQ(general->units.get(), zeString::CString("mm"));
  EXPECT_EQ(general->kerf.get(), -0.5);
  EXPECT_EQ(general->toolDiameter.get(), 3.175);
  EXPECT_EQ(general->stockWidth.get(), 600);
  EXPECT_EQ(general->stockHeight.get(), 400);
  EXPECT_EQ(general->stockDepth.get(), 3);
  EXPECT_EQ(general->pageWidth.get(), 300);
  EXPECT_EQ(general->pageHeight.get(), 200);
  // This flag does not follow units, which is mm here. It is what keeps the lengths from being
  // converted at the next open (see AnOlderMillimetreFileIsTakenIntoInchesOnce).
  EXPECT_TRUE(general->lengthsInInches.get());
  const auto* prep = of<FabPrepParams>(p);
  EXPECT_TRUE(prep->shrinkWrap.get() && prep->prepFlag2.get() && prep->prepFlag3.get());
  EXPECT_EQ(prep->decimationTarget.get(), 500);
  const auto* s = of<FabSliceParams>(p);
  // The rotated axes are compared with a tolerance, the translation exactly.
  EXPECT_TRUE(zeLinear::equivalent(s->frame.get(), frame, 1e-12));
  EXPECT_EQ(s->frame.get().getTranslation(), zeLinear::Vector(1, 2, 3));
  EXPECT_TRUE(s->splitLargeParts.get() && s->checkThinness.get() && s->doDowels.get());
  EXPECT_FALSE(s->outline.get());
  EXPECT_EQ(s->filterArea.get(), 0.5);
  EXPECT_EQ(s->storedLimit.get(), 77);
  EXPECT_EQ(s->sliceOffset.get(), 0.25);
  EXPECT_EQ(s->sliceDepth.get(), 4);
  EXPECT_EQ(s->notchSmoothFactor.get(), 0.3);
  EXPECT_EQ(s->notchSmoothAngle.get(), 30);
  EXPECT_EQ(s->dowelDiameter.get(), 0.5);
  EXPECT_EQ(s->dowelAreaTolerance.get(), 2.5);
  EXPECT_EQ(s->dowelBorderTolerance.get(), 0.05);
  EXPECT_EQ(s->biscuitDiameter.get(), 0.1);
  EXPECT_EQ(s->primaryDepths.get(), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(s->secondaryDepths.get(), (std::vector<double>{-1.5, 0.5}));
  EXPECT_EQ(s->splinePoints.get(), (std::vector<zeLinear::Point2>{{0, 1}, {2, 3}, {4, 5}}));
  EXPECT_EQ(s->mode(), FabSliceParams::SplinePath);
  EXPECT_TRUE(s->isTeeRelief());
  EXPECT_EQ(s->dowel(), 4);
  EXPECT_EQ(s->distribution(), 3);
  const auto* pp = of<FabPanelParams>(p);
  EXPECT_EQ(pp->mode(), 2);
  EXPECT_EQ(pp->costType.get(), 2);
  EXPECT_TRUE(pp->symmetric.get());
  EXPECT_EQ(pp->jointType.get(), FabPanelParams::Tongue);
  EXPECT_EQ(pp->holeRadius.get(), 0.625);
  EXPECT_EQ(pp->multitabFraction.get(), 1.5);
  EXPECT_TRUE(pp->perforate.get());

  // The values read are live: setting one sends a modification of its own.
  session.transaction([&] { of<FabParams>(p)->kerf.set(0.01); });
  EXPECT_EQ(of<FabParams>(p)->kerf.get(), 0.01);
}

TEST_F(FabFileTest, SliceParametersStoreTheGeneralValuesForOlderReadersAndSkipThem)
{
  build();
  changeEverything();
  // The ignored fields hold other values: the reader skips them.
  auto* s = roundTrip<FabSliceParams>([](const FabSliceParams& a, voPF::WriteInterface& wi) {
    // The writer gets a const object, but the values beside it have to differ while writePF()
    // runs. They are put back straight after, so that the general parameters keep their real
    // values for their own packet and for later saves.
    auto* general = const_cast<FabParams*>(a.owner()->findAttribute<FabParams>());
    const zeString::CString units = general->units.get();
    // Whole Values are assigned instead of calling set(), as no transaction is open while
    // roundTrip() saves.
    general->units = Value<zeString::CString>("ft");
    general->kerf = Value<double>(9.0);
    a.writePF(wi);
    general->units = Value<zeString::CString>(units);
    general->kerf = Value<double>(-0.5);
  });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sliceOffset.get(), 0.25);
  // The units are mm, not ft, so they come from the packet of the general parameters.
  EXPECT_EQ(of<FabParams>(find<FabPipeline>())->units.get(), zeString::CString("mm"));
}

TEST_F(FabFileTest, OlderFilesReadWithTheDefaultsOfTheMissingChunks)
{
  build();
  changeEverything();
  // k is the last chunk written: 0 leaves the base part alone, and 6 leaves out chunk 7. The inner
  // lambda is generic, so it serves all the types below.
  const auto limited = [](int k) { return [k](const auto& a, voPF::WriteInterface& wi) { a.writePF(wi, k); }; };

  // Each round trip saves the document that the one before it opened, so values lost in an earlier
  // block stay lost in the later ones, and the order of the blocks matters.
  auto* a = roundTrip<FabAssembly>(limited(0));
  ASSERT_NE(a, nullptr);
  // The name had been Plywood and sits in a chunk, so it falls back. The step belongs to the base
  // part and is kept.
  EXPECT_EQ(a->materialName(), zeString::CString("Cardboard"));
  EXPECT_EQ(a->step(), 2.0);

  auto* p = roundTrip<FabPipeline>(limited(0));
  ASSERT_NE(p, nullptr);
  // Units fall back to 4; changeEverything() had set 0, 1 and 5 for these three.
  EXPECT_EQ(p->modelUnits().get(), 4);
  EXPECT_EQ(p->stockUnits().get(), 4);
  EXPECT_EQ(p->kerfUnits().get(), 4);
  EXPECT_TRUE(p->parentAssetID().isEmpty());
  // A file from before panels existed gets its panels object on reopening,
  // bound to the pipeline's panel parameters.
  ASSERT_NE(p->panels(), nullptr);
  EXPECT_EQ(p->panels()->getParams(), of<FabPanelParams>(p));
  EXPECT_EQ(p->jointUnits().get(), 4);
  double x, y, z;
  p->originalSize(x, y, z);
  EXPECT_EQ(zeLinear::Vector(x, y, z), zeLinear::Vector(0, 0, 0));
  EXPECT_EQ(p->mode(), 1);
  EXPECT_EQ(p->toolDiameterUnits().get(), 4);
  // Tool-diameter units follow the kerf units when only chunk 7 is missing.
  p = roundTrip<FabPipeline>(limited(6));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->toolDiameterUnits().get(), p->kerfUnits().get());

  auto* prep = roundTrip<FabPrepParams>(limited(0));
  ASSERT_NE(prep, nullptr);
  // shrinkWrap is in the base part and keeps its changed value. The decimation target of 500 is in
  // a chunk, so it reads as 110.
  EXPECT_TRUE(prep->shrinkWrap.get());
  EXPECT_EQ(prep->decimationTarget.get(), 110);

  auto* s = roundTrip<FabSliceParams>(limited(0));
  ASSERT_NE(s, nullptr);
  // The points are in a chunk but the mode is in the base part, so an older file can give
  // SplinePath, as checked below, with no spline points.
  EXPECT_TRUE(s->splinePoints.get().empty());
  EXPECT_EQ(s->distribution(), 1);
  EXPECT_EQ(s->notchSmoothFactor.get(), 0.1);
  EXPECT_EQ(s->notchSmoothAngle.get(), 45);
  EXPECT_TRUE(s->isSquareRelief());
  EXPECT_FALSE(s->doDowels.get());
  EXPECT_EQ(s->dowelDiameter.get(), 0.25);
  EXPECT_EQ(s->dowelAreaTolerance.get(), 1.1);
  EXPECT_EQ(s->dowelBorderTolerance.get(), 0.01);
  EXPECT_EQ(s->dowel(), 2);
  EXPECT_EQ(s->frame.get().getTranslation(), zeLinear::Vector(0, 0, 0));
  EXPECT_EQ(s->sliceDepth.get(), 4);
  EXPECT_EQ(s->mode(), FabSliceParams::SplinePath);

  // Last: opening general parameters of an older file takes the document's
  // lengths into inches (AnOlderMillimetreFileIsTakenIntoInchesOnce).
  auto* general = roundTrip<FabParams>(limited(0));
  ASSERT_NE(general, nullptr);
  // The stock width takes no part in the conversion and stays 600. The tool diameter is in a
  // missing chunk, so it becomes 0 instead of 3.175.
  EXPECT_EQ(general->stockWidth.get(), 600);
  EXPECT_EQ(general->toolDiameter.get(), 0.0);
}

// A millimetre file of a writer that kept the model and the slice positions
// in the document's unit (general parameters without their last chunk):
// opened, they come into inches once, so it reads as it was written.
TEST_F(FabFileTest, AnOlderMillimetreFileIsTakenIntoInchesOnce)
{
  build();
  changeEverything();
  const auto limited = [](int k) { return [k](const auto& a, voPF::WriteInterface& wi) { a.writePF(wi, k); }; };
  const auto* s = of<FabSliceParams>(pipeline);
  const std::vector<double> depths = s->primaryDepths.get();
  ASSERT_FALSE(depths.empty());
  // Chunk 1 is written, the one with lengthsInInches is not. Its absence marks the lengths as
  // still being in the document's unit.
  auto* general = roundTrip<FabParams>(limited(1));
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->units.get(), zeString::CString("mm"));
  EXPECT_TRUE(general->lengthsInInches.get());
  const std::vector<double> converted = of<FabSliceParams>(find<FabPipeline>())->primaryDepths.get();
  ASSERT_EQ(converted.size(), depths.size());
  // For the first depth, 3, that is 3 / 25.4, about 0.118.
  for (std::size_t i = 0; i < depths.size(); ++i)
    EXPECT_NEAR(converted[i], depths[i] / 25.4, 1e-12);

  // Written again (with the chunk) and opened, nothing more changes.
  ASSERT_TRUE(save() && reopen());
  EXPECT_EQ(of<FabSliceParams>(find<FabPipeline>())->primaryDepths.get(), converted);
}

// A slice-parameters packet as the writer lays it out, but whose first depth
// list and spline point list claim `depthCount` and `pointCount` entries
// while holding 3.
void writeSliceParamsClaiming(const FabSliceParams& a, voPF::WriteInterface& wi, int depthCount, int pointCount)
{
  // The calls below have to match the reader field by field. One field more or less shifts those
  // after it, and then the well-formed row of the test would fail as well.
  ioWriteContext& w = wi.context();
  writeBasePF(wi, a);
  w.startSubPacket();
  w.writeCString("in");
  writeLinear(w, zeLinear::Vector(0, 0, 1));
  writeLinear(w, zeLinear::Vector(0, 1, 0));
  for (int i = 0; i < 3; ++i) w.writeBool(false);
  for (int i = 0; i < 11; ++i) w.writeDouble(0.5);
  const double three[3] = {1, 2, 3};
  w.startSubPacket();
  // The count goes in as claimed, but three doubles follow, so a claim above 3 reaches past the
  // end of this sub-packet.
  w.writeInt32(depthCount);
  w.writeDoubles(three, 3);
  w.endSubPacket();
  w.startSubPacket();
  // The second depth list is empty and its count is true, so a false count can come only from the
  // first list or from the points.
  w.writeInt32(0);
  w.endSubPacket();
  w.writeInt32(2);
  // The spline points belong to a chunk, which starts after the base fields but inside the same
  // outer sub-packet.
  w.startChunk();
  w.startSubPacket();
  w.writeInt32(pointCount);
  for (int i = 0; i < 3; ++i) writeLinear(w, zeLinear::Point2(i, i));
  w.endSubPacket();
  w.endSubPacket();
}

TEST_F(FabFileTest, DamagedFilesFailToOpenWithoutHarm)
{
  build();
  changeEverything();
  const struct {
    const char* name;
    int depths, points;
  } damaged[] = {
      {"well formed", 3, 3},
      {"negative depth count", -3, 3},
      {"depth count past the sub-packet", 4, 3},
      {"huge depth count", 0x7fffffff, 3},
      {"negative point count", 3, -1},
      {"point count past the sub-packet", 3, 4},
      {"huge point count", 3, 0x7fffffff},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    // The row with both counts at 3 is the control: it shows that the hand-written layout can be
    // read, so the other rows fail because of their counts.
    const bool sound = d.depths == 3 && d.points == 3;
    // When an open fails, the session keeps the document it had, so the next row again starts from
    // a complete one.
    auto* read = roundTrip<FabSliceParams>([&](const FabSliceParams& a, voPF::WriteInterface& wi) {
      writeSliceParamsClaiming(a, wi, d.depths, d.points);
    });
    EXPECT_EQ(read != nullptr, sound);
    if (sound) {
      EXPECT_EQ(read->primaryDepths.get(), (std::vector<double>{1, 2, 3}));
      EXPECT_EQ(read->splinePoints.get().size(), 3u);
    }
  }

  // A truncated file.
  ASSERT_TRUE(save());
  std::string bytes;
  {
    // The inner scope closes the input before the same file is opened for writing.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Keeps the first three fifths, say 600 of 1000 bytes. The stream is a temporary, so the short
  // file is closed before reopen() reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() * 3 / 5);
  voDMD::Document* before = session.document();
  EXPECT_FALSE(reopen());
  // After the failed open the session has to hold the very same document, not a new or half-read
  // one.
  EXPECT_EQ(session.document(), before);
}

// Files whose objects leave some of their attributes out of their lists
// (their packets still written): the read ends those attributes, and no
// pipeline, slices or panels keep a reference to what was ended; the
// document saves again.
TEST_F(FabFileTest, ReferencesToAttributesTheReadEndsAreDropped)
{
  const struct {
    const char* name;
    std::function<bool(const Attribute*)> leftOut;
  } cases[] = {
      {"the parameters",
       [](const Attribute* a) {
         return dynamic_cast<const FabPanelParams*>(a) || dynamic_cast<const FabSliceParams*>(a);
       }},
      {"the slices and the panels",
       [](const Attribute* a) { return dynamic_cast<const FabSlices*>(a) || dynamic_cast<const FabPanels*>(a); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new document, and build() points the members at its objects.
    session.newDocument();
    build();
    rewrite = [&](voPF::PacketRegistry& registry) {
      registry.addType<Object>("krvn.vo.dmd.object", &Object::readPF, [&](const Object& o, voPF::WriteInterface& wi) {
        ioWriteContext& w = wi.context();
        std::vector<const Attribute*> listed;
        for (const Attribute* a : o.getAttributes()) {
          // Each attribute's packet is written, listed or not. The file then holds attributes that
          // their own object does not name.
          dmdInterface(wi)->writeAttribute(a);
          if (!c.leftOut(a)) listed.push_back(a);
        }
        w.startSubPacket();
        w.startSubPacket();
        // Counts the shortened list, so the object's packet agrees with itself and the omission is
        // the one thing that differs.
        w.writeInt32(static_cast<std::int32_t>(listed.size()));
        for (const Attribute* a : listed) w.writeReference(a);
        w.endSubPacket();
        w.writeCString(o.getClass()->name());
        w.writeReference(o.getDocument());
        w.endSubPacket();
      });
    };
    ASSERT_TRUE(save());
    rewrite = nullptr;
    ASSERT_TRUE(reopen());
    const FabPipeline* p = find<FabPipeline>();
    ASSERT_NE(p, nullptr);
    // A null reference passes, and a pointer passes only if the document still lists its
    // attribute. find() is checked for null because the second row leaves out the slices and the
    // panels themselves.
    for (const Attribute* referred : std::initializer_list<const Attribute*>{
             p->originalMesh(), p->preppedMesh(), p->slices(), p->panels(),
             find<FabSlices>() ? find<FabSlices>()->getParams() : nullptr,
             find<FabPanels>() ? find<FabPanels>()->getParams() : nullptr})
      EXPECT_TRUE(!referred || Attribute::listedIn(&doc(), referred));
    EXPECT_TRUE(save());
  }
}

TEST_F(FabFileTest, ReferencesToAttributesOfAnotherClassFailTheRead)
{
  build();
  // Both pointers are taken before the writers are set up, since the lambdas use them inside
  // save(), where they stand in for the right references.
  FabPanelParams* panelParams = of<FabPanelParams>(pipeline);
  FabPanels* panelsAttribute = panels;
  // The slices' parameters name the panel parameters.
  rewrite = [&](voPF::PacketRegistry& registry) {
    registry.addType<FabSlices>("krvn.vo.dmd.fab.slices", &FabSlices::readPF,
                                [&](const FabSlices& a, voPF::WriteInterface& wi) {
                                  writeBasePF(wi, a);
                                  wi.context().startSubPacket();
                                  // A reference that leads to a real attribute, but to panel
                                  // parameters where slice parameters belong. This fails the whole
                                  // open, while a reference to an ended attribute is merely
                                  // dropped.
                                  wi.context().writeReference(panelParams);
                                  wi.context().writeBool(true);
                                  wi.context().endSubPacket();
                                });
  };
  ASSERT_TRUE(save());
  EXPECT_FALSE(reopen());
  // The pipeline's slices name the panels.
  rewrite = [&](voPF::PacketRegistry& registry) {
    registry.addType<FabPipeline>("krvn.vo.dmd.fab.pipeline", &FabPipeline::readPF,
                                  [&](const FabPipeline& a, voPF::WriteInterface& wi) {
                                    writeBasePF(wi, a);
                                    wi.context().startSubPacket();
                                    // The base part alone, as in an older file: model, prepared
                                    // mesh and slices, in this order. The third reference names
                                    // the panels instead.
                                    wi.context().writeReference(a.originalMesh());
                                    wi.context().writeReference(a.preppedMesh());
                                    wi.context().writeReference(panelsAttribute);
                                    wi.context().endSubPacket();
                                  });
  };
  ASSERT_TRUE(save());
  EXPECT_FALSE(reopen());
  rewrite = nullptr;
  // The same document opens with its ordinary writers, so the two failures came from the exchanged
  // references, and the failed opens left the document usable.
  ASSERT_TRUE(save());
  EXPECT_TRUE(reopen());
}

// Files whose pipeline names one mesh both as its model and as its prepared
// mesh: each stage would change what it reads from. Both references are
// dropped on reading, whichever mesh they name; the rest stays linked.
TEST_F(FabFileTest, PartsOfThePipelineInOneObjectAreDropped)
{
  for (const bool twicePrepared : {true, false}) {
    SCOPED_TRACE(twicePrepared ? "the prepared mesh twice" : "the model twice");
    session.newDocument();
    build();
    // Chosen after build(), because each pass makes new meshes.
    const Mesh* named = twicePrepared ? prepared : model;
    rewrite = [&](voPF::PacketRegistry& registry) {
      registry.addType<FabPipeline>("krvn.vo.dmd.fab.pipeline", &FabPipeline::readPF,
                                    [&](const FabPipeline& a, voPF::WriteInterface& wi) {
                                      writeBasePF(wi, a);
                                      wi.context().startSubPacket();
                                      wi.context().writeReference(named);
                                      wi.context().writeReference(named);
                                      wi.context().writeReference(a.slices());
                                      wi.context().endSubPacket();
                                    });
    };
    ASSERT_TRUE(save());
    rewrite = nullptr;
    ASSERT_TRUE(reopen());
    const FabPipeline* p = find<FabPipeline>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->originalMesh(), nullptr);
    EXPECT_EQ(p->preppedMesh(), nullptr);
    EXPECT_EQ(p->slices(), find<FabSlices>());
    EXPECT_NE(p->slices(), nullptr);
    // The meshes themselves stay in the document.
    int meshes = 0;
    // The comparison adds 1 for each object with a mesh; the model and the prepared mesh make 2.
    for (const voDMD::Object* object : doc().getObjects()) meshes += object->findAttribute<Mesh>() != nullptr;
    EXPECT_EQ(meshes, 2);
  }
}

TEST_F(FabTest, NewAttributesCompleteAnOlderPipelineObject)
{
  // A pipeline object with three attributes only: the panel parameters and the general parameters
  // are absent.
  session.classRegistry().add(std::make_unique<dmtest::TestClass>(
      "test.olderPipeline", std::vector<voDMD::Class::AttrFactory>{&FabPipeline::create, &FabPrepParams::create,
                                                                    &FabSliceParams::create}));
  voDMD::Object* older = make("test.olderPipeline");
  // Appends the two absent attributes behind the ones already there, which gives the same order as
  // on a pipeline from createFabPipeline().
  session.transaction([&] { addNewAttribs(older); });
  using T = std::vector<std::type_index>;
  EXPECT_EQ(typesOf(older), (T{typeid(FabPipeline), typeid(FabPrepParams), typeid(FabSliceParams),
                               typeid(FabPanelParams), typeid(FabParams)}));
  // The added attributes start with their defaults, here mode 6 and a stock width of 16.
  EXPECT_EQ(older->findAttribute<FabPanelParams>()->mode(), 6);
  EXPECT_EQ(older->findAttribute<FabParams>()->stockWidth.get(), 16.0);
  // The new attributes take part in changes like the others.
  session.transaction([&] { older->findAttribute<FabParams>()->stockDepth.set(0.7); });
  // A changed stock depth reaches the slice parameters on the same object, so the 0.7 turns up
  // here although sliceDepth was not set.
  EXPECT_EQ(older->findAttribute<FabSliceParams>()->sliceDepth.get(), 0.7);
}

}  // namespace
}  // namespace fabtest
