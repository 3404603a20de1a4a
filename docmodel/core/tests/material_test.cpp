// Material attributes: setters, undo re-derivation, comparison, merging.

#include "docmodel/core/tests/attr_fixture.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

using MaterialTest = AttrTest;
namespace names = voDMD::classNames;

// Returns a reference to the library object behind the attribute, not a snapshot. A reference
// taken before a change therefore shows the values after the change and after its undo.
const voMAT::Blinn& library(const voDMD::BlinnMaterial* m)
{
  return static_cast<const voMAT::Blinn&>(*m->constMaterial());
}

TEST_F(MaterialTest, NewBlinnHasTheLibraryDefaults)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  // The same grey is expected again after undo in the next test, so a change of this default has
  // to be made in both places.
  EXPECT_EQ(blinn->getColor(), zeUtil::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(blinn->getColorUV(), zeLinear::Point2(0.2, 0.2));
  EXPECT_EQ(blinn->getTexture(), nullptr);
  EXPECT_EQ(blinn->getReflection(), nullptr);
  EXPECT_FALSE(library(blinn).hasTransparency());
}

TEST_F(MaterialTest, UndoOfSetColorDerivesTheLibraryColoursAgain)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  const voMAT::Blinn& lib = library(blinn);
  // These are copies, taken while the colour is still the default, since lib itself changes with
  // the attribute.
  const zeUtil::Color secondary = lib.getSecondaryColor(), diffuse = lib.getDiffuseColor(),
                      specular = lib.getSpecularColor();
  modify(blinn, [](voDMD::BlinnMaterial& m) {
    m.setColor(zeUtil::Color(0.9f, 0.1f, 0.2f, 1.0f));
    m.setColorUV({0.7, 0.4});
    m.setName("red");
  });
  // Without a real change of the diffuse colour the comparisons after undo would pass even if
  // nothing were derived again, so the test stops here in that case.
  ASSERT_NE(lib.getDiffuseColor(), diffuse);
  EXPECT_EQ(lib.getName(), zeString::IString("red"));
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(blinn->getColor(), zeUtil::Color(0.5f, 0.5f, 0.5f, 1.0f));
  // The test sets only the main colour, its UV point and the name. The secondary, diffuse and
  // specular colours follow from what was set, and undo has to bring them back too.
  EXPECT_EQ(lib.getSecondaryColor(), secondary);
  EXPECT_EQ(lib.getDiffuseColor(), diffuse);
  EXPECT_EQ(lib.getSpecularColor(), specular);
  EXPECT_TRUE(lib.getName().isEmpty());
}

TEST_F(MaterialTest, TextureGivesTheLibraryItsKeyAndUndoClearsIt)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  auto* image = makeAttr<voDMD::Image>(names::image);
  modify(image, [](voDMD::Image& a) { a.setImage(picture(2, 2)); });
  // The picture and the texture are set in separate steps, so the undo below removes the texture
  // link and leaves the image with its picture.
  modify(blinn, [&](voDMD::BlinnMaterial& m) { m.setTexture(image); });
  EXPECT_EQ(library(blinn).getTexture().shim(), image->getImage().shim());
  EXPECT_EQ(library(blinn).getTextureId(), image->getUuid());
  // Setting the texture alone also gives the library a bump key.
  EXPECT_FALSE(library(blinn).getBump().isEmpty());
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(blinn->getTexture(), nullptr);
  EXPECT_TRUE(library(blinn).getTexture().isEmpty());
}

TEST_F(MaterialTest, PlanarRotationIsRelativeAndUndoRebuildsTheProjection)
{
  auto* planar = makeAttr<voDMD::PlanarProjMaterial>(names::planarProjMaterial);
  EXPECT_EQ(planar->getScale(), zeLinear::Vector(1, 1, 1));
  EXPECT_EQ(planar->getTranslateZ(), 0.5);
  // rotate adds to the current angle: 30 and then 15 gives 45. Undo drops only the second step and
  // leaves 30.
  modify(planar, [](voDMD::PlanarProjMaterial& m) { m.rotate(30); });
  zeLinear::AffineMatrix at30;
  planar->getWorldToEye(at30);
  modify(planar, [](voDMD::PlanarProjMaterial& m) { m.rotate(15); });
  EXPECT_EQ(planar->getRotate(), 45);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(planar->getRotate(), 30);
  // The angle is kept by the attribute and by the library projection. Both are checked, since undo
  // could restore one and leave the other stale.
  const auto& lib = static_cast<const voMAT::PlanarProjection&>(*planar->constMaterial());
  EXPECT_EQ(lib.getRotate(), 30);
  zeLinear::AffineMatrix now;
  planar->getWorldToEye(now);
  // The comparison is exact, so the projection after undo must have the very numbers it had when
  // the angle first reached 30.
  EXPECT_EQ(now, at30);
}

TEST_F(MaterialTest, LayersAreUndoneAndCompareByCount)
{
  auto* two = makeAttr<voDMD::LayeredMaterial>(names::layeredMaterial);
  auto* three = makeAttr<voDMD::LayeredMaterial>(names::layeredMaterial);
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  // The same Blinn material is added repeatedly on purpose: duplicates are kept and each counts as
  // a layer, so the two attributes differ only in their number of layers, 2 against 3.
  modify(two, [&](voDMD::LayeredMaterial& m) {
    m.addLayer(blinn);
    m.addLayer(blinn);
  });
  modify(three, [&](voDMD::LayeredMaterial& m) {
    for (int i = 0; i < 3; ++i) m.addLayer(blinn);
  });
  EXPECT_EQ(two->compare(*three), -1);
  EXPECT_EQ(three->compare(*two), 1);
  const auto& lib = static_cast<const voMAT::Layered&>(*three->constMaterial());
  EXPECT_EQ(lib.getLayers().size(), 3u);
  // Takes back the last step, the three layers added to one attribute. The attribute and its
  // library material must both end up empty.
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(three->getMaterials().empty());
  EXPECT_TRUE(lib.getLayers().empty());
}

TEST_F(MaterialTest, NewMaterialDataTakesTheActiveBlinnThenTheStamps)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  auto* stamps = makeAttr<voDMD::LayeredMaterial>(names::layeredMaterial);
  auto* layered = makeAttr<voDMD::LayeredMaterial>(names::layeredMaterial);
  // Stamps and active material are set before the shading attribute is made, because new material
  // data picks them up from the document.
  session.transaction([&] {
    doc().setStamps(stamps);
    doc().setActiveMaterial(blinn);
  });
  const voDMD::MaterialData* data =
      makeAttr<voDMD::MeshShadingData>(names::mesh)->getData(voDMD::SubObject());
  EXPECT_EQ(data->getBase(), blinn);
  EXPECT_EQ(data->getStamps(), stamps);
  // The order matters as well as the count: the base material comes first and the stamps last,
  // each as the library object of its attribute.
  const auto& drawn = data->asLayeredMaterial()->getLayers();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn.front(), blinn->constMaterial());
  EXPECT_EQ(drawn.back(), stamps->constMaterial());

  // A layered material is not taken as base. The base stays null and one layer is drawn, where a
  // Blinn material gave two.
  session.transaction([&] { doc().setActiveMaterial(layered); });
  data = makeAttr<voDMD::MeshShadingData>(names::mesh)->getDefault();
  EXPECT_EQ(data->getBase(), nullptr);
  EXPECT_EQ(data->asLayeredMaterial()->getLayers().size(), 1u);
}

TEST_F(MaterialTest, MaterialDataChangesAreUndoneAndRebuildTheDrawnMaterial)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial);
  auto* shading = makeAttr<voDMD::MeshShadingData>(names::mesh);
  voDMD::MaterialData* data = shading->getDefault();
  int refreshed = 0;
  // Counts the owner's txnModified signals. The test asks only for more than zero, so it doesn't
  // depend on how many a change and its undo send.
  zeRTB::ConnectionRef c = shading->owner()->txnModified.connect([&](voDMD::Object*) { ++refreshed; });
  // The material data is changed inside a modification of the shading attribute that hands it out.
  // The template argument names the base class ShadingData, which the callback takes.
  modify<voDMD::ShadingData>(shading, [&](voDMD::ShadingData&) { data->setBase(blinn); });
  EXPECT_EQ(data->asLayeredMaterial()->getLayers().size(), 1u);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(data->getBase(), nullptr);
  EXPECT_TRUE(data->asLayeredMaterial()->getLayers().empty());
  EXPECT_GT(refreshed, 0);
  // The callback writes to a local variable, so the connection must end before that variable goes
  // out of scope.
  c->disconnect();
}

// The incoming document's Blinn material refers to its own image, which
// equals (same identity) an image here: after the merge it refers to ours.
TEST_F(MaterialTest, MergingRedirectsATextureToTheEqualImageHere)
{
  auto* ours = makeAttr<voDMD::Image>(names::image);
  modify(ours, [](voDMD::Image& a) { a.setImage(picture(2, 2)); });
  voDMD::Document* other = nullptr;
  session.transaction([&] { other = voDMD::Document::create(session.txnManager()); });
  auto* theirs = makeAttr<voDMD::Image>(names::image, other);
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(names::blinnMaterial, other);
  // The pictures differ, 2 by 2 here and 3 by 3 there, but the identity is copied, and images
  // compare by identity alone.
  modify(theirs, [&](voDMD::Image& a) {
    a.setImage(picture(3, 3));
    a.setUuid(ours->getUuid());
  });
  modify(blinn, [&](voDMD::BlinnMaterial& m) { m.setTexture(theirs); });

  session.transaction([&] { doc().merge(*other); });
  // The merge moves the incoming material's object itself into this document, so the old pointer
  // is still the one to check.
  EXPECT_EQ(blinn->owner()->getDocument(), &doc());
  EXPECT_EQ(blinn->getTexture(), ours);
  // The redirect must reach the library material too, or it would go on using the key of the
  // incoming image.
  EXPECT_EQ(library(blinn).getTexture().shim(), ours->getImage().shim());
  // The merge leaves the other document in existence, so the test destroys it, again inside a
  // transaction.
  session.transaction([&] { other->destroy(); });
}

}  // namespace
}  // namespace dmtest
