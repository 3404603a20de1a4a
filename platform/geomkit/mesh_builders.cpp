/*
 * Each builder fills a newly allocated mesh with a few vertices and hands it back in a Reference.
 * The rectangle built from a corner and two sides does the real work: the axis-aligned and plane
 * forms only derive its arguments. The two-point segment likewise goes through the line form.
 * Rectangles store triangles and segments store one line strip.
 */
#include "platform/geomkit/mesh_builders.h"

namespace zeGeom {

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Point& corner, const zeLinear::Normal& normal,
                                              const zeLinear::Vector& u, const zeLinear::Vector& w)
{
  ze::Reference<CompactMesh> mesh = new CompactMesh(4);
  const zeLinear::Point corners[4] = {corner, corner + u, corner + u + w, corner + w};
  const zeLinear::Point2Flt uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  NormalFlt* normals = mesh->allocNormals();
  zeLinear::Point2Flt* texture = mesh->allocUVs();
  for (int i = 0; i < 4; ++i) {
    mesh->getVertices()[i] = zeLinear::PointFlt(corners[i]);
    // The given normal is stored without comparing it to u x w, so the winding follows the sides
    // alone.
    normals[i] = NormalFlt(normal.vector());
    texture[i] = uvs[i];
  }
  mesh->resizeTriangles(2);
  mesh->getTriangle(0) = {0, 1, 2};
  mesh->getTriangle(1) = {0, 2, 3};
  return mesh;
}

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Range1d& x, const zeLinear::Range1d& y, float level,
                                              int axis, bool textured)
{
  // Any other axis falls back to 2, which keeps the subscripts below in range.
  axis = axis < 0 || axis > 2 ? 2 : axis;
  // Cyclic order makes u x w point along +axis for ascending ranges: axis 1 gives a = 2 and b = 0,
  // and z x x is +y.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the axes the ranges span
  zeLinear::Point corner;
  zeLinear::Vector u, w, n;
  corner[axis] = level;
  corner[a] = x.getMin();
  corner[b] = y.getMin();
  u[a] = x.getMax() - x.getMin();
  w[b] = y.getMax() - y.getMin();
  n[axis] = 1;
  ze::Reference<CompactMesh> mesh = constructRectangle(corner, zeLinear::Normal(n), u, w);
  if (!textured) mesh->deleteUVs();
  return mesh;
}

ze::Reference<CompactMesh> constructRectangle(const zeLinear::ParamPlane& plane)
{
  return constructRectangle(plane.origin, plane.normal, plane.u, plane.v);
}

ze::Reference<CompactMesh> constructLineSegment(const zeLinear::ParamLine& line, double t0, double t1)
{
  ze::Reference<CompactMesh> mesh = new CompactMesh(2);
  mesh->getVertices()[0] = zeLinear::PointFlt(line.eval(t0));
  mesh->getVertices()[1] = zeLinear::PointFlt(line.eval(t1));
  mesh->getLineStrips().lengths = {2};
  mesh->getLineStrips().indices = {0, 1};
  return mesh;
}

ze::Reference<CompactMesh> constructLineSegment(const zeLinear::Point& p, const zeLinear::Point& q)
{
  return constructLineSegment(zeLinear::ParamLine(p, q - p), 0, 1);
}

}  // namespace zeGeom
