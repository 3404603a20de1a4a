#pragma once
// The built-in snap items, their results, result draws and factories. All
// geometry goes through the document camera (the voDMD::Camera service).
//
// | item                  | priority | snap/tear | takes hold when                          |
// | mesh (MeshSnapFactory)| 2        | 8 / 8     | the cursor ray hits a sub-mesh           |
// | ModelingPlaneSnapItem | 0        | 8 / 8     | always                                   |
// | CoordinateAxisSnapItem| 1        | 15 / 45   | the axis is within the distance on screen,|
// |                       |          |           | outside 65 px of its origin (snap only)  |
// | ObjectCenterSnapItem  | 6        | 8 / 8     | the object's box centre is within reach  |
// | PointSnapItem         | given    | 8 / 8     | its point is within reach                |
// | CurveSnapItem         | given    | 8 / 8     | its curve passes within reach on screen  |
// | SurfaceSnapItem       | given    | 8 / 8     | its face comes within reach on screen    |
//
// Point, curve and surface items are bases: their subclasses (tools outside
// the library) supply onSnap and getCreator. The curve and surface items copy
// their geometry into viewport coordinates at every test and search the copy
// for the point nearest the cursor lifted to depth 0 (one projective copy,
// one closest-point search, one evaluation of the copy), so they measure
// pixels. An empty handle, or a search that finds nothing (also a parameter
// that is not a number, from a camera that cannot map the geometry), is
// never within any distance.
// The mesh item tries sub-meshes in index order; the first hit wins. Of the
// hit triangle's corners, the first (0, 1, 2) closer than the distance on
// screen gives a MeshVertexSnapResult, else the hit point a
// MeshFaceSnapResult (frame: normal of (c1 - c0) x (c2 - c0), u = c1 - c0,
// v = c2 - c0). Sub-meshes of more than 256 triangles are searched through a
// ray index, kept for the last four such meshes (built in O(n log n) on
// first use, then O(log n) a test); smaller ones triangle by triangle. The coordinate axis draws a dashed guide while the cursor is
// 15 to 30 px from it (outside the dead zone) and clears it otherwise.
// Results with a draw show their image (an ImageAtPoint, centred) at the
// position; the object-centre item shows its candidate image while it is a
// candidate.

#include "docview/draw/affordances.h"
#include "docview/draw/image_affordances.h"
#include "docview/draw/snap_item.h"
#include "platform/basekit/cstring.h"

#include "nurbs/wrappers/shared_objects.h"

namespace voDMD {
class Mesh;
class Object;
}  // namespace voDMD

namespace voDMG {

// Result draw that shows the image `name` at the result's position.
class ImageSnapResultDraw : public SnapResultDraw {
public:
  ImageSnapResultDraw(SnapResult* result, const zeString::CString& name)
      : SnapResultDraw(result), image_(new ImageAtPoint(name, AlignCenter))
  {
  }
  const ze::Reference<ImageAtPoint>& image() const noexcept { return image_; }

protected:
  void onDrawPosition(voGR::Draw& draw) override;
  void onDrawVector(voGR::Draw&) override {}
  void onDrawFrame(voGR::Draw&) override {}

private:
  ze::Reference<ImageAtPoint> image_;
};

class FreePointSnapResult : public SnapResult {
public:
  explicit FreePointSnapResult(const zeLinear::Point& point) { setPosition(point); }
  static ze::Reference<FreePointSnapResult> asFreePointSnapResult(const ze::Reference<SnapResult>& result);
};

class ModelingPlaneSnapResult : public SnapResult {
public:
  ModelingPlaneSnapResult(const zeLinear::Plane& plane, const zeLinear::Point& point);
  static ze::Reference<ModelingPlaneSnapResult> asModelingPlaneSnapResult(const ze::Reference<SnapResult>& result);
};

class MeshVertexSnapResult : public SnapResult {
public:
  MeshVertexSnapResult(voDMD::Mesh* mesh, int subMesh, int vertex);
  voDMD::Mesh* mesh() const noexcept { return mesh_; }
  int subMeshID() const noexcept { return subMesh_; }
  int vertexID() const noexcept { return vertex_; }

private:
  voDMD::Mesh* mesh_;
  int subMesh_, vertex_;
};

class MeshFaceSnapResult : public SnapResult {
public:
  MeshFaceSnapResult(voDMD::Mesh* mesh, int subMesh, int face, const zeLinear::Point& point);
  voDMD::Mesh* mesh() const noexcept { return mesh_; }
  int subMeshId() const noexcept { return subMesh_; }
  int faceId() const noexcept { return face_; }

private:
  voDMD::Mesh* mesh_;
  int subMesh_, face_;
};

class CoordinateAxisSnapResult : public SnapResult {
public:
  CoordinateAxisSnapResult(const zeLinear::ParamLine& axis, double param);
  const zeLinear::ParamLine& axis() const noexcept { return axis_; }
  double param() const noexcept { return param_; }

private:
  zeLinear::ParamLine axis_;
  double param_;
};

class PointSnapItem : public SnapItem {
public:
  const zeLinear::Point& position() const noexcept { return position_; }
  void setPosition(const zeLinear::Point& position) { position_ = position; }

protected:
  explicit PointSnapItem(SnapPriority priority) : SnapItem(priority) {}
  PointSnapItem(SnapPriority priority, const zeLinear::Point& position) : SnapItem(priority), position_(position) {}
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) override;

private:
  zeLinear::Point position_;
};

class CurveSnapItem : public SnapItem {
public:
  void setCurve(const zeNU::NUSharedHandle<nu_spline>& curve) { curve_ = curve; }
  const zeNU::NUSharedHandle<nu_spline>& curve() const noexcept { return curve_; }
  // The curve parameter nearest the cursor on screen; 0 when none was found.
  double getClosestParam(const zeLinear::Point2& cursor) const;
  // The search's status: 0 with t and the screen point (viewport pixels) of
  // the curve there written; negative when nothing was found (an empty
  // handle, no camera, a failed search or evaluation), t and the point
  // untouched.
  int computeIntersection(const zeLinear::Point2& cursor, double& t, zeLinear::Point2& screen) const;

protected:
  explicit CurveSnapItem(SnapPriority priority) : SnapItem(priority) {}
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) override;

private:
  zeNU::NUSharedHandle<nu_spline> curve_;
};

class SurfaceSnapItem : public SnapItem {
public:
  void setSurface(const zeNU::NUSharedHandle<nu_face>& face) { face_ = face; }
  const zeNU::NUSharedHandle<nu_face>& surface() const noexcept { return face_; }
  // The face's (u, v) nearest the cursor on screen: the foot on its surface
  // when that lies on the face, else the nearest point of its trimming
  // edges; (0, 0) when none was found.
  zeLinear::Point2 getClosestParam(const zeLinear::Point2& cursor) const;
  // 0 when found, (u, v) and the screen point written; anything else is
  // none (also a foot on a singular edge, which the face search reports
  // without a pair), uv and the point untouched.
  int computeIntersection(const zeLinear::Point2& cursor, zeLinear::Point2& uv, zeLinear::Point2& screen) const;

protected:
  explicit SurfaceSnapItem(SnapPriority priority) : SnapItem(priority) {}
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) override;

private:
  zeNU::NUSharedHandle<nu_face> face_;
};

class ObjectCenterSnapItem : public PointSnapItem {
public:
  explicit ObjectCenterSnapItem(voDMD::Object* object);
  voDMD::Object* object() const noexcept { return object_; }

protected:
  ze::Reference<SnapResult> onSnap(const zeLinear::Point2& cursor) override;
  void onDraw(voGR::DrawContext& context, const zeLinear::Point2& cursor) override;
  SelectionItem getCreator() const override { return SelectionItem(object_); }

private:
  voDMD::Object* object_;
  ze::Reference<ImageAtPoint> candidate_;
};

class ModelingPlaneSnapItem : public SnapItem {
public:
  explicit ModelingPlaneSnapItem(const zeLinear::Plane& plane) : SnapItem(ModelingPlaneSnapPriority), plane_(plane) {}
  // Where the camera ray through the cursor meets the plane; false when the
  // ray runs along the plane (the point is then the ray origin's foot).
  bool computeIntersection(const zeLinear::Point2& cursor, zeLinear::Point& point) const;

protected:
  bool withinDistance(const zeLinear::Point2&, int, DistanceType) override { return true; }
  ze::Reference<SnapResult> onSnap(const zeLinear::Point2& cursor) override;
  SelectionItem getCreator() const override { return {}; }

private:
  zeLinear::Plane plane_;
};

class CoordinateAxisSnapItem : public SnapItem {
public:
  explicit CoordinateAxisSnapItem(const zeLinear::ParamLine& axis);
  CoordinateAxisSnapItem(const zeLinear::Point& origin, const zeLinear::Vector& direction);

  // The pixel gap between the ray and the axis at their closest approach,
  // to a millionth of a pixel (the largest finite double when parallel or
  // not projectable); `point` is the axis point there.
  static double project(const zeLinear::Line& ray, const zeLinear::ParamLine& axis, zeLinear::Point& point);
  static double project(const zeLinear::Line& ray, const zeLinear::ParamLine& axis);
  // Whether the ray passes within 65 pixels of the axis origin.
  static bool inOriginDeadZone(const zeLinear::Line& ray, const zeLinear::ParamLine& axis);

protected:
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) override;
  ze::Reference<SnapResult> onSnap(const zeLinear::Point2& cursor) override;
  void onDraw(voGR::DrawContext& context, const zeLinear::Point2& cursor) override;
  SelectionItem getCreator() const override { return {}; }

private:
  void initDistances();

  zeLinear::ParamLine axis_;
  ze::Reference<DashedLine> guide_;
};

// Offers one mesh item (priority 2) for its mesh.
class MeshSnapFactory : public SnapItemFactory {
public:
  explicit MeshSnapFactory(voDMD::Mesh* mesh) : mesh_(mesh) {}
  void getItems(SnapItemSet& items) override;

private:
  voDMD::Mesh* mesh_;
};

// Offers one item on the current plane of the ModelingPlanes service.
class ModelingPlaneSnapItemFactory : public SnapItemFactory {
public:
  ModelingPlaneSnapItemFactory() = default;
  void getItems(SnapItemSet& items) override;
};

}  // namespace voDMG
