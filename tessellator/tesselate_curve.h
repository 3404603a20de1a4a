#pragma once
// zeTess::TesselateCurve: the curve facade. It keeps a deep copy of a NURBS
// curve and of the settings; each successful compute() samples the curve
// once and appends the polyline to its mesh as one more line strip, every
// new vertex carrying UV (parameter, 0):
//   * adaptive settings, or sample type 5: tesselate_spline_adaptive;
//   * otherwise by sample type: 2 G1 breaks with the number of samples,
//     3 per span with the number of samples, 4 per span with 2 (the knot
//     values), anything else the whole domain with the number of samples.
// compute() answers false, leaving the mesh alone, when the tessellation
// type is not tessellationMesh (1).
//
// getMesh shares the mesh (a caller may keep it after the facade is gone).
// getCurveData builds the record form from the mesh on its first call and
// caches it; a later compute does not refresh it. releaseCurveData hands the
// cached record to the caller, who then deletes it, and forgets it: a later
// getCurveData builds a new one from the mesh. A copy shares the mesh,
// copies curve and settings, and builds its own record when asked.
// One thread uses a facade at a time.

#include "tessellator/tesselator.h"
#include "tessellator/tessellation_records.h"

#include "nurbs/wrappers/compact_spline.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeTess {

class TesselateCurve : public Tesselator {
public:
  TesselateCurve(const zeNU::nuCompactSpline& curve, const TessellationProperties& settings);
  TesselateCurve(const TesselateCurve& other);
  TesselateCurve& operator=(const TesselateCurve&) = delete;
  ~TesselateCurve() override;

  bool compute() override;

  const ze::Reference<zeGeom::CompactMesh>& getMesh() const { return mesh_; }
  const CurveData& getCurveData();
  // The cached record (made now when there is none), now the caller's.
  CurveData* releaseCurveData();
  const zeNU::nuCompactSpline& getCurve() const { return curve_; }

private:
  zeNU::nuCompactSpline curve_;
  CurveData* curveData_ = nullptr;  // owned
  ze::Reference<zeGeom::CompactMesh> mesh_;
};

}  // namespace zeTess
