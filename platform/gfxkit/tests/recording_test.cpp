/*
 * Checks how draws record items and how their transform stack composes. A Draw gathers a snapshot
 * at each emit and hands them to the DrawSystem when it closes, replacing what its owner had
 * there, so the tests close a draw before reading the store. Others follow items as draw data and
 * identifiers go away, count identifier use, and let draws and draw data outlive the system. The
 * last test works on an open draw and compares its matrix with points transformed step by step.
 */
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Items are looked up by an owner's address; the tag is not read.
struct Owner {
  int tag;
};

// The vertices are given no positions because these tests compare the mesh by identity and never
// look at its geometry.
ze::Reference<zeGeom::CompactMesh> triangleMesh()
{
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(3);
  mesh->resizeTriangles(1);
  mesh->getTriangle(0) = {0, 1, 2};
  return mesh;
}

TEST(Recording, EachEmitSnapshotsTheStateOfThatMoment)
{
  voGR::DrawSystem system;
  const int id = system.allocateID();
  const Owner owner{1};
  const ze::Reference<zeGeom::CompactMesh> mesh = triangleMesh();
  const ze::Reference<voGR::Shader> shader = new voGR::FabShader();
  {
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
    draw.emit();  // the defaults
    draw.setDebugString("Slices");
    draw.setLabel(7);
    draw.setPickable(true);
    draw.setSubItem(true);
    draw.setColor({1, 0, 0, 0.5f});
    draw.setMesh(mesh);
    draw.setShader(shader);
    draw.emit();
    // State carries over from one emit to the next, so the third item differs from the second only
    // in what is set here.
    draw.setLabel(8);
    draw.setMesh(mesh, true);
    draw.setShader(nullptr);
    draw.emit();
    EXPECT_TRUE(system.items().empty());  // items land when the draw closes
  }
  const auto items = system.itemsOf(&owner);
  ASSERT_EQ(items.size(), 3u);
  // Items come back in emission order, so index 0 is the one emitted before any setter was called.
  const voGR::DrawItem& first = *items[0];
  EXPECT_EQ(first.id, id);
  EXPECT_EQ(first.owner, &owner);
  EXPECT_EQ(first.label, 0);
  EXPECT_EQ(first.type, 0);
  EXPECT_EQ(first.depthInteraction, 0);
  EXPECT_TRUE(first.drawable);
  EXPECT_FALSE(first.pickable || first.subItem || first.active || first.meshFlag || first.drawFlag);
  EXPECT_EQ(first.color, zeUtil::Color(1, 1, 1, 1));
  EXPECT_EQ(first.space, 0);
  EXPECT_EQ(first.matrix, zeLinear::AffineMatrix());
  EXPECT_TRUE(!first.mesh && !first.shader && !first.material && !first.transformer && first.imageKey.isEmpty());
  EXPECT_TRUE(first.debugString.isEmpty());

  EXPECT_EQ(items[1]->label, 7);
  EXPECT_EQ(items[1]->debugString, zeString::CString("Slices"));
  EXPECT_TRUE(items[1]->pickable && items[1]->subItem);
  EXPECT_EQ(items[1]->color, zeUtil::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(items[1]->mesh.get(), mesh.get());  // held, not copied
  EXPECT_FALSE(items[1]->meshFlag);
  EXPECT_EQ(items[1]->shader, shader);
  EXPECT_EQ(items[2]->label, 8);
  EXPECT_TRUE(items[2]->meshFlag);
  EXPECT_FALSE(items[2]->shader);
  EXPECT_LT(items[0]->sequence, items[1]->sequence);
  EXPECT_LT(items[1]->sequence, items[2]->sequence);
  // The string was set after the first emit and never changed, so two of the three items carry it.
  EXPECT_EQ(system.itemsWithDebugString("Slices").size(), 2u);
}

TEST(Recording, OwnersLoseTheirItemsAsDrawsDataAndIdentifiersGo)
{
  const Owner a{1}, b{2};
  struct Case {
    const char* name;
    // The draw data is passed by reference to its owning pointer, so that a step can delete it as
    // well as clear it.
    std::function<void(voGR::DrawSystem&, int ida, int idb, std::unique_ptr<voGR::DrawData>&)> step;
    std::size_t leftOfA, leftOfB;
  };
  // The draw closes on return, so even zero emits takes effect and leaves the owner with no items.
  auto drawAs = [](voGR::DrawSystem& system, int id, const Owner& owner, int emits) {
    voGR::DrawContext context(system, id);
    voGR::Draw draw(context, &owner, false);
    for (int i = 0; i < emits; ++i) draw.emit();
  };
  const Case cases[] = {
      {"a draw closing replaces the owner's items", [&](auto& s, int ida, int, auto&) { drawAs(s, ida, a, 1); }, 1, 2},
      {"even when it emitted nothing", [&](auto& s, int ida, int, auto&) { drawAs(s, ida, a, 0); }, 0, 2},
      {"deleting the draw data", [&](auto&, int, int, auto& data) { data.reset(); }, 0, 2},
      {"clearing the draw data", [&](auto&, int, int, auto& data) { data->clear(); }, 0, 2},
      {"freeing an identifier", [&](auto& s, int, int idb, auto&) { s.freeID(idb); }, 2, 0},
  };
  for (const Case& c : cases) {
    // A new system for each case keeps one step's removals out of the next. The data is declared
    // after the system and so is destroyed before it.
    voGR::DrawSystem system;
    const int ida = system.allocateID(), idb = system.allocateID();
    // The caller owns what getDrawData creates; asking again without creation must find that same
    // object.
    std::unique_ptr<voGR::DrawData> data(system.getDrawData(&a, true));
    EXPECT_EQ(system.getDrawData(&a, false), data.get()) << c.name;
    drawAs(system, ida, a, 2);
    drawAs(system, idb, b, 2);  // b has no draw data at all
    c.step(system, ida, idb, data);
    EXPECT_EQ(system.itemsOf(&a).size(), c.leftOfA) << c.name;
    EXPECT_EQ(system.itemsOf(&b).size(), c.leftOfB) << c.name;
  }
}

TEST(Recording, IdentifiersAreCountedAndDoubleFreesAreErrors)
{
  voGR::DrawSystem system;
  EXPECT_EQ(system.getDrawData(nullptr, false), nullptr);
  EXPECT_EQ(system.allocateID(), 1);
  EXPECT_EQ(system.allocateID(), 2);
  EXPECT_EQ(system.allocateID(), 3);
  system.freeID(2);
  EXPECT_EQ(system.freeErrors(), 0);
  // Identifier 2 is already free and 9 was never handed out. Both count as errors and leave the
  // count of successful frees at 1.
  system.freeID(2);
  system.freeID(9);
  EXPECT_EQ(system.freeCount(), 1);
  EXPECT_EQ(system.freeErrors(), 2);
  EXPECT_EQ(system.allocateID(), 4);  // never reused
  // The total includes the freed identifier: four allocations, although three are still in use.
  EXPECT_EQ(system.allocateCount(), 4);
}

TEST(Recording, DrawDataAndDrawsOutlivingTheSystemDoNothing)
{
  const Owner owner{1};
  auto system = std::make_unique<voGR::DrawSystem>();
  std::unique_ptr<voGR::DrawData> data(system->getDrawData(&owner, true));
  voGR::DrawContext context(*system, system->allocateID());
  // The draw holds a recorded item when the system goes, so both a later emit and the closing
  // hand-over must cope with a store that no longer exists.
  auto draw = std::make_unique<voGR::Draw>(context, &owner, false);
  draw->emit();
  system.reset();
  draw->emit();
  draw.reset();
  data->clear();
  data.reset();
}

TEST(TransformStack, TheLastMatrixPreMultipliedActsFirst)
{
  using zeLinear::AffineMatrix;
  using zeLinear::Point;
  voGR::DrawSystem system;
  voGR::DrawContext context(system, system.allocateID());
  voGR::Draw draw(context, nullptr, false);

  // A cap transform: the identity translated by h, then pre-multiplied by S:
  // points go through S, then move by +h.
  AffineMatrix s;
  s.rotateZ(1.0).scale(2, 2, 2);
  const zeLinear::Vector h(0, 0, 5);
  // The z coordinate shows the order: 3 is doubled to 6 and then moved to 11, whereas moving first
  // would give (3 + 5) * 2 = 16.
  AffineMatrix cap;
  cap.translate(h).preMult(s);
  draw.pushTransform();
  draw.setTransform(cap);
  const Point p(1, 2, 3);
  const Point viaCap = p * draw.getTransform();
  const Point expected = (p * s) + h;
  EXPECT_NEAR(distance(viaCap, expected), 0, 1e-12);
  // Popping restores the matrix saved by the push, discarding the one set since.
  draw.popTransform();
  EXPECT_EQ(draw.getTransform(), AffineMatrix());

  // push, preMult(O), push, preMult(A), preMult(T): T first, then A, then O.
  AffineMatrix o, a, t;
  o.translate(10, 0, 0);
  a.rotateX(0.5);
  t.scale(1, 3, 1);
  draw.pushTransform();
  draw.preMult(o);
  draw.pushTransform();
  draw.preMult(a);
  draw.preMult(t);
  draw.emit();
  const Point byStack = p * draw.getTransform();
  // Points multiply from the left, so reading left to right gives the order of action: (1, 2, 3)
  // is stretched to (1, 6, 3), then rotated about x, then moved by 10 along x.
  const Point stepwise = ((p * t) * a) * o;
  EXPECT_NEAR(distance(byStack, stepwise), 0, 1e-12);
  draw.popTransform();
  // Only O remains after one pop, which takes p to (11, 2, 3).
  EXPECT_NEAR(distance(p * draw.getTransform(), p * o), 0, 1e-12);
  draw.popTransform();
  EXPECT_EQ(draw.getTransform(), AffineMatrix());
  draw.popTransform();  // the last matrix stays
  EXPECT_EQ(draw.getTransform(), AffineMatrix());
}

}  // namespace
