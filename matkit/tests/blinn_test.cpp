/*
 * Exercises a Blinn as a material object: its signals, its two notions of equality, its textures
 * with their bump images, and its debug output. Tables of small operations run on fresh materials,
 * with a snapshot of the derived values or a signal counter telling what each operation did. The
 * tests on bump images count keys and bytes in the fixture's cache manager, so a leaked image
 * shows as a wrong total. The last test needs no cache and watches a material being destroyed.
 */
#include "matkit/blinn.h"

#include "platform/reskit/image_key_accessor.h"
#include "testing/captured_channel.h"
#include "testing/image_cache_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using imagetest::ImageCacheTest;
using voMAT::Blinn;

// Counts the `changed` signals of a material.
struct ChangeCounter {
  // The slot writes through this, so a counter must stay at its address while signals can arrive.
  // count is declared before connection and is therefore ready before the slot is connected.
  explicit ChangeCounter(voMAT::Material& m) : connection(m.changed.connect([this](voMAT::Material*) { ++count; })) {}
  int count = 0;
  zeRTB::ConnectionRef connection;
};

// A snapshot of the derived values, read once at construction. The comparison is exact, so an
// operation that leaves the colour and control point alone must leave these values bit for bit as
// they were.
struct Derived {
  zeUtil::Color secondary, diffuse, specular;
  double gloss, specularity, rolloff, eccentricity, reflectivity;
  explicit Derived(const Blinn& b)
      : secondary(b.getSecondaryColor()), diffuse(b.getDiffuseColor()), specular(b.getSpecularColor()),
        gloss(b.getGloss()), specularity(b.getSpecularity()), rolloff(b.getSpecRolloff()),
        eccentricity(b.getEccentricity()), reflectivity(b.getReflectivity())
  {
  }
  bool operator==(const Derived&) const = default;
};

using BlinnTest = ImageCacheTest;

TEST_F(BlinnTest, NewMaterialCarriesDerivedDefaults)
{
  const Blinn blinn;
  EXPECT_EQ(blinn.getColor(), zeUtil::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(blinn.getColorUV(), (zeLinear::Point2{0.2, 0.2}));
  EXPECT_TRUE(blinn.getTextureActive());
  EXPECT_FALSE(blinn.hasTransparency());
  EXPECT_TRUE(Blinn(true).hasTransparency());
  EXPECT_NEAR(blinn.getGloss(), 0.2, 1e-12);
  // Colour 0.5 and control point (0.2, 0.2) must already have been derived from by the
  // constructor, without a setter being called.
  EXPECT_NEAR(blinn.getSecondaryColor().r, 0.62f, 1e-6);
}

TEST_F(BlinnTest, SettersEmitAndDeriveAsTheirKindAsks)
{
  const voRES::ImageKey texture = pictureKey(imagetest::solidImage(2, 2, {}));
  const zeOS::Uuid id(1, 2, 3, 4);
  struct Case {
    const char* name;
    std::function<void(Blinn&)> op;
    bool emits;
    bool rederives;  // the derived values follow the new colour or control point
  };
  // The rows are not symmetrical: setReflection and setTextureActive change the material silently,
  // while clearReflection emits, and both clear calls emit even on a material that was given no
  // texture.
  const Case cases[] = {
      {"setColor", [](Blinn& b) { b.setColor({0.9f, 0.1f, 0.1f}); }, true, true},
      {"setColorUV", [](Blinn& b) { b.setColorUV({0.9, 0.7}); }, true, true},
      {"setTextureUV", [](Blinn& b) { b.setTextureUV({0.3, 0.6}); }, true, false},
      {"setTextureActive", [](Blinn& b) { b.setTextureActive(false); }, false, false},
      {"setTexture", [&](Blinn& b) { b.setTexture(texture, id); }, true, false},
      {"clearTexture", [](Blinn& b) { b.clearTexture(); }, true, false},
      {"setReflection", [&](Blinn& b) { b.setReflection(texture, id); }, false, false},
      {"clearReflection", [](Blinn& b) { b.clearReflection(); }, true, false},
  };
  for (const Case& c : cases) {
    Blinn blinn;
    // The snapshot must be taken before the operation, as it is compared with a second one made
    // afterwards.
    const Derived before(blinn);
    ChangeCounter changes(blinn);
    c.op(blinn);
    EXPECT_EQ(changes.count, c.emits ? 1 : 0) << c.name;
    EXPECT_EQ(Derived(blinn) == before, !c.rederives) << c.name;
  }
}

TEST_F(BlinnTest, TextureUVIsBumpAmplitudeAndColourMix)
{
  Blinn blinn;
  blinn.setTextureUV({0.3, 0.6});
  // The first coordinate comes back as the bump amplitude and the second as the colour mix,
  // unchanged, so the comparison can be exact.
  EXPECT_EQ(blinn.getBumpAMult(), 0.3);
  EXPECT_EQ(blinn.getColorMix(), 0.6);
}

TEST_F(BlinnTest, ClearingKeepsTheIdentifiers)
{
  const voRES::ImageKey texture = pictureKey(imagetest::solidImage(2, 2, {}));
  const zeOS::Uuid textureId(1, 2, 3, 4), reflectionId(5, 6, 7, 8);
  Blinn blinn;
  blinn.setTexture(texture, textureId);
  blinn.setReflection(texture, reflectionId);
  EXPECT_FALSE(blinn.getBump().isEmpty());
  // Equal shims mean the same cache entry, which is stricter than equal pixels.
  EXPECT_EQ(blinn.getTexture().shim(), texture.shim());

  blinn.clearTexture();
  blinn.clearReflection();
  EXPECT_TRUE(blinn.getTexture().isEmpty());
  // The bump is made from the texture, so clearing the texture has to empty it too.
  EXPECT_TRUE(blinn.getBump().isEmpty());
  EXPECT_TRUE(blinn.getReflection().isEmpty());
  EXPECT_EQ(blinn.getTextureId(), textureId);
  EXPECT_EQ(blinn.getReflectionId(), reflectionId);
}

TEST_F(BlinnTest, EqualByValueButDistinctUnderCompare)
{
  Blinn a, b;
  a.setName("one");
  b.setName("two");
  // The name takes no part in ==, while compare tells two objects apart even when their values are
  // equal.
  EXPECT_TRUE(a == b);
  EXPECT_NE(a.compare(b), 0);
  EXPECT_EQ(a.compare(a), 0);
  // Whichever of the two comes first, swapping the operands must turn the sign round, or sorting
  // by compare would be inconsistent.
  EXPECT_EQ(a.compare(b) < 0, b.compare(a) > 0);

  struct Case {
    const char* name;
    std::function<void(Blinn&)> op;
  };
  const voRES::ImageKey texture = pictureKey(imagetest::solidImage(2, 2, {}));
  const Case differences[] = {
      {"colour", [](Blinn& m) { m.setColor({0.1f, 0.2f, 0.3f}); }},
      {"colour UV", [](Blinn& m) { m.setColorUV({0.4, 0.4}); }},
      {"texture UV", [](Blinn& m) { m.setTextureUV({0.4, 0.4}); }},
      {"texture active", [](Blinn& m) { m.setTextureActive(false); }},
      {"texture", [&](Blinn& m) { m.setTexture(texture, {}); }},
      {"reflection", [&](Blinn& m) { m.setReflection(texture, {}); }},
      {"reflection identifier", [](Blinn& m) { m.setReflection({}, zeOS::Uuid(0, 0, 0, 1)); }},
  };
  // Each row alters one thing on a fresh material, so a property left out of == fails under its
  // own name. The last row passes an empty key, which leaves the identifier alone to make the
  // difference.
  for (const Case& c : differences) {
    Blinn changed;
    c.op(changed);
    EXPECT_FALSE(changed == Blinn()) << c.name;
  }
  // Each texture makes its own bump key, so equal textures set apart differ.
  Blinn x, y;
  x.setTexture(texture, {});
  y.setTexture(texture, {});
  EXPECT_FALSE(x == y);
}

TEST_F(BlinnTest, OldBumpImagesAreReleased)
{
  const voRES::ImageKey texture = pictureKey(imagetest::solidImage(4, 4, {9, 9, 9, 255}));
  // A texture pixel takes 4 bytes and a bump pixel 8, two floats, so the images are 64 and 128
  // bytes.
  const std::uint32_t textureBytes = 4 * 4 * 4, bumpBytes = 4 * 4 * 8;
  {
    Blinn blinn;
    voRES::ImageKey heldElsewhere;
    for (int edit = 0; edit < 20; ++edit) {
      blinn.setTexture(texture, zeOS::Uuid(0, 0, 0, std::uint32_t(edit)));
      // The accessor makes the cache generate the bump image; without it there would be no bytes
      // to release. It ends with each pass, before the next setTexture replaces the bump.
      const voRES::ImageKeyAccessor bump(blinn.getBump());
      ASSERT_EQ(bump.xSize(), 4);
      // This key is replaced on the following pass, while a handle to it is still out.
      if (edit == 3) heldElsewhere = blinn.getBump();
    }
    EXPECT_EQ(manager().numKeys(), 3);  // the texture, the current bump, the one held elsewhere
    // Three keys but only two images, 64 + 128 = 192 bytes: the bump held elsewhere has lost its
    // image and kept its entry.
    EXPECT_EQ(manager().getMemoryUsed(), textureBytes + bumpBytes);
    // A holder of an old bump key keeps a valid key; it goes with that holder.
    EXPECT_FALSE(heldElsewhere.keyData().isNull());
    heldElsewhere.reset();
    // With no image left to keep it in the cache, the old entry leaves with its last handle.
    EXPECT_EQ(manager().numKeys(), 2);
  }
  // The material's end must release its current bump as well, leaving the texture that the test
  // itself holds.
  EXPECT_EQ(manager().numKeys(), 1);
  EXPECT_EQ(manager().getMemoryUsed(), textureBytes);
}

TEST_F(BlinnTest, ClearTextureReleasesTheBumpImage)
{
  const voRES::ImageKey texture = pictureKey(imagetest::solidImage(4, 4, {}));
  Blinn blinn;
  blinn.setTexture(texture, {});
  { voRES::ImageKeyAccessor bump(blinn.getBump()); }
  // The texture and its bump; the bump image was generated first so that clearTexture has
  // something to drop.
  ASSERT_EQ(manager().numKeys(), 2);
  blinn.clearTexture();
  EXPECT_EQ(manager().numKeys(), 1);
}

TEST_F(BlinnTest, PrintDebugWritesOnTheMaterialsChannel)
{
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Materials);
  Blinn blinn;
  blinn.setName("Clay");
  blinn.setTextureUV({0.25, 0.75});
  // Empties the channel, so that what is taken next can come from printDebug alone.
  channel.take();
  blinn.printDebug();
  // With the Materials code not enabled, printing must write nothing.
  EXPECT_EQ(channel.take(), "");

  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Materials);
  blinn.printDebug();
  // The debug switch belongs to a shared instance, so it is turned off again before the checks, or
  // later tests would print too.
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Materials);
  const std::string text = channel.take();
  // The lines are searched for one by one, so neither their order nor further output matters. The
  // shading figures are those of the default control point, such as rolloff 0.7 × 0.8 = 0.56.
  for (const char* line : {"material name = Clay", "color uv = 0.200000 0.200000", "diffuse rgb = 0.500000 0.500000 0.500000",
                           "gloss = 0.200000", "specularity = 0.200000", "rolloff = 0.560000",
                           "eccentricity = 0.650000", "reflectivity = 0.136000", "texture uv = 0.250000 0.750000"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(Material, DestroyedReachesSlotsWhileTheNameIsReadable)
{
  std::string seen;
  int calls = 0;
  {
    // This is the sole reference, so the end of the block destroys the material. seen and calls
    // are declared outside it because the slot writes to them during that destruction.
    ze::Reference<Blinn> blinn = new Blinn;
    blinn->setName("Brass");
    blinn->destroyed.connect([&](voMAT::Material* m) {
      // Reading the name here is the point of the test: the signal has to be emitted before the
      // name is torn down.
      seen = m->getName().asUTF8();
      ++calls;
    });
  }
  EXPECT_EQ(seen, "Brass");
  EXPECT_EQ(calls, 1);
}

}  // namespace
