/*
 * Checks visibilityTest against scenes whose answers are known by hand or by brute force. Scenery
 * emits items under separate owners into a DrawSystem, topCamera gives a view in which pixels
 * convert to world coordinates by simple arithmetic, and the tests compare returned depths and
 * records with expected ones. One test covers the ordering of HitTestConfig and the comparison of
 * record lists instead. The last two use meshes of 400 and 300 triangles, checking the picks
 * against a plain cast and then after the vertices have moved. Owners are known by address, so
 * owner objects must stay put while their records are compared.
 */
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/hit_test.h"
#include "platform/gfxkit/text.h"
#include "platform/geomkit/mesh_ray.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using zeLinear::AffineMatrix;
using zeLinear::Point;

// Both triangles share the diagonal from corner 0 to corner 2, which runs through the centre. A
// ray at the centre therefore meets an edge of both, and the cases at pixel (50, 50) still want a
// single record for the item.
ze::Reference<zeGeom::CompactMesh> square(float half, float z)
{
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(4);
  const zeLinear::PointFlt corners[] = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  std::copy(std::begin(corners), std::end(corners), mesh->getVertices());
  mesh->resizeTriangles(2);
  mesh->getTriangle(0) = {0, 1, 2};
  mesh->getTriangle(1) = {0, 2, 3};
  return mesh;
}

// Returns the same matrix on each evaluation, so an item's expected place can be written down as a
// constant.
class FixedPlace : public voGR::Transformer {
public:
  explicit FixedPlace(const AffineMatrix& m) : m_(m) {}
  AffineMatrix evaluate() override { return m_; }

private:
  AffineMatrix m_;
};

// Looking down -z from z = 10 at a 10 x 10 window on a 100 x 100 viewport:
// pixel (50 + 10x, 50 + 10y) sees the world point (x, y).
zeGeom::Camera topCamera()
{
  zeGeom::Camera camera;
  camera.setWorldToEye(Point(0, 0, 0), Point(0, 0, 10), zeLinear::Normal(0, 1, 0));
  // The near distance of 1 puts the near plane at z = 9, and depths count from there: a square at
  // z = 1 has depth 8 and one at z = 0 has depth 9.
  camera.setFrustum(zeGeom::EyeSpaceFrustum({{-5, -5}, {5, 5}}, {1, 50}, false));
  camera.setViewport({0, 0, 100, 100});
  return camera;
}

// The system must be declared before the two identifiers, since members are initialised in
// declaration order and both come from it. The char members serve as owners through their distinct
// addresses; their values are not read.
struct Scenery {
  voGR::DrawSystem system;
  int one = system.allocateID(), two = system.allocateID();
  char a = 'a', b = 'b', lines = 'c', hidden = 'd', undrawn = 'e', text = 't', billboard = 'f', twin = 'h';

  Scenery()
  {
    drawSquare(a, one, 2, 0, 1, false);
    drawSquare(b, two, 1, 1, 2, true);
    {
      // Each draw lives in its own block because its items reach the store when it closes, and the
      // tests need them all there once the constructor ends.
      voGR::DrawContext context(system, one);
      voGR::Draw draw(context, &lines, false);
      ze::Reference<zeGeom::CompactMesh> strip = new zeGeom::CompactMesh(3);
      strip->getVertices()[0] = {-4, 3, 0};
      strip->getVertices()[1] = {0, 3, 0};
      strip->getVertices()[2] = {4, 3, 0};
      strip->getLineStrips().lengths = {3};
      strip->getLineStrips().indices = {0, 1, 2};
      draw.setPickable(true);
      draw.setMesh(strip);
      draw.emit();
    }
    {
      // This square and the undrawn one after it span the whole 10 x 10 window in front of
      // everything else. If either were hit by mistake, it would lead the records in every
      // unfiltered case, including the one that expects no hit.
      voGR::DrawContext context(system, one);
      voGR::Draw draw(context, &hidden, false);
      draw.setMesh(square(5, 2));  // not pickable
      draw.emit();
    }
    {
      voGR::DrawContext context(system, one);
      voGR::Draw draw(context, &undrawn, false);
      draw.setPickable(true);
      draw.setDrawable(false);
      draw.setMesh(square(5, 3));
      draw.emit();
    }
    {
      voGR::DrawContext context(system, one);
      voGR::Draw draw(context, &text, false);
      // Being pickable, the text passes that check, so it is the lack of a mesh that must keep it
      // out of the records.
      draw.setPickable(true);
      voGR::drawText(draw, "label", voGR::Font("Helvetica", 12), 0);
    }
    {
      // Recorded at the origin, placed by its transformer at (3, -3, 0.5).
      voGR::DrawContext context(system, two);
      voGR::Draw draw(context, &billboard, false);
      AffineMatrix place;
      place.translate(3, -3, 0.5);
      draw.setPickable(true);
      draw.setTransformer(new FixedPlace(place));
      // The mesh is centred on the origin, under pixel (50, 50). Ignoring the transformer would
      // add a record there and lose the one expected at pixel (80, 20).
      draw.setMesh(square(0.5f, 0));
      draw.emit();
    }
    drawSquare(twin, one, 2, 0, 5, false);  // same place as a, emitted later
  }

  // The owner is taken by reference because its address is the key; a by-value parameter would
  // have a different address from the member that the expected records point to.
  void drawSquare(const char& owner, int id, float half, float z, int label, bool sub)
  {
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
    draw.setPickable(true);
    draw.setSubItem(sub);
    draw.setLabel(label);
    draw.setMesh(square(half, z));
    draw.emit();
  }
};

TEST(HitTest, RecordsComeNearestFirstAndPassBothFilters)
{
  Scenery s;
  const zeGeom::Camera camera = topCamera();
  ze::Reference<voGR::DrawItemPropertyHitFilter> idOne = new voGR::DrawItemPropertyHitFilter();
  idOne->setID(s.one);
  ze::Reference<voGR::DrawItemPropertyHitFilter> idTwo = new voGR::DrawItemPropertyHitFilter();
  idTwo->setID(s.two);
  ze::Reference<voGR::ComposingHitFilter> withNull = new voGR::ComposingHitFilter();
  withNull->add(idTwo.get());
  withNull->add(nullptr);
  ze::Reference<voGR::ComposingHitFilter> empty = new voGR::ComposingHitFilter();

  // The label stays 0 where the draw never sets one, as for the line strip and the transformed
  // square.
  const voGR::HitRecord ra{&s.a, s.one, 1, false}, rb{&s.b, s.two, 2, true}, rc{&s.lines, s.one, 0, false},
      rf{&s.billboard, s.two, 0, false}, rh{&s.twin, s.one, 5, false};
  // The filters are raw pointers, kept alive by the references declared above for as long as the
  // table is used.
  struct Case {
    const char* name;
    zeLinear::Point2 pixel;
    voGR::HitFilter* first;
    voGR::HitFilter* second;
    ze::vector<voGR::HitRecord> want;
    float depth;
  };
  const float none = std::numeric_limits<float>::max();
  // Pixel (65, 50) sees x = 1.5, outside the upper square's half width of 1 but inside the lower
  // one's 2. The line at y = 3 projects to pixel row 80, so row 83 is 3 pixels away and within the
  // default aperture of 4, while row 85 is 5 away and misses.
  const Case cases[] = {
      {"stacked quads, nearest first, ties in emission order", {50, 50}, nullptr, nullptr, {rb, ra, rh}, 8},
      {"outside the upper quad", {65, 50}, nullptr, nullptr, {ra, rh}, 9},
      {"a line within the aperture", {50, 83}, nullptr, nullptr, {rc}, 9},
      {"a line beyond the aperture", {50, 85}, nullptr, nullptr, {}, none},
      {"placed by its transformer", {80, 20}, nullptr, nullptr, {rf}, 8.5},
      {"not where the stack put it", {50, 50}, idTwo.get(), nullptr, {rb}, 8},
      {"the second filter too", {50, 50}, nullptr, idOne.get(), {ra, rh}, 9},
      {"both filters apply", {50, 50}, idOne.get(), idTwo.get(), {}, none},
      {"composing with a null member", {50, 50}, withNull.get(), nullptr, {rb}, 8},
      {"empty composing passes all", {50, 50}, empty.get(), nullptr, {rb, ra, rh}, 8},
  };
  for (const Case& c : cases) {
    voGR::HitTestConfig config;
    config.firstFilter = c.first;
    config.secondFilter = c.second;
    ze::vector<voGR::HitRecord> records{rc};  // stale content is replaced
    const float depth = voGR::visibilityTest(s.system, camera, c.pixel, config, records);
    EXPECT_EQ(records, c.want) << c.name;
    EXPECT_NEAR(depth, c.depth, 1e-4) << c.name;
  }
  // The composing filter passes only what every member passes.
  withNull->add(idOne.get());
  // No item carries both identifiers, so the result is empty until idOne is removed again.
  ze::vector<voGR::HitRecord> records;
  voGR::HitTestConfig config;
  config.firstFilter = withNull;
  voGR::visibilityTest(s.system, camera, {50, 50}, config, records);
  EXPECT_TRUE(records.empty());
  withNull->remove(idOne.get());
  withNull->remove(idOne.get());  // not there any more: nothing happens
  voGR::visibilityTest(s.system, camera, {50, 50}, config, records);
  EXPECT_EQ(records, ze::vector<voGR::HitRecord>{rb});
}

TEST(HitTest, ConfigurationsOrderAndRecordListsCompare)
{
  // Comparing filters by identity means that any non-null filter will do here, whatever it would
  // pass.
  ze::Reference<voGR::HitFilter> f1 = new voGR::DrawItemPropertyHitFilter();
  voGR::HitTestConfig base;
  voGR::HitTestConfig wider = base, finer = base, filtered = base, unused = base;
  wider.pixelAperture = 8;
  finer.setting = 2.0f;
  filtered.secondFilter = f1;
  unused.reserved = 3;
  struct Case {
    const char* name;
    const voGR::HitTestConfig& x;
    bool differs;
  };
  const Case cases[] = {
      {"aperture", wider, true}, {"float", finer, true}, {"filter", filtered, true}, {"unused member", unused, false}};
  for (const Case& c : cases) {
    // Both directions are tried because the order between two filters follows their addresses,
    // which the test cannot predict. Neither direction holding means the configurations count as
    // equal, as expected when only `reserved` differs.
    EXPECT_EQ((base < c.x) || (c.x < base), c.differs) << c.name;
    // A strict ordering may hold in one direction at most; sorted containers rely on that.
    EXPECT_FALSE((base < c.x) && (c.x < base)) << c.name;
  }
  const char owner = 'o';
  // r2 differs from r1 only in the sub-item flag and r3 only in the identifier, so each comparison
  // below turns on a single property.
  const voGR::HitRecord r1{&owner, 1, 0, false}, r2{&owner, 1, 0, true}, r3{&owner, 2, 0, false};
  EXPECT_TRUE(voGR::equivalent({r1, r3}, {r1, r3}));
  EXPECT_FALSE(voGR::equivalent({r1, r3}, {r3, r1}));
  EXPECT_FALSE(voGR::equivalent({r1}, {r2}));
  EXPECT_FALSE(voGR::equivalent({r1}, {r1, r1}));
  EXPECT_TRUE(voGR::equivalent({}, {}));
}

// Random soups placed by random transforms: the first record is the item a
// brute-force cast over every triangle finds nearest.
TEST(HitTest, IndexedPickNamesTheBruteForceNearestItem)
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-4, 4), jitter(-0.6f, 0.6f);
  voGR::DrawSystem system;
  const int id = system.allocateID();
  // The vector gets its full size up front and never grows, so the element addresses used as
  // owners stay valid.
  std::vector<int> owners(12);
  std::vector<std::pair<ze::Reference<zeGeom::CompactMesh>, AffineMatrix>> placed;
  for (int& owner : owners) {
    // The 400 triangles share no vertices: triangle t uses vertices 3t to 3t + 2, each within 0.6
    // of a random centre on each axis.
    ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(3 * 400);
    mesh->resizeTriangles(400);
    for (int t = 0; t < 400; ++t) {
      const zeLinear::PointFlt c(coord(rng), coord(rng), coord(rng));
      for (int k = 0; k < 3; ++k) {
        mesh->getVertices()[3 * t + k] = {c.x + jitter(rng), c.y + jitter(rng), c.z + jitter(rng)};
        mesh->getTriangle(t)[k] = 3 * t + k;
      }
    }
    AffineMatrix place;
    place.translate(coord(rng) * 0.3, coord(rng) * 0.3, coord(rng) * 0.3).rotateY(coord(rng)).scale(0.9);
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
    draw.setPickable(true);
    draw.setTransform(place);
    draw.setMesh(mesh);
    draw.emit();
    // The same matrix is kept beside the mesh so that the plain cast below places it exactly as
    // the draw did.
    placed.emplace_back(mesh, place);
  }
  zeGeom::Camera camera;
  camera.setWorldToEye(Point(0, 0, 0), Point(4, 6, 12), zeLinear::Normal(0, 1, 0));
  camera.setFrustum(zeGeom::AngleAspect(0.9, 1.0, {1, 60}, true));
  camera.setViewport({0, 0, 200, 200});
  std::uniform_real_distribution<double> pixel(0, 200);
  int hits = 0;
  for (int i = 0; i < 150; ++i) {
    const zeLinear::Point2 at(pixel(rng), pixel(rng));
    const zeLinear::Line ray = camera.getWorldSpaceRay(at);
    const void* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < placed.size(); ++k) {
      // The ray is carried into mesh space instead of moving the mesh. An affine map keeps the
      // parameter along a line, so `t` remains comparable between items even though each is scaled
      // by 0.9; normalising the direction here would break that.
      AffineMatrix inverse = placed[k].second;
      ASSERT_TRUE(inverse.invert());
      const zeGeom::MeshRayHit hit =
          zeGeom::meshRayIntersect(*placed[k].first, ray.origin * inverse, ray.direction.vector() * inverse);
      if (hit.isValid() && hit.t < best) best = hit.t, nearest = &owners[k];
    }
    ze::vector<voGR::HitRecord> records;
    voGR::visibilityTest(system, camera, at, voGR::HitTestConfig(), records);
    // Hit or miss must agree first; the assertion also stops the test before front() could be
    // called on an empty list.
    ASSERT_EQ(records.empty(), nearest == nullptr) << i;
    if (nearest) {
      ++hits;
      EXPECT_EQ(records.front().owner, nearest) << i;
    }
  }
  // Guards against passing on misses alone: more than 30 of the 150 pixels must hit something.
  EXPECT_GT(hits, 30);
}

}  // namespace

namespace {

// A large mesh gets a ray index on its first test; emitting it again after
// its vertices moved must not leave the old index answering.
TEST(HitTest, AMeshEmittedAgainIsTestedWhereItIsNow)
{
  voGR::DrawSystem system;
  const int id = system.allocateID();
  const char owner = 'o';
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(3 * 300);
  mesh->resizeTriangles(300);
  for (int t = 0; t < 300; ++t)
    for (int k = 0; k < 3; ++k) {
      // Lays out 20 columns and 15 rows of right triangles, 0.2 apart from (-2, -2). Triangle 105,
      // for example, is in column 5 and row 5, with its right angle at (-1, -1).
      const float x = static_cast<float>(t % 20) * 0.2f - 2, y = static_cast<float>(t / 20) * 0.2f - 2;
      mesh->getVertices()[3 * t + k] = {x + (k == 1 ? 0.2f : 0), y + (k == 2 ? 0.2f : 0), 0};
      mesh->getTriangle(t)[k] = 3 * t + k;
    }
  // Closing the draw replaces the owner's previous items, so a second call leaves one item, not
  // two.
  auto emit = [&] {
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
    draw.setPickable(true);
    draw.setMesh(mesh);
    draw.emit();
  };
  emit();
  const zeGeom::Camera camera = topCamera();
  ze::vector<voGR::HitRecord> records;
  // Pixel 40.5 sees -0.95 on both axes, which lies inside triangle 105.
  EXPECT_NEAR(voGR::visibilityTest(system, camera, {40.5, 40.5}, voGR::HitTestConfig(), records), 9, 1e-5);
  // The vertices move in place, so the mesh keeps its address, which is also its key in the cache.
  for (int v = 0; v < mesh->numVertices(); ++v) {
    mesh->getVertices()[v].x += 2.1f;
    mesh->getVertices()[v].z = 4;
  }
  emit();
  // The shift of 2.1 is 21 pixels, so 61.5 meets the same triangle as before. At z = 4 it lies 5
  // from the near plane.
  EXPECT_NEAR(voGR::visibilityTest(system, camera, {61.5, 40.5}, voGR::HitTestConfig(), records), 5, 1e-5);
  // Once no item holds the mesh, the cache lets it go too.
  {
    // A draw that closes without emitting removes the owner's items.
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
  }
  // The remaining reference is the test's own `mesh`; a higher count would mean that an item or
  // the cache still holds it.
  EXPECT_EQ(mesh->refCount(), 1);
}

}  // namespace
