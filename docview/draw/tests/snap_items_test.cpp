/*
 * Checks the built-in snap items, first on their own and then through a client and the manager.
 * shouldSnap asks whether an item takes hold, shouldTear whether it lets go, and snap gives a
 * result whose position, vector or frame is compared in world units. Cursors are pixels of a fixed
 * camera, so expected values can be worked out by hand. A mesh must be drawn before the manager
 * can find it under the cursor.
 */
#include "docview/draw/modeling_planes.h"
#include "docview/draw/snap_client.h"
#include "docview/draw/snap_items.h"
#include "platform/reskit/resource_loader.h"
#include "docview/draw/snap_manager.h"

#include "docmodel/core/mesh.h"
#include "platform/geomkit/mesh_ray.h"

#include "corekit/call_info.h"

#include "docview/draw/tests/drawing_fixture.h"
#include "docview/draw/tests/snap_fakes.h"

#include <algorithm>

namespace {

using Item = ze::Reference<voDMG::SnapItem>;

// The pick camera: pixel (50 + 10x, 50 + 10y) sees world (x, y).
class SnapItemsTest : public drawfix::DrawingTest {
protected:
  // The one item a mesh's factory offers.
  static Item meshItem(voDMD::Object* object)
  {
    voDMG::MeshSnapFactory factory(object->findAttribute<voDMD::Mesh>());
    voDMG::SnapItemSet items;
    factory.getItems(items);
    EXPECT_EQ(items.size(), 1u);
    return *items.begin();
  }
  static ze::Reference<zeGeom::CompactMesh> triangle(zeLinear::PointFlt a, zeLinear::PointFlt b, zeLinear::PointFlt c)
  {
    ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(3);
    mesh->getVertices()[0] = a;
    mesh->getVertices()[1] = b;
    mesh->getVertices()[2] = c;
    mesh->resizeTriangles(1);
    mesh->getTriangle(0) = {0, 1, 2};
    return mesh;
  }
  bool drawn(const char* debugString) { return !drawSystem().itemsWithDebugString(debugString).empty(); }
  static void expectNear(const zeLinear::Point& a, const zeLinear::Point& b)
  {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
  }
};

TEST_F(SnapItemsTest, CoordinateAxis)
{
  // Along x from world (-5, 0, 0), i.e. pixel (0, 50).
  ze::Reference<voDMG::CoordinateAxisSnapItem> axis =
      new voDMG::CoordinateAxisSnapItem(zeLinear::Point(-5, 0, 0), zeLinear::Vector(1, 0, 0));
  // The axis runs along pixel row 50. The cursor at y 60 is 10 pixels off and snaps; at y 70 it is
  // 20 off, too far to snap yet too near to tear; at y 100 it is 50 off and tears.
  EXPECT_EQ(axis->priority(), voDMG::CoordinateAxisSnapPriority);
  EXPECT_TRUE(axis->shouldSnap({100, 60}));
  EXPECT_FALSE(axis->shouldSnap({100, 70}));
  EXPECT_FALSE(axis->shouldTear({100, 70}));
  EXPECT_TRUE(axis->shouldTear({100, 100}));
  // This cursor is only 5 pixels from the axis, but also only 40 from its origin at pixel 0. The
  // dead zone blocks a new snap there, yet does not tear an axis that is held.
  EXPECT_FALSE(axis->shouldSnap({40, 55}));  // inside the origin's dead zone
  EXPECT_FALSE(axis->shouldTear({40, 55}));

  ze::Reference<voDMG::SnapResult> result = axis->snap({100, 60});
  auto* onAxis = dynamic_cast<voDMG::CoordinateAxisSnapResult*>(result.get());
  ASSERT_NE(onAxis, nullptr);
  // Pixel 100 is world x 5 and the axis starts at -5 with a unit direction, so the parameter is 5
  // - (-5) = 10.
  EXPECT_NEAR(onAxis->param(), 10, 1e-6);
  expectNear(result->getPosition(), zeLinear::Point(5, 0, 0));
  EXPECT_TRUE(result->hasVector());
  EXPECT_FALSE(voDMG::FreePointSnapResult::asFreePointSnapResult(result));

  voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
  // The guide shows for gaps from 15 up to but not including 30 pixels. Each round then draws in
  // the dead zone with the same context, which must remove the guide, so that no round starts with
  // one left over.
  for (const auto& [gap, guide] : {std::pair{15.0, true}, {29.9, true}, {14.9, false}, {30.0, false}}) {
    SCOPED_TRACE(gap);
    axis->draw(context, {100, 50 + gap});
    EXPECT_EQ(drawn("CoordinateAxisSnapItem"), guide);
    axis->draw(context, {40, 50 + gap / 3});  // dead zone: cleared
    EXPECT_FALSE(drawn("CoordinateAxisSnapItem"));
  }
}

TEST_F(SnapItemsTest, MeshItem)
{
  // Cursor (50, 50) is world (0, 0): 6 px from corner 0, 5 px from corner 1.
  voDMD::Object* corners = addMesh({triangle({-0.36f, -0.48f, 0}, {0.3f, -0.4f, 0}, {0, 2, 0})});
  Item item = meshItem(corners);
  EXPECT_EQ(item->priority(), voDMG::MeshSnapPriority);
  ASSERT_TRUE(item->shouldSnap({50, 50}));
  ze::Reference<voDMG::SnapResult> result = item->snap({50, 50});
  auto* vertex = dynamic_cast<voDMG::MeshVertexSnapResult*>(result.get());
  ASSERT_NE(vertex, nullptr);
  // Corner 1 is nearer, but both corners are within reach and corner 0 is expected, so the smaller
  // distance does not decide between them.
  EXPECT_EQ(vertex->vertexID(), 0);
  expectNear(result->getPosition(), zeLinear::Point(-0.36f, -0.48f, 0));

  voDMD::Object* unit = addMesh({triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0})});
  Item face = meshItem(unit);
  // World (0.3, 0.3) is about 4.2 pixels from corner 0. A snap distance of 1 puts the corners out
  // of reach, so the item falls through to the face.
  face->setSnapDistance(1);
  ASSERT_TRUE(face->shouldSnap({53, 53}));
  result = face->snap({53, 53});
  auto* onFace = dynamic_cast<voDMG::MeshFaceSnapResult*>(result.get());
  ASSERT_NE(onFace, nullptr);
  EXPECT_EQ(onFace->faceId(), 0);
  const zeLinear::ParamPlane& frame = result->getFrame();
  expectNear(frame.origin, zeLinear::Point(0.3, 0.3, 0));
  EXPECT_EQ(frame.normal.vector(), zeLinear::Vector(0, 0, 1));
  EXPECT_EQ(frame.u, zeLinear::Vector(1, 0, 0));
  EXPECT_EQ(frame.v, zeLinear::Vector(0, 1, 0));

  // A miss: no hold and no result.
  EXPECT_FALSE(face->shouldSnap({90, 90}));
  EXPECT_FALSE(face->snap({90, 90}));

  // Sub-mesh 1 lies nearer the eye; sub-mesh 0 still wins.
  Item layered = meshItem(addMesh({drawfix::square(0, 0, 2, 0), drawfix::square(0, 0, 2, 1)}));
  // Pixel (52, 53) is world (0.2, 0.3), inside both squares. A distance of 1 again rules out the
  // corners, and the z of 0 checked below shows that the hit lies on sub-mesh 0.
  layered->setSnapDistance(1);
  ASSERT_TRUE(layered->shouldSnap({52, 53}));
  result = layered->snap({52, 53});
  onFace = dynamic_cast<voDMG::MeshFaceSnapResult*>(result.get());
  ASSERT_NE(onFace, nullptr);
  EXPECT_EQ(onFace->subMeshId(), 0);
  EXPECT_NEAR(result->getPosition().z, 0, 1e-6);

  // A large mesh (indexed) gives the face a plain screen ray cast finds.
  ze::Reference<zeGeom::CompactMesh> grid = new zeGeom::CompactMesh(21 * 21);
  // Vertex (i, j) sits at index i * 21 + j; x and z rise with i, y rises with j. The sheet spans
  // -2 to 2 in steps of 0.2 and climbs from z 0 to z 1.
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) grid->getVertices()[i * 21 + j] = {-2 + i * 0.2f, -2 + j * 0.2f, 0.05f * i};
  grid->resizeTriangles(800);
  for (int i = 0, t = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) {
      // Each cell gives two triangles, hence 20 * 20 * 2 = 800. Cursor (43.3, 57.1) is world
      // (-0.67, 0.71), which is cell i = 6, j = 13, in the half of the first triangle, so the face
      // is 2 * (6 * 20 + 13) = 266.
      grid->getTriangle(t++) = {i * 21 + j, i * 21 + j + 21, i * 21 + j + 22};
      grid->getTriangle(t++) = {i * 21 + j, i * 21 + j + 22, i * 21 + j + 1};
    }
  Item large = meshItem(addMesh({grid}));
  large->setSnapDistance(0);  // always the face
  for (const zeLinear::Point2& cursor : {zeLinear::Point2(43.3, 57.1), zeLinear::Point2(61.7, 38.2)}) {
    ASSERT_TRUE(large->shouldSnap(cursor));
    result = large->snap(cursor);
    onFace = dynamic_cast<voDMG::MeshFaceSnapResult*>(result.get());
    ASSERT_NE(onFace, nullptr);
    const zeGeom::MeshScreenHit plain = zeGeom::meshRayIntersectScreen(
        *onFace->mesh()->getSubMesh(0), zeLinear::ProjMatrixFlt(), 0, 0, 1, voDMG::getWorldSpaceRay(cursor));
    EXPECT_EQ(onFace->faceId(), plain.triangle);
    expectNear(result->getPosition(), plain.point);
  }
}

TEST_F(SnapItemsTest, ModelingPlaneAlwaysHolds)
{
  ze::Reference<voDMG::ModelingPlaneSnapItem> plane =
      new voDMG::ModelingPlaneSnapItem(zeLinear::Plane(zeLinear::Point(0, 0, 2), zeLinear::Normal(0, 0, 1)));
  for (const zeLinear::Point2& cursor : {zeLinear::Point2(0, 0), zeLinear::Point2(70, 30)}) {
    // The plane holds at the corner of the view as well as further in, and neither cursor tears
    // it.
    EXPECT_TRUE(plane->shouldSnap(cursor));
    EXPECT_FALSE(plane->shouldTear(cursor));
  }
  ze::Reference<voDMG::SnapResult> result = plane->snap({70, 30});
  ASSERT_TRUE(voDMG::ModelingPlaneSnapResult::asModelingPlaneSnapResult(result));
  expectNear(result->getPosition(), zeLinear::Point(2, -2, 2));
  EXPECT_TRUE(result->hasFrame());
  EXPECT_FALSE(result->hasDraw());

  // The factory offers the current plane of the service, read at each call.
  voDMG::ModelingPlaneSnapItemFactory factory;
  voDMG::SnapItemSet items;
  factory.getItems(items);
  EXPECT_TRUE(items.empty());  // no service yet
  std::unique_ptr<voDMG::ModelingPlanes> planes = voDMG::ModelingPlanes::create();
  // The factory finds the planes through the session's call info, so registering them is what
  // turns the empty answer above into an offer.
  session.callInfo().add<voDMG::ModelingPlanes>(planes.get());
  planes->setPlane(zeLinear::Plane(zeLinear::Point(0, 0, -1), zeLinear::Normal(0, 0, 1)));
  voDMG::SnapClient client{voGR::HitTestConfig()};
  client.addFactory(new voDMG::ModelingPlaneSnapItemFactory());
  result = client.snap({60, 60});
  ASSERT_TRUE(voDMG::ModelingPlaneSnapResult::asModelingPlaneSnapResult(result));
  expectNear(result->getPosition(), zeLinear::Point(1, 1, -1));
}

TEST_F(SnapItemsTest, ObjectCentreHoldsUntilItTears)
{
  voDMD::Object* mesh = addMesh({drawfix::square(0, 0, 2, 0)});
  documentDraw().draw();
  voDMG::SnapClient client{voGR::HitTestConfig()};
  voDMG::SnapManager& manager = services->snapManager();

  Item got = manager.snap(&client, {50, 50});
  auto* centre = dynamic_cast<voDMG::ObjectCenterSnapItem*>(got.get());
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->creator().getObject(), mesh);
  // Five pixels along, the centre item still holds; at ten it has let go and the mesh item of
  // lower priority takes over.
  EXPECT_EQ(manager.snap(&client, {55, 50})->priority(), voDMG::ObjectCenterSnapPriority);
  EXPECT_EQ(manager.snap(&client, {60, 50})->priority(), voDMG::MeshSnapPriority);
  // Exactly one mesh item is offered for the mesh under the cursor.
  const auto& candidates = manager.candidates(&client);
  EXPECT_EQ(std::count_if(candidates.begin(), candidates.end(),
                          [](const Item& i) { return i->priority() == voDMG::MeshSnapPriority; }),
            1);
}

TEST_F(SnapItemsTest, Feedback)
{
  voDMG::SnapManager& manager = services->snapManager();
  voDMG::SnapClient client{voGR::HitTestConfig()};
  // Only high is both in reach and of top priority. The item same shares that priority but sits 50
  // pixels away, so it shows that feedback covers the items of the active priority and not just
  // the one that holds.
  auto low = snapfix::item(1, 50, "low"), high = snapfix::item(3, 50, "high"), same = snapfix::item(3, 0, "same");
  for (auto* i : {&low, &high, &same}) snapfix::offer(client, *i);
  ASSERT_EQ(manager.snap(&client, {50, 50}), high);
  manager.draw();
  EXPECT_TRUE(drawn("high"));
  EXPECT_TRUE(drawn("same"));
  EXPECT_FALSE(drawn("low"));
  for (const voGR::DrawItem* item : drawSystem().itemsWithDebugString("high"))
    EXPECT_EQ(item->id, manager.getGraphicsID());

  // Result draws show their image at the snapped position.
  ze::Reference<voDMG::SnapResult> result =
      voDMG::CoordinateAxisSnapItem(zeLinear::Point(-5, 0, 0), zeLinear::Vector(1, 0, 0)).snap({100, 60});
  // The address of this local serves as the owner key, so itemsOf(&owner) finds just the records
  // drawn here.
  char owner = 'r';
  voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
  {
    voGR::Draw draw(context, &owner, false);
    result->getDraw()->drawPosition(draw);
  }
  const voRES::ImageKey axisImage = session.resourceLoader().createImageKey("DMG/AxisSnapResult", "default", 0);
  ASSERT_TRUE(axisImage.keyData());
  std::vector<const voGR::DrawItem*> images;
  for (const voGR::DrawItem* item : drawSystem().itemsOf(&owner))
    if (item->imageKey.shim() == axisImage.shim()) images.push_back(item);
  ASSERT_EQ(images.size(), 1u);
  expectNear(zeLinear::Point(0, 0, 0) * images[0]->worldMatrix(), zeLinear::Point(5, 0, 0));
  EXPECT_GT(drawSystem().itemsOf(&owner).size(), 1u);  // the dashed line as well
}

}  // namespace
