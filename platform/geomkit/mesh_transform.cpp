#include "platform/geomkit/mesh_transform.h"

#include "platform/geomkit/bounding_box.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zeGeom {

namespace {

// Rows of the linear part in double precision: row i is the image of axis i.
using Linear3 = double[3][3];

void linearPart(const zeLinear::AffineMatrixFlt& m, Linear3& l)
{
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) l[r][c] = m[3 * r + c];
}

// The matrix that maps row-vector normals: the cofactor matrix of l, which is
// det(l) times the inverse transpose. Multiplied by the sign of the
// determinant it points the way the inverse transpose does.
void normalMatrix(const Linear3& l, Linear3& n)
{
  for (int r = 0; r < 3; ++r) {
    const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
    for (int c = 0; c < 3; ++c) {
      const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      n[r][c] = l[r1][c1] * l[r2][c2] - l[r1][c2] * l[r2][c1];
    }
  }
  const double det = l[0][0] * n[0][0] + l[0][1] * n[0][1] + l[0][2] * n[0][2];
  if (det < 0)
    for (auto& row : n)
      for (double& v : row) v = -v;
}

zeLinear::Vector times(const zeLinear::Vector& v, const Linear3& n)
{
  zeLinear::Vector out;
  for (int c = 0; c < 3; ++c) out[c] = v.x * n[0][c] + v.y * n[1][c] + v.z * n[2][c];
  return out;
}

void transformNormals(CompactMesh& mesh, const zeLinear::AffineMatrixFlt& m)
{
  Linear3 l, n;
  linearPart(m, l);
  normalMatrix(l, n);
  NormalFlt* normals = mesh.getNormals();
  for (int i = 0; i < mesh.numVertices(); ++i) {
    zeLinear::Vector v = times(normals[i].toVector(), n);
    v.normalize();  // a zero image stays zero
    normals[i] = NormalFlt(v);
  }
}

void reverseStrips(MeshSequence& strips)
{
  ze::vector<int> reversed;
  reversed.reserve(strips.indices.size() + strips.lengths.size());
  strips.lengths.resize(static_cast<std::size_t>(strips.numWholeSequences()));
  std::size_t start = 0;
  for (int& length : strips.lengths) {
    const auto first = strips.indices.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = first + length;
    start += static_cast<std::size_t>(length);
    // Reversing the order flips the winding only when the count is odd.
    if (length > 0 && length % 2 == 0) {
      reversed.push_back(*(last - 1));
      ++length;
    }
    reversed.insert(reversed.end(), std::make_reverse_iterator(last), std::make_reverse_iterator(first));
  }
  strips.indices = std::move(reversed);
}

}  // namespace

void meshTransform(CompactMesh& mesh, const zeLinear::AffineMatrixFlt& m)
{
  zeLinear::PointFlt* v = mesh.getVertices();
  for (int i = 0; i < mesh.numVertices(); ++i) v[i] = v[i] * m;
  if (mesh.hasNormals()) transformNormals(mesh, m);
}

void meshReverseWinding(CompactMesh& mesh, bool strips)
{
  MeshTri* t = mesh.getTriangles();
  for (int i = 0; i < mesh.numTriangles(); ++i) std::swap(t[i][1], t[i][2]);
  if (strips)
    reverseStrips(mesh.getTriStrips());
  else
    mesh.getTriStrips().clear();
}

void meshNormalizeVertices(CompactMesh& mesh)
{
  const zeLinear::Range3d box = meshBoundingBox(mesh).asRange3d();
  if (box.isEmpty()) return;
  const zeLinear::Vector size = box.size();
  const double extent = std::max({size.x, size.y, size.z});
  const double scale = extent > 0 ? 1 / extent : 1;
  const zeLinear::Point centre = box.center();
  zeLinear::PointFlt* v = mesh.getVertices();
  for (int i = 0; i < mesh.numVertices(); ++i)
    v[i] = zeLinear::PointFlt(zeLinear::Point::origin + (v[i].toPoint() - centre) * scale);
}

}  // namespace zeGeom
