// Transforms, world-space boxes and the symmetry plane.

#include "docmodel/core/symmetry.h"
#include "docmodel/core/tests/attr_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace dmtest {
namespace {

// A mesh transform that records the matrix each apply hands it.
class RecordingTransform : public voDMD::MeshTransform {
public:
  RecordingTransform(voDMD::Creator& c, voDMD::Object* owner) : voDMD::MeshTransform(c, owner) {}
  // A plain vector outside the undo record: entries stay in call order and an undo does not remove
  // them.
  std::vector<zeLinear::AffineMatrix> seen;

protected:
  // Notes the matrix before the base multiplies it in, so an assign shows up here as the relative
  // matrix, not as the target.
  void onApply(const zeLinear::AffineMatrix& m) override
  {
    seen.push_back(m);
    voDMD::MeshTransform::onApply(m);
  }
};

// A box attribute that answers only for the whole object.
class FixedBox : public voDMD::BoundingBox {
public:
  FixedBox(voDMD::Creator& c, voDMD::Object* owner) : voDMD::BoundingBox(c, owner) {}

protected:
  // Overrides the whole-object query only; a query for a sub-object still gets the base class's
  // answer.
  zeLinear::Range3d onGetObjectSpace() const override { return {{0, 0, 0}, {1, 2, 3}}; }
};

class TransformTest : public AttrTest {
protected:
  TransformTest()
  {
    using F = voDMD::Class::AttrFactory;
    auto& registry = session.classRegistry();
    // Same attribute kinds as a mesh needs for placement and bounds, but with the recording
    // transform in the middle.
    registry.add(std::make_unique<TestClass>(
        "test.recordingMesh",
        std::vector<F>{&voDMD::Mesh::create,
                       [](voDMD::Creator& c, voDMD::Object* o) { return new RecordingTransform(c, o); },
                       &voDMD::MeshBBox::create}));
    registry.add(std::make_unique<TestClass>(
        "test.fixedBox",
        std::vector<F>{[](voDMD::Creator& c, voDMD::Object* o) { return new FixedBox(c, o); }}));
    registry.add(std::make_unique<TestClass>(
        "test.symmetry",
        std::vector<F>{[](voDMD::Creator& c, voDMD::Object* o) { return voDMD::Symmetry::create(c, o); }}));
  }

  // The modification is opened for the base type Transform whatever the real type of t, because
  // the mutators assert on that. Each call of apply or assign is one undo step.
  void apply(voDMD::Transform* t, const zeLinear::AffineMatrix& m)
  {
    modify<voDMD::Transform>(t, [&](voDMD::Transform& a) { a.apply(m); });
  }
  void assign(voDMD::Transform* t, const zeLinear::AffineMatrix& m)
  {
    modify<voDMD::Transform>(t, [&](voDMD::Transform& a) { a.assign(m); });
  }
};

// Rotation, uneven scale and translation together make a product in the wrong order visible. The
// determinant is 2 * 3 * 4 = 24, so this placement can be inverted.
const zeLinear::AffineMatrix placed = zeLinear::AffineMatrix().rotateX(0.3).scale(2, 3, 4).translate(1, 2, 3);
const zeLinear::AffineMatrix wanted = zeLinear::AffineMatrix().rotateZ(1.1).translate(-4, 5, 6);

TEST_F(TransformTest, AssignLeavesTheMatrixAndTheOverrideSeesTheRelativeOne)
{
  auto* t = makeAttr<RecordingTransform>("test.recordingMesh");
  EXPECT_EQ(t->getObjToWorld(), zeLinear::AffineMatrix());
  apply(t, placed);
  assign(t, wanted);
  // Compared with a tolerance because assign reaches the target by multiplying with a computed
  // inverse, which rounds.
  EXPECT_TRUE(zeLinear::equivalent(t->getObjToWorld(), wanted, 1e-12));
  // seen[0] is placed itself, from the apply; seen[1] is inverse(placed) * wanted, from the
  // assign.
  ASSERT_EQ(t->seen.size(), 2u);
  zeLinear::AffineMatrix relative = placed;
  ASSERT_TRUE(relative.invert());
  relative *= wanted;
  EXPECT_TRUE(zeLinear::equivalent(t->seen[1], relative, 1e-12));
  ASSERT_TRUE(session.undo());
  // Exact comparison: undo puts the stored matrix back and calculates nothing.
  EXPECT_EQ(t->getObjToWorld(), placed);
}

TEST_F(TransformTest, ApplyComposesOnTheRight)
{
  auto* t = makeAttr<voDMD::MeshTransform>(voDMD::classNames::mesh);
  const auto r1 = zeLinear::AffineMatrix().rotateZ(0.5);
  const auto r2 = zeLinear::AffineMatrix().rotateX(0.25).translate(1, 0, 0);
  apply(t, placed);
  apply(t, r1);
  apply(t, r2);
  // Later matrices stand further right, so a point meets placed first, then r1, then r2.
  EXPECT_TRUE(zeLinear::equivalent(t->getObjToWorld(), placed * r1 * r2, 1e-12));
}

// A placement that flattens the object has no inverse: assigning still
// stores the given matrix (and undo takes it back).
TEST_F(TransformTest, AssignResetsASingularPlacement)
{
  auto* t = makeAttr<RecordingTransform>("test.recordingMesh");
  // The zero z scale makes the determinant 0, so invert fails and assign takes its direct path.
  const zeLinear::AffineMatrix flat = zeLinear::AffineMatrix().scale(1, 1, 0).translate(0, 0, 7);
  for (const zeLinear::AffineMatrix& target : {zeLinear::AffineMatrix(), wanted}) {
    apply(t, flat);
    const auto singular = t->getObjToWorld();
    assign(t, target);
    // No tolerance here, since the direct path stores the target without arithmetic.
    EXPECT_EQ(t->getObjToWorld(), target);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(t->getObjToWorld(), singular);
    // The first undo took back the assign; this one takes back the flattening, so the next target
    // starts from the identity again.
    ASSERT_TRUE(session.undo());
  }
}

TEST_F(TransformTest, CloneCopiesTheMatrix)
{
  voDMD::Object* object = make(voDMD::classNames::mesh);
  apply(object->findAttribute<voDMD::MeshTransform>(), placed);
  voDMD::Object* clone = cloneObject(object);
  EXPECT_EQ(clone->findAttribute<voDMD::MeshTransform>()->getObjToWorld(), placed);
}

TEST_F(TransformTest, UnderAQuarterTurnTheWorldBoxGrowsAndTheOrientedBoxDoesNot)
{
  voDMD::Object* object = make(voDMD::classNames::mesh);
  modify(object->findAttribute<voDMD::Mesh>(),
         [](voDMD::Mesh& m) { m.addSubMesh(boxMesh({-1, -1, 0}, {1, 1, 1})); });
  apply(object->findAttribute<voDMD::MeshTransform>(), zeLinear::AffineMatrix().rotateZ(std::numbers::pi / 4));
  const auto* box = object->findAttribute<voDMD::MeshBBox>();
  // The corner (1, 1) lies sqrt(2) from the z axis, and a turn by pi/4 brings it to (0, sqrt(2)).
  // The axis-aligned box therefore grows to plus and minus sqrt(2) in x and y, while z stays 0 to
  // 1.
  const double r2 = std::numbers::sqrt2;
  EXPECT_TRUE(sameRange(box->getWorldSpace(), zeLinear::Range3d({-r2, -r2, 0}, {r2, r2, 1})));
  const zeGeom::OrientedBox oriented = box->getOrientedWorldSpace(doc().getToleranceTable());
  // Extents are full edge lengths, 2 by 2 by 1, unchanged by the turn; axis 0 is the x axis turned
  // to (cos 45, sin 45).
  EXPECT_NEAR(oriented.getExtent(0), 2, 1e-9);
  EXPECT_NEAR(oriented.getExtent(1), 2, 1e-9);
  EXPECT_NEAR(oriented.getExtent(2), 1, 1e-9);
  EXPECT_NEAR(oriented.getAxis(0)[0], std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(oriented.getAxis(0)[1], std::sqrt(0.5), 1e-9);
}

TEST_F(TransformTest, WithoutTransformWorldIsObjectSpaceAndSubObjectsAreUnbounded)
{
  const auto* box = makeAttr<FixedBox>("test.fixedBox");
  EXPECT_TRUE(sameRange(box->getWorldSpace(), box->getObjectSpace()));
  // The box was fetched as const, but a SubObject is built from a non-const object pointer.
  const voDMD::SubObject part(const_cast<voDMD::Object*>(box->owner()), voDMD::SubObject::Data::fromInts(1));
  EXPECT_TRUE(box->getObjectSpace(part).isUnbounded());
  EXPECT_TRUE(box->getWorldSpace(part).isUnbounded());
  EXPECT_EQ(box->getOrientedWorldSpace(doc().getToleranceTable()), zeGeom::OrientedBox(box->getObjectSpace()));
}

TEST_F(TransformTest, SymmetryPlaneComesAndGoesWithUndo)
{
  auto* symmetry = makeAttr<voDMD::Symmetry>("test.symmetry");
  const zeLinear::Plane plane({1, 2, 3}, zeLinear::Normal(0, 0, 1));
  // Starts with recognisable values so the test can tell that a failed getPlane leaves its
  // argument alone.
  zeLinear::Plane out({9, 9, 9}, zeLinear::Normal(1, 0, 0));
  const zeLinear::Plane untouched = out;
  EXPECT_FALSE(symmetry->getPlane(out));

  modify(symmetry, [&](voDMD::Symmetry& s) { s.setPlane(plane); });
  session.transaction([&] {
    // Built before clearPlane because it reports the state from before the change: enabled, with
    // the old plane.
    voDMD::SymmetryMod mod(symmetry);
    EXPECT_TRUE(mod.wasEnabled());
    EXPECT_EQ(mod.oldPlane().origin, plane.origin);
    symmetry->clearPlane();
    mod.send();
  });
  EXPECT_FALSE(symmetry->getPlane(out));
  EXPECT_EQ(out.origin, untouched.origin);
  {
    // This transaction changes nothing and is aborted, so it adds no undo step and the undo below
    // takes back the clearing of the plane.
    session.startTransaction();
    voDMD::SymmetryMod mod(symmetry);
    EXPECT_FALSE(mod.wasEnabled());
    mod.send();
    session.abortTransaction();
  }
  ASSERT_TRUE(session.undo());
  ASSERT_TRUE(symmetry->getPlane(out));
  EXPECT_EQ(out.origin, plane.origin);
}

}  // namespace
}  // namespace dmtest
