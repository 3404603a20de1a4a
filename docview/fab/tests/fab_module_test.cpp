// The fabrication draw module: subscriptions, draw registration, the
// resource script and the colour file.

#include "docview/fab/fab_mesh_draws.h"
#include "docview/fab/fab_module.h"
#include "docview/fab/fab_panels_draw.h"
#include "docview/fab/fab_slices_draw.h"
#include "docview/fab/tests/fab_draw_fixture.h"

#include "docmodel/core/mesh.h"

#include <vector>

namespace {

// Records the scripts it is asked to parse.
class RecordingLoader : public voRES::Loader {
public:
  using voRES::Loader::Loader;
  // Notes the path and then leaves the parsing to the base loader, so whoever asked gets the usual
  // result.
  ze::Reference<voRES::LuaLibrary> parseLuaFile(const voRES::Path& path) override
  {
    // Noted before parsing, so a script that cannot be read still counts as asked for.
    asked.push_back(path.path());
    return voRES::Loader::parseLuaFile(path);
  }
  // Paths in the order they were asked for, duplicates kept. A double subscription shows up as the
  // same path twice.
  std::vector<std::filesystem::path> asked;
};

// Broadcasts one request to read resource files and counts how often the fabrication script is
// asked for. The count equals the module's subscriptions on this session's broadcaster: 0 means
// none, and 2 would mean that it subscribed twice. Paths are compared whole, so the loader's root
// and the expected path have to agree.
int fabScriptReads(voQUI::Session& session)
{
  RecordingLoader loader("/resources");
  voRES::ReadResourceFilesMsg message(loader);
  session.broadcaster().broadcast(message);
  return static_cast<int>(std::count(loader.asked.begin(), loader.asked.end(), "/resources/dmg/FabDMG.lua"));
}

TEST(FabModule, SubscribesOncePerBroadcaster)
{
  {
    voQUI::Session session;
    voDMG::initFabModule();
    // A repeated call on the same broadcaster must add nothing, so the count below stays at 1.
    voDMG::initFabModule();
    EXPECT_EQ(fabScriptReads(session), 1);
  }
  voQUI::Session again;  // a new broadcaster: the module subscribes anew
  // The earlier subscription ended with the first session. A new session therefore needs its own
  // initFabModule call before the script is read.
  EXPECT_EQ(fabScriptReads(again), 0);
  voDMG::initFabModule();
  EXPECT_EQ(fabScriptReads(again), 1);
}

TEST(FabModule, TheShippedFilesAreValid)
{
  voQUI::Session session;
  voRES::Loader& loader = session.resourceLoader();
  EXPECT_TRUE(loader.parseLuaFile(loader.getDocviewImageResourcePath().file("FabDMG.lua"))->ok());
  const ze::Reference<const voPLST::Dictionary> colors = voDMG::readFabColorFile();
  ASSERT_TRUE(colors);
  // The exact number of keys in the shipped colour file; adding or removing a colour there means
  // changing it here.
  EXPECT_EQ(colors->size(), 15);
  // Opaque black is what readFabColor gives for a missing or malformed entry, so any other colour
  // shows that the key was really read.
  for (const char* key : {"sliceCapColor", "errorSideColor", "secondaryBothHighlight", "prepMeshColor"})
    EXPECT_NE(voDMG::readFabColor(colors, key), zeUtil::Color(0, 0, 0, 1)) << key;
}

class FabModuleTest : public fabdraw::FabDrawTest {};

TEST_F(FabModuleTest, MalformedColoursAreOpaqueBlack)
{
  // Only the first four entries count, so the 99 in good is ignored. The others fail in different
  // ways: too few numbers, a string or a table among them, or a value that is no array at all.
  writeColorFile(R"(return {
    good = { 0.25, 0.5, 0.75, 0.5, 99 }, short = { 1, 1, 1 }, words = { 1, "one", 1, 1 },
    nested = { { 1 }, 1, 1, 1 }, scalar = 1, flag = true,
  })");
  const ze::Reference<const voPLST::Dictionary> colors = voDMG::readFabColorFile();
  ASSERT_TRUE(colors);
  EXPECT_EQ(voDMG::readFabColor(colors, "good"), zeUtil::Color(0.25f, 0.5f, 0.75f, 0.5f));
  for (const char* bad : {"short", "words", "nested", "scalar", "flag", "missing"})
    EXPECT_EQ(voDMG::readFabColor(colors, bad), zeUtil::Color(0, 0, 0, 1)) << bad;
  // A null dictionary is accepted, so a caller can pass on the result of a failed readFabColorFile
  // without checking it.
  EXPECT_EQ(voDMG::readFabColor(nullptr, "good"), zeUtil::Color(0, 0, 0, 1));
  // A file that is not a dictionary, or not there, reads as all missing.
  writeColorFile("return { 1, 2, 3 }");
  EXPECT_FALSE(voDMG::readFabColorFile());
  std::filesystem::remove(resources.path() / "dmg" / "Fab.lua");
  EXPECT_FALSE(voDMG::readFabColorFile());
}

TEST_F(FabModuleTest, RegisteredDrawsGoToSlicesPanelsAndPreparedMeshesOnly)
{
  voDMD::FabSlices* slices = addSlices({{"", 1, {{}}}});
  voDMD::FabPanels* panels = addPanels({{1}});
  voDMD::Mesh* prepared = nullptr;
  session.transaction([&] {
    prepared = voDMD::createFabPrepMesh();
    document().addObject(prepared->owner());
  });
  // update() is enough to create the draws; nothing has to be emitted for this check.
  documentDraw().update();
  EXPECT_TRUE(dynamic_cast<voDMG::FabSlicesDraw*>(documentDraw().getDraw(slices->owner())));
  EXPECT_TRUE(dynamic_cast<voDMG::FabPanelsDraw*>(documentDraw().getDraw(panels->owner())));
  EXPECT_TRUE(dynamic_cast<voDMG::FabPrepMeshDraw*>(documentDraw().getDraw(prepared->owner())));
  // The pipeline object has no draw.
  for (voDMD::Object* object : document().getObjects())
    if (object != slices->owner() && object != panels->owner() && object != prepared->owner() &&
        object != document().getCameraObject()) {
      EXPECT_FALSE(documentDraw().getDraw(object));
    }
}

TEST_F(FabModuleTest, EditingTheColourFileReachesOutlinesAtOnceAndShadersOnlyOfNewDraws)
{
  writeColorFile("return { sliceCapColor = { 0.1, 0, 0, 1 }, primaryLineColor = { 0, 0.1, 0, 1 } }");
  voDMD::FabSlices* first = addSlices({{"", 1, {{}}}});
  // Creates the first object's draw while the file still says 0.1. Its shaders keep that value
  // from here on.
  documentDraw().draw();
  writeColorFile("return { sliceCapColor = { 0.2, 0, 0, 1 }, primaryLineColor = { 0, 0.2, 0, 1 } }");
  voDMD::FabSlices* second = addSlices({{"", 1, {{}}}});
  // The new file does not by itself make the first draw emit again. Marking it modified does, and
  // its outlines then pick up the 0.2.
  documentDraw().getDraw(first->owner())->setModified();
  documentDraw().draw();
  for (auto [slices, cap] : {std::pair{first, 0.1f}, std::pair{second, 0.2f}}) {
    for (const voGR::DrawItem* item : itemsOf(slices->owner())) {
      if (item->meshFlag) {
        EXPECT_FLOAT_EQ(item->shader->color.r, cap);  // kept from construction
      }
      if (!item->meshFlag && !item->shader) {
        EXPECT_FLOAT_EQ(item->color.g, 0.2f);  // read at emission
      }
    }
  }
}

}  // namespace
