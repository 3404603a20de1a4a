/*
 * Implements the snap items for meshes, points, planes, axes, curves and surfaces, with the
 * results they yield. An item first answers a distance test for the cursor and then builds a
 * result holding a position and, for some kinds, a vector or frame. Distances are compared in
 * screen pixels, so the tests go through the document camera. The mesh item carries its hit from
 * the distance test to the snap, while the axis, curve and surface items compute afresh from the
 * cursor. Mesh hits may use a small static cache of ray indexes.
 */
#include "docview/draw/snap_items.h"

#include "docview/draw/modeling_planes.h"

#include "docmodel/core/bounding_box.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"

#include "corekit/call_info.h"
#include "platform/basekit/linear/intersect.h"
#include "platform/geomkit/mesh_builders.h"
#include "platform/geomkit/mesh_ray.h"

#include "nurbs/wrappers/object_closest_points.h"
#include "nurbs/wrappers/object_evaluation.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>

namespace voDMG {
namespace {

// Stands for "no measurable gap": it exceeds any int distance, so a failed projection fails each
// "less than distance" test.
constexpr double noGap = std::numeric_limits<double>::max();
constexpr double deadZonePixels = 65;

const zeGeom::Camera* documentCamera()
{
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  return camera ? &camera->get() : nullptr;
}

// When this returns false the distance may not have been set, so callers test the return value
// before they read it.
bool pixelDistance(const zeLinear::Point& a, const zeLinear::Point& b, double& distance)
{
  const zeGeom::Camera* camera = documentCamera();
  return camera && camera->pixelDistance(a, b, distance);
}

// A marker for `name` at `position`, facing the camera.
void drawImageAt(ImageAtPoint& image, voGR::Draw& draw, const zeLinear::Point& position)
{
  image.setWorldPosition(position);
  image.draw(draw);
}

zeLinear::Line lineAlong(const zeLinear::Point& point, const zeLinear::Vector& direction)
{
  return zeLinear::Line(point, zeLinear::Normal(direction));
}

// Ray indexes of the large sub-meshes snapped to last. A document sub-mesh
// is never changed in place (a change swaps in a new mesh), and each entry
// holds its mesh, so an entry never goes stale; the oldest entry goes first.
constexpr int indexThreshold = 256;
// Age counts from insertion, as a lookup does not move an entry: a fifth large mesh drops the
// first one added, even if that was used last.
constexpr std::size_t cachedIndexes = 4;

struct CachedIndex {
  // Lookup compares addresses, so holding the mesh also keeps its address from being reused by
  // another mesh. Members are destroyed in reverse order, so the index goes before the mesh it was
  // built from.
  ze::Reference<const zeGeom::CompactMesh> mesh;
  std::unique_ptr<zeGeom::MeshRayIndex> index;
};

// The returned reference lasts only until a later call drops its entry, so use it at once and do
// not store it.
const zeGeom::MeshRayIndex& rayIndexOf(const zeGeom::CompactMesh& mesh)
{
  static std::deque<CachedIndex> cache;
  for (const CachedIndex& entry : cache)
    if (entry.mesh.get() == &mesh) return *entry.index;
  if (cache.size() == cachedIndexes) cache.pop_front();
  cache.push_back({ze::Reference<const zeGeom::CompactMesh>(&mesh), std::make_unique<zeGeom::MeshRayIndex>(mesh)});
  return *cache.back().index;
}

// The nearest triangle under the cursor: the screen ray cast for small
// meshes, the same answer from a ray index for large ones.
zeGeom::MeshScreenHit castRay(const zeGeom::CompactMesh& mesh, const zeLinear::ProjMatrixFlt& worldToViewport,
                              const zeLinear::Point2& cursor)
{
  const zeLinear::Line ray = getWorldSpaceRay(cursor);
  // A mesh of 256 triangles still takes the direct path, and 257 uses the index. The direct path
  // also gets the cursor cut to whole pixels, while the index works from the ray alone.
  if (mesh.numTriangles() <= indexThreshold)
    return zeGeom::meshRayIntersectScreen(mesh, worldToViewport, static_cast<int>(cursor.x),
                                          static_cast<int>(cursor.y), 1, ray);
  zeGeom::MeshScreenHit hit;
  const zeGeom::MeshRayHit found = rayIndexOf(mesh).intersect(ray.origin, ray.direction.vector());
  if (!found.isValid()) return hit;
  // Fills in the fields that testSubMesh reads, so it need not know which path was taken. The
  // parameter found.t belongs to the origin and direction passed above, which is why ray.eval can
  // turn it into the point.
  hit.valid = true;
  hit.triangle = found.triangle;
  hit.corners = mesh.getTriangle(found.triangle);
  hit.point = ray.eval(found.t);
  return hit;
}

// Snaps to a vertex near the cursor or else to the face under it. withinDistance records the hit
// in the members and onSnap reads them without looking at its own cursor, so the distance test
// must run first for the same cursor. The mesh pointer is not owned and must stay valid while the
// item is used.
class MeshSnapItem : public SnapItem {
public:
  explicit MeshSnapItem(voDMD::Mesh* mesh) : SnapItem(MeshSnapPriority), mesh_(mesh) {}

protected:
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType) override
  {
    // Forgets the previous hit, so a miss leaves nothing for onSnap. A stale vertex_ would also
    // win over a new face, because onSnap checks the vertex first.
    subMesh_ = vertex_ = face_ = -1;
    if (!mesh_) return false;
    // Sub-meshes are tried in index order and the first one hit ends the search.
    for (int i = 0; i < mesh_->numSubMeshes(); ++i)
      if (testSubMesh(*mesh_->getSubMesh(i), cursor, distance)) {
        subMesh_ = i;
        return true;
      }
    return false;
  }

  ze::Reference<SnapResult> onSnap(const zeLinear::Point2&) override
  {
    ze::Reference<SnapResult> result;
    // Without a recorded hit the caller gets an empty reference.
    if (!mesh_ || subMesh_ < 0) return result;
    if (vertex_ >= 0) {
      result = new MeshVertexSnapResult(mesh_, subMesh_, vertex_);
      result->setDraw(new ImageSnapResultDraw(result.get(), "DMG/PointSnapResult"));
    } else if (face_ >= 0) {
      result = new MeshFaceSnapResult(mesh_, subMesh_, face_, point_);
      result->setDraw(new ImageSnapResultDraw(result.get(), "DMG/SurfaceSnapResult"));
    }
    return result;
  }

  // An empty item is invalid, so a mesh snap names no creator.
  SelectionItem getCreator() const override { return {}; }

private:
  bool testSubMesh(const zeGeom::CompactMesh& mesh, const zeLinear::Point2& cursor, int distance)
  {
    const zeGeom::Camera* camera = documentCamera();
    if (!camera) return false;
    zeLinear::ProjMatrixFlt worldToViewport;
    camera->getWorldToViewport(worldToViewport);
    const zeGeom::MeshScreenHit hit = castRay(mesh, worldToViewport, cursor);
    if (!hit.valid) return false;
    // The distance limits only the pull of the corners, measured from the hit point. The first
    // corner close enough wins, not the closest: with a limit of 8 and gaps of 12, 7 and 3, the
    // second is taken.
    for (int corner : hit.corners.v) {
      double gap = 0;
      const zeLinear::Point p = mesh.computePosition(corner);
      if (pixelDistance(p, hit.point, gap) && gap < distance) {
        vertex_ = corner;
        point_ = p;
        return true;
      }
    }
    // With no corner in reach the face itself counts as within distance, whatever the limit,
    // because the ray meets it.
    face_ = hit.triangle;
    point_ = hit.point;
    return true;
  }

  voDMD::Mesh* mesh_;
  int subMesh_ = -1, vertex_ = -1, face_ = -1;
  zeLinear::Point point_;
};

class CoordinateAxisSnapResultDraw : public SnapResultDraw {
public:
  explicit CoordinateAxisSnapResultDraw(SnapResult* result)
      : SnapResultDraw(result), line_(new DashedLine()), image_(new ImageAtPoint("DMG/AxisSnapResult", AlignCenter))
  {
  }

protected:
  void onDrawPosition(voGR::Draw& draw) override
  {
    // The cast holds because CoordinateAxisSnapItem::onSnap, which makes this draw, passes a
    // CoordinateAxisSnapResult. The constructor accepts any result, so a new user must keep to
    // that.
    const auto& axisResult = static_cast<const CoordinateAxisSnapResult&>(result());
    const zeLinear::Point& p = axisResult.getPosition();
    line_->lockPatternOrigin(p);
    line_->setLine(lineAlong(p, axisResult.axis().direction));
    line_->draw(draw);
    drawImageAt(*image_, draw, p);
  }
  // The axis line is already drawn with the position, so vector and frame add nothing.
  void onDrawVector(voGR::Draw&) override {}
  void onDrawFrame(voGR::Draw&) override {}

private:
  ze::Reference<DashedLine> line_;
  ze::Reference<ImageAtPoint> image_;
};

}  // namespace

void ImageSnapResultDraw::onDrawPosition(voGR::Draw& draw) { drawImageAt(*image_, draw, result().getPosition()); }

ze::Reference<FreePointSnapResult> FreePointSnapResult::asFreePointSnapResult(const ze::Reference<SnapResult>& result)
{
  // A result of another kind, or an empty reference, gives an empty reference.
  return ze::Reference<FreePointSnapResult>(dynamic_cast<FreePointSnapResult*>(result.get()));
}

ModelingPlaneSnapResult::ModelingPlaneSnapResult(const zeLinear::Plane& plane, const zeLinear::Point& point)
{
  setPosition(point);
  zeLinear::ParamPlane frame;
  frame.origin = point;
  frame.normal = plane.normal;
  frame.u = plane.normal.orthogonalVector();
  // This order makes u, v and the normal right-handed: normal (0,0,1) with u (1,0,0) gives v
  // (0,1,0).
  frame.v = cross(plane.normal.vector(), frame.u);
  setFrame(frame);
}

ze::Reference<ModelingPlaneSnapResult> ModelingPlaneSnapResult::asModelingPlaneSnapResult(
    const ze::Reference<SnapResult>& result)
{
  return ze::Reference<ModelingPlaneSnapResult>(dynamic_cast<ModelingPlaneSnapResult*>(result.get()));
}

MeshVertexSnapResult::MeshVertexSnapResult(voDMD::Mesh* mesh, int subMesh, int vertex)
    : mesh_(mesh), subMesh_(subMesh), vertex_(vertex)
{
  setPosition(mesh->getSubMesh(subMesh)->computePosition(vertex));
}

MeshFaceSnapResult::MeshFaceSnapResult(voDMD::Mesh* mesh, int subMesh, int face, const zeLinear::Point& point)
    : mesh_(mesh), subMesh_(subMesh), face_(face)
{
  setPosition(point);
  const zeGeom::CompactMesh& sub = *mesh->getSubMesh(subMesh);
  // The face number indexes the sub-mesh's triangle list and must come from a hit on that same
  // sub-mesh; it is not range-checked.
  const zeGeom::MeshTri tri = zeGeom::meshTriangles(sub)[static_cast<std::size_t>(face)];
  const zeLinear::Point c0 = sub.computePosition(tri.v[0]);
  zeLinear::ParamPlane frame;
  frame.origin = point;
  // The frame's axes are the two edges leaving corner 0, so they are in general neither unit
  // length nor perpendicular, and the winding sets the side of the normal. Corners (0,0,0),
  // (2,0,0), (0,3,0) give u (2,0,0), v (0,3,0) and a normal along +z. The origin is the hit point,
  // not the corner.
  frame.u = sub.computePosition(tri.v[1]) - c0;
  frame.v = sub.computePosition(tri.v[2]) - c0;
  frame.normal = zeLinear::Normal(cross(frame.u, frame.v));
  setFrame(frame);
}

CoordinateAxisSnapResult::CoordinateAxisSnapResult(const zeLinear::ParamLine& axis, double param)
    : axis_(axis), param_(param)
{
  // The parameter counts in lengths of the direction vector: origin 0, direction (2,0,0) and
  // parameter 1.5 give (3,0,0).
  setPosition(axis.origin + param * axis.direction);
  setVector(axis);
}

bool PointSnapItem::withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType)
{
  const zeGeom::Camera* camera = documentCamera();
  if (!camera) return false;
  zeLinear::ProjMatrix worldToViewport;
  camera->getWorldToViewport(worldToViewport);
  const zeLinear::Point p = position_ * worldToViewport;
  // Depth is left out, so only the place on screen matters. The limit is exclusive: offsets of 6
  // and 5 pixels make about 7.8 and pass a limit of 8, while exactly 8 fails.
  return std::hypot(p.x - cursor.x, p.y - cursor.y) < distance;
}

ObjectCenterSnapItem::ObjectCenterSnapItem(voDMD::Object* object)
    : PointSnapItem(ObjectCenterSnapPriority), object_(object),
      candidate_(new ImageAtPoint("DMG/CenterSnapCandidate", AlignCenter))
{
  // The centre is read once, here, so the item does not follow an object that moves later. A null
  // object or one without the attribute skips setPosition.
  if (const voDMD::BoundingBox* box = object ? object->findAttribute<voDMD::BoundingBox>() : nullptr)
    setPosition(box->getWorldSpace().center());
}

ze::Reference<SnapResult> ObjectCenterSnapItem::onSnap(const zeLinear::Point2&)
{
  ze::Reference<SnapResult> result = new FreePointSnapResult(position());
  result->setDraw(new ImageSnapResultDraw(result.get(), "DMG/CenterSnapResult"));
  return result;
}

void ObjectCenterSnapItem::onDraw(voGR::DrawContext& context, const zeLinear::Point2&)
{
  voGR::Draw draw(context, this, true);
  drawImageAt(*candidate_, draw, position());
}

bool ModelingPlaneSnapItem::computeIntersection(const zeLinear::Point2& cursor, zeLinear::Point& point) const
{
  // The result tells whether the ray and the plane meet; a false return means that point is no
  // usable intersection.
  bool notParallel = false;
  point = zeLinear::intersect(getWorldSpaceRay(cursor), plane_, notParallel, 0.00001);
  return notParallel;
}

ze::Reference<SnapResult> ModelingPlaneSnapItem::onSnap(const zeLinear::Point2& cursor)
{
  zeLinear::Point point;
  computeIntersection(cursor, point);
  return ze::Reference<SnapResult>(new ModelingPlaneSnapResult(plane_, point));
}

CoordinateAxisSnapItem::CoordinateAxisSnapItem(const zeLinear::ParamLine& axis)
    : SnapItem(CoordinateAxisSnapPriority), axis_(axis), guide_(new DashedLine())
{
  initDistances();
}

CoordinateAxisSnapItem::CoordinateAxisSnapItem(const zeLinear::Point& origin, const zeLinear::Vector& direction)
    : CoordinateAxisSnapItem(zeLinear::ParamLine(origin, direction))
{
}

void CoordinateAxisSnapItem::initDistances()
{
  // Tearing at 45 but taking hold at 15 keeps the snap from flickering at the edge: at 30 pixels a
  // free cursor is not caught, yet a held one stays.
  setTearDistance(45);
  setSnapDistance(15);
}

double CoordinateAxisSnapItem::project(const zeLinear::Line& ray, const zeLinear::ParamLine& axis,
                                       zeLinear::Point& point)
{
  // Finds where the axis comes closest to the cursor ray, then measures the pixel gap from there
  // to the ray. A ray parallel to the axis and a failed pixel measurement both return noGap, and
  // point is then not to be relied on.
  bool notParallel = false;
  point = zeLinear::intersect(ray, lineAlong(axis.origin, axis.direction), notParallel, zeLinear::perpendicular2Tol);
  if (!notParallel) return noGap;
  double gap = 0;
  if (!pixelDistance(zeLinear::project(point, ray), point, gap)) return noGap;
  // To a millionth of a pixel, so a cursor's round trip through the camera
  // lands on the gap it was placed at.
  return std::round(gap * 1e6) / 1e6;
}

double CoordinateAxisSnapItem::project(const zeLinear::Line& ray, const zeLinear::ParamLine& axis)
{
  zeLinear::Point point;
  return project(ray, axis, point);
}

bool CoordinateAxisSnapItem::inOriginDeadZone(const zeLinear::Line& ray, const zeLinear::ParamLine& axis)
{
  double gap = 0;
  // An unmeasurable distance counts as inside the zone, so the axis is not offered in that case.
  if (!pixelDistance(axis.origin, zeLinear::project(axis.origin, ray), gap)) return true;
  return gap < deadZonePixels;
}

bool CoordinateAxisSnapItem::withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type)
{
  const zeLinear::Line ray = getWorldSpaceRay(cursor);
  // The zone blocks only taking hold. A held axis can be followed through its origin: 40 pixels
  // from the origin and right on the axis, a new snap is refused but no tear follows.
  if (type == SnapTest && inOriginDeadZone(ray, axis_)) return false;
  return project(ray, axis_) < distance;
}

ze::Reference<SnapResult> CoordinateAxisSnapItem::onSnap(const zeLinear::Point2& cursor)
{
  zeLinear::Point point;
  project(getWorldSpaceRay(cursor), axis_, point);
  // Dividing by the squared length gives the parameter in the units CoordinateAxisSnapResult
  // expects: direction (2,0,0) and a point 3 along it give 6 / 4 = 1.5. The direction must not be
  // zero.
  const double t = dot(point - axis_.origin, axis_.direction) / dot(axis_.direction, axis_.direction);
  ze::Reference<SnapResult> result = new CoordinateAxisSnapResult(axis_, t);
  result->setDraw(new CoordinateAxisSnapResultDraw(result.get()));
  return result;
}

void CoordinateAxisSnapItem::onDraw(voGR::DrawContext& context, const zeLinear::Point2& cursor)
{
  const zeLinear::Line ray = getWorldSpaceRay(cursor);
  zeLinear::Point point;
  const double gap = project(ray, axis_, point);
  // The guide shows only from 15 up to, but not including, 30 pixels, just outside the initial
  // snap distance. These limits are literals and do not follow setSnapDistance. A failed
  // projection returns noGap and so lands in the hiding branch too.
  if (inOriginDeadZone(ray, axis_) || gap < 15 || gap >= 30) {
    // Removes a guide left from an earlier cursor position; the draw data may be null.
    if (drawData()) drawData()->clear();
    return;
  }
  guide_->lockPatternOrigin(point);
  guide_->setLine(lineAlong(point, axis_.direction));
  voGR::Draw draw(context, this, true);
  draw.setDebugString("CoordinateAxisSnapItem");
  guide_->draw(draw);
}

int CurveSnapItem::computeIntersection(const zeLinear::Point2& cursor, double& t, zeLinear::Point2& screen) const
{
  zeLinear::ProjMatrix worldToViewport;
  if (!curve_ || !getWorldToViewport(worldToViewport)) return -1;
  // The search runs on a copy moved into viewport space, so closeness is judged as seen on screen.
  // The parameter found there is handed back as the parameter of curve_ itself.
  const zeNU::NUSharedHandle<nu_spline> copy = zeNU::copySpline(curve_.get(), worldToViewport);
  double found = 0;
  const int status = zeNU::closestPoint(copy.get(), zeLinear::Point(cursor.x, cursor.y, 0), found);
  if (status < 0) return status;
  if (!std::isfinite(found)) return -1;
  zeLinear::Point p;
  if (const int evaluated = zeNU::evaluate(copy.get(), found, p); evaluated < 0) return evaluated;
  // Outputs are written only once all steps have succeeded, so after a negative return they keep
  // the caller's values.
  t = found;
  screen = zeLinear::Point2(p.x, p.y);
  return status;
}

double CurveSnapItem::getClosestParam(const zeLinear::Point2& cursor) const
{
  // This start value is what the caller gets when the search fails, so 0 may mean either a
  // parameter or no answer.
  double t = 0;
  zeLinear::Point2 screen;
  computeIntersection(cursor, t, screen);
  return t;
}

bool CurveSnapItem::withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType)
{
  double t = 0;
  zeLinear::Point2 screen;
  // The status is tested first because screen is set only on success; positive statuses count as
  // found here.
  return computeIntersection(cursor, t, screen) >= 0 && std::hypot(screen.x - cursor.x, screen.y - cursor.y) < distance;
}

int SurfaceSnapItem::computeIntersection(const zeLinear::Point2& cursor, zeLinear::Point2& uv,
                                         zeLinear::Point2& screen) const
{
  zeLinear::ProjMatrix worldToViewport;
  if (!face_ || !getWorldToViewport(worldToViewport)) return -1;
  const zeNU::NUSharedHandle<nu_face> copy = zeNU::copyFace(face_.get(), worldToViewport);
  zeLinear::Point2 found(0, 0);
  // Of the face form only 0 is found: 1 to 4 (a foot on a singular edge) and
  // 1 (a degenerate trimming edge) come without a pair.
  const int status = zeNU::closestPoint(copy.get(), zeLinear::Point(cursor.x, cursor.y, 0), found);
  // Positive statuses are failures too, unlike for curves, so callers must test for exactly 0
  // rather than for a non-negative value.
  if (status != 0) return status;
  if (!std::isfinite(found.x) || !std::isfinite(found.y)) return -1;
  zeLinear::Point p;
  if (const int evaluated = zeNU::evaluate(copy.get(), found, p); evaluated < 0) return evaluated;
  uv = found;
  screen = zeLinear::Point2(p.x, p.y);
  return 0;
}

zeLinear::Point2 SurfaceSnapItem::getClosestParam(const zeLinear::Point2& cursor) const
{
  // Stays (0, 0) when no closest point is found.
  zeLinear::Point2 uv(0, 0), screen;
  computeIntersection(cursor, uv, screen);
  return uv;
}

bool SurfaceSnapItem::withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType)
{
  zeLinear::Point2 uv, screen;
  return computeIntersection(cursor, uv, screen) == 0 && std::hypot(screen.x - cursor.x, screen.y - cursor.y) < distance;
}

// Each call makes a new item, so the hit recorded by one is not shared with another.
void MeshSnapFactory::getItems(SnapItemSet& items) { items.insert(ze::Reference<SnapItem>(new MeshSnapItem(mesh_))); }

void ModelingPlaneSnapItemFactory::getItems(SnapItemSet& items)
{
  // The plane is read at each call, so new items use the current one; without the service nothing
  // is added.
  if (const ModelingPlanes* planes = voSupport::ci().find<ModelingPlanes>())
    items.insert(ze::Reference<SnapItem>(new ModelingPlaneSnapItem(planes->getPlane())));
}

}  // namespace voDMG
