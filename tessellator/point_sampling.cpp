/*
 * Fills the vertices of a mesh or grid with positions, and on request normals, taken from a face,
 * a surface or another mesh. The face and surface paths read each vertex's uv from a named
 * attribute and evaluate the surface there through one borrowed evaluator. The mesh path has no
 * surface to evaluate: it flattens the source triangles into the unit square of their uv range and
 * interpolates their corners at the grid's cell centres. An optional mask reports which vertices
 * were inside or covered.
 */
#include "tessellator/point_sampling.h"

#include "tessellator/surface_sample.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/geomkit/mesh_scan_converter.h"

#include <algorithm>
#include <cmath>

namespace zeTess {
namespace {

// The grid point offset of the scan: the centres of the grid's cells.
constexpr double scanOffset = 0.5;

// One pooled evaluator of a compact surface for the call.
class PooledEvaluator {
public:
  // The evaluator is obtained for this surface's address, so the surface has to be declared before
  // this object; it is then destroyed after the evaluator has been returned.
  explicit PooledEvaluator(const zeNU::nuCompactSurface& surface) : eval_(zeNU::getSurfaceEvalCtx(&surface)) {}
  ~PooledEvaluator() { zeNU::returnSurfaceEvalCtx(eval_); }
  // A copy would hand the same evaluator back twice.
  PooledEvaluator(const PooledEvaluator&) = delete;
  PooledEvaluator& operator=(const PooledEvaluator&) = delete;
  zeNU::nuCompactSurfaceEval* get() const { return eval_; }

private:
  zeNU::nuCompactSurfaceEval* eval_;
};

// Evaluates the surface at uv into vertex i (and its normal).
void evaluateVertex(const zeNU::nuCompactSurface& surface, zeNU::nuCompactSurfaceEval* eval, bool flipNormals,
                    const zeLinear::Point2Flt& uv, zeGeom::PointMesh& mesh, zeGeom::NormalFlt* normals, int i)
{
  SurfaceSample s;
  s.setUV(zeLinear::Point2(uv.x, uv.y));
  // The uv must be set first, as this call evaluates the sample there. Results are narrowed to
  // float when stored.
  s.set(surface, eval, flipNormals, false, false, false);
  mesh.getVertices()[i] = zeLinear::PointFlt(s.getPosition());
  if (normals) normals[i] = zeGeom::NormalFlt(s.getNormal().vector());
}

bool activeOn(const nu_face* face, double u, double v)
{
  int on = 0;
  const int active = nu_q_f_uv_act(const_cast<nu_face*>(face), u, v, &on);
  // A point on the border counts as active, whatever the main answer is.
  return active > 0 || on != 0;
}

// Inside the face; a face outside a shell stands for its whole ring.
bool insideFace(const nu_face* face, double u, double v)
{
  if (face->owner) return activeOn(face, u, v);
  const nu_face* f = face;
  // Being inside one face of the ring is enough. The walk ends on returning to the start or at a
  // null link, so an unclosed chain is also handled.
  do {
    if (activeOn(f, u, v)) return true;
    f = f->next;
  } while (f && f != face);
  return false;
}

// The corners are held in the unit square of the source's uv range, and area2 is twice the area
// there; index leads back to the source triangle.
struct KeptTriangle {
  zeLinear::Point2 uv[3];
  int index;
  double area2;
};

}  // namespace

// Returns the number of vertices evaluated. Without a mask no inside test is made, so every vertex
// is evaluated and the count is the vertex count. A missing face, surface or uv attribute gives 0
// and leaves the mesh untouched.
int sampleFace(const nu_face* face, zeGeom::PointMesh& mesh, const zeString::CString& uvName, bool normals,
               bool flipNormals, zeGeom::BitVector* mask)
{
  if (!face || !face->srf) return 0;
  const zeLinear::Point2Flt* uvs = mesh.getUVAttribute(uvName);
  if (!uvs) return 0;
  const int n = mesh.numVertices();
  if (mask) mask->resize(std::size_t(n));
  const zeNU::nuCompactSurface surface(face->srf);
  PooledEvaluator eval(surface);
  zeGeom::NormalFlt* meshNormals = normals ? mesh.allocNormals() : nullptr;
  int count = 0;
  for (int i = n - 1; i >= 0; --i) {
    if (mask && !insideFace(face, uvs[i].x, uvs[i].y)) {
      // Vertices outside the face get a fixed position and normal, so their entries do not hold
      // leftovers; the mask tells them from real samples.
      mesh.getVertices()[i] = zeLinear::PointFlt(0, 0, 0);
      if (meshNormals) meshNormals[i] = zeGeom::NormalFlt(0, 0, -1);
      continue;
    }
    evaluateVertex(surface, eval.get(), flipNormals, uvs[i], mesh, meshNormals, i);
    if (mask) mask->setBit(std::size_t(i));
    ++count;
  }
  return count;
}

void sampleSurface(const zeNU::nuCompactSurface& surface, zeGeom::PointMesh& mesh, const zeString::CString& uvName,
                   bool normals, bool flipNormals, zeGeom::BitVector* mask)
{
  const zeLinear::Point2Flt* uvs = mesh.getUVAttribute(uvName);
  if (!uvs || surface.isEmpty()) return;
  double u0, u1, v0, v1;
  surface.getUDomain(u0, u1);
  surface.getVDomain(v0, v1);
  const zeLinear::Range2d rectangle(zeLinear::Point2(u0, v0), zeLinear::Point2(u1, v1));
  const int n = mesh.numVertices();
  if (mask) mask->resize(std::size_t(n));
  const zeNU::nuCompactSurface copy(surface);
  PooledEvaluator eval(copy);
  zeGeom::NormalFlt* meshNormals = normals ? mesh.allocNormals() : nullptr;
  for (int i = n - 1; i >= 0; --i) {
    // Here the mask only records whether the uv lies in the surface's domain. Unlike in
    // sampleFace, vertices outside are still evaluated.
    if (mask && rectangle.contains(zeLinear::Point2(uvs[i].x, uvs[i].y))) mask->setBit(std::size_t(i));
    evaluateVertex(copy, eval.get(), flipNormals, uvs[i], mesh, meshNormals, i);
  }
}

void sampleSurface(const nu_surface* surface, zeGeom::PointMesh& mesh, const zeString::CString& uvName, bool normals,
                   bool flipNormals, zeGeom::BitVector* mask)
{
  if (!surface) return;
  sampleSurface(zeNU::nuCompactSurface(surface), mesh, uvName, normals, flipNormals, mask);
}

int sampleMesh(const zeGeom::CompactMesh* source, zeGeom::GridMesh& grid, const zeString::CString&, bool normals,
               bool flipNormals, zeGeom::BitVector* mask)
{
  if (!source || !source->getUVs()) return 0;
  // Checked before anything is written, because the scan reads the source normals without a
  // further test.
  if (normals && !source->getNormals()) return 0;
  zeLinear::PointFlt* vertices = grid.getVertices();
  zeGeom::NormalFlt* gridNormals = normals ? grid.allocNormals() : nullptr;
  zeGeom::BitVector covered(std::size_t(grid.numVertices()));

  const zeLinear::Range2d range = source->getUVRange();
  const float u0 = float(range.getMin().x), v0 = float(range.getMin().y);
  const float du = float(range.getMax().x - range.getMin().x), dv = float(range.getMax().y - range.getMin().y);
  const zeLinear::Point2Flt* uvs = source->getUVs();
  // Stretches the uv range to 0..1 in each direction, the square the grid covers: with u from 2 to
  // 4, a vertex at u = 3 maps to 0.5.
  auto mapped = [&](int i) {
    return zeLinear::Point2((uvs[i].x - u0) / du, (uvs[i].y - v0) / dv);
  };

  ze::list<KeptTriangle> kept;
  for (int t = 0; t < source->numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = source->getTriangle(t);
    KeptTriangle k{{mapped(tri[0]), mapped(tri[1]), mapped(tri[2])}, t, 0};
    const zeLinear::Point2* s = k.uv;
    // Twice the triangle's area; half of the unit square gives 1. Triangles at or below the
    // tolerance are dropped, as they have next to no interior to interpolate over.
    k.area2 = std::fabs((s[2].y - s[0].y) * s[1].x + (s[1].y - s[2].y) * s[0].x + (s[0].y - s[1].y) * s[2].x);
    if (k.area2 > zeLinear::epsilonTolFlt) kept.push_back(k);
  }
  // The order decides overlaps: the first triangle to reach a grid vertex keeps it, so larger ones
  // must come first.
  kept.sort([](const KeptTriangle& a, const KeptTriangle& b) { return a.area2 > b.area2; });

  int count = 0;
  const zeGeom::MeshScanConverter scan(grid.numColumns(), grid.numRows(), scanOffset);
  const zeGeom::NormalFlt* sourceNormals = source->getNormals();
  for (const KeptTriangle& k : kept) {
    const zeGeom::MeshTri& tri = source->getTriangle(k.index);
    scan.scanTriangle(k.uv[0], k.uv[1], k.uv[2], [&](int column, int row, double a, double b) {
      const int g = grid.vertexIndex(column, row);
      if (covered.testBit(std::size_t(g))) return;  // a larger triangle was here first
      // a and b weigh the second and third corners, and the first gets the rest: a = 0.25, b =
      // 0.25 leaves 0.5. The weights sum to 1, so a corner's own position is reproduced exactly
      // there.
      const double w[3] = {1 - a - b, a, b};
      zeLinear::Point p(0, 0, 0);
      zeLinear::Vector nrm(0, 0, 0);
      for (int c = 0; c < 3; ++c) {
        const zeLinear::Point q = source->computePosition(tri[c]);
        p = zeLinear::Point(p.x + w[c] * q.x, p.y + w[c] * q.y, p.z + w[c] * q.z);
        if (gridNormals) {
          const zeLinear::Vector m = sourceNormals[tri[c]].toVector();
          nrm = zeLinear::Vector(nrm.x + w[c] * m.x, nrm.y + w[c] * m.y, nrm.z + w[c] * m.z);
        }
      }
      vertices[g] = zeLinear::PointFlt(p);
      if (gridNormals) gridNormals[g] = zeGeom::NormalFlt(flipNormals ? zeLinear::Vector(-nrm.x, -nrm.y, -nrm.z) : nrm);
      covered.setBit(std::size_t(g));
      ++count;
    });
  }
  // The swap hands over the coverage bits and replaces whatever the mask held. The count equals
  // the number of set bits, and uncovered grid vertices keep their earlier positions.
  if (mask) mask->swap(covered);
  return count;
}

}  // namespace zeTess
