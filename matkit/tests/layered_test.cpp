/*
 * Checks how layered materials compare and signal, and how different kinds of material order among
 * themselves. Layers are compared by identity, so the expected order depends on addresses, which
 * the first test sorts out at run time before building its table.
 */
#include "matkit/blinn.h"
#include "matkit/flat.h"
#include "matkit/layered.h"
#include "matkit/texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using voMAT::Layered;
using voMAT::Material;

ze::Reference<Layered> layeredOf(const std::vector<ze::Reference<const Material>>& layers)
{
  ze::Reference<Layered> layered = new Layered;
  for (const auto& layer : layers) layered->addLayer(layer);
  return layered;
}

// Reduces a comparison to -1, 0 or 1, as the tests rely on the sign of compare and not on its
// size.
int sign(int x)
{
  return (x > 0) - (x < 0);
}

TEST(Layered, ComparesLayerByLayer)
{
  const ze::Reference<const Material> a = new voMAT::Flat, b = new voMAT::Blinn;
  // The lower address orders first among distinct layers.
  const auto [lo, hi] = std::less<const void*>{}(a.get(), b.get()) ? std::pair(a, b) : std::pair(b, a);
  struct Case {
    const char* name;
    std::vector<ze::Reference<const Material>> lhs, rhs;
    int expected;
  };
  // The number of layers is compared before the layers themselves: {hi} is less than {lo, lo}
  // although hi orders after lo. With equal numbers, the first position that differs decides.
  const Case cases[] = {
      {"both empty", {}, {}, 0},
      {"same layers in order", {a, b}, {a, b}, 0},
      {"fewer layers is lesser", {hi}, {lo, lo}, -1},
      {"more layers is greater", {lo, lo}, {hi}, 1},
      {"first difference decides", {lo, hi}, {hi, lo}, -1},
      {"later difference decides", {a, hi}, {a, lo}, 1},
  };
  for (const Case& c : cases) {
    const auto lhs = layeredOf(c.lhs), rhs = layeredOf(c.rhs);
    EXPECT_EQ(sign(lhs->compare(*rhs)), c.expected) << c.name;
    // The operators must agree with compare in every row.
    EXPECT_EQ(*lhs == *rhs, c.expected == 0) << c.name;
    EXPECT_EQ(*lhs < *rhs, c.expected < 0) << c.name;
  }
}

TEST(Layered, EveryEditEmitsChanged)
{
  const ze::Reference<const Material> layer = new voMAT::Flat, stranger = new voMAT::Flat;
  Layered layered;
  int changes = 0;
  layered.changed.connect([&](Material* m) {
    EXPECT_EQ(m, &layered);
    ++changes;
  });
  layered.addLayer(layer);
  // The same layer may be added twice and then counts as two.
  layered.addLayer(layer);
  // Removing a layer that is not there leaves the list alone but still emits.
  layered.removeLayer(stranger);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(layered.getLayers().size(), 2u);
  // One call takes out one of the two equal entries, not both.
  layered.removeLayer(layer);
  EXPECT_EQ(layered.getLayers().size(), 1u);
  layered.clear();
  EXPECT_EQ(changes, 5);
  EXPECT_TRUE(layered.getLayers().empty());
}

TEST(Material, KindsOrderByTypeThenByIdentity)
{
  const voMAT::Flat flat, otherFlat;
  const voMAT::Texture texture(true);
  EXPECT_NE(flat.compare(texture), 0);
  // The order between kinds is not fixed here, only that it reverses when the operands are
  // swapped.
  EXPECT_EQ(sign(flat.compare(texture)), -sign(texture.compare(flat)));
  // Two Flats in the same state still differ, because within a kind the object's identity decides.
  EXPECT_NE(flat.compare(otherFlat), 0);
  EXPECT_EQ(flat.compare(flat), 0);
  EXPECT_TRUE(texture.hasTransparency());
  EXPECT_TRUE(texture.getTexture().isEmpty());
}

}  // namespace
