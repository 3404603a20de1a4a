// Sample grids as meshes and as quad trees.
#include "tessellator/fixed_surface_sampling.h"

#include "tessellator/quad_tree_triangulation.h"

#include "platform/geomkit/compact_mesh.h"

#include <cstddef>

namespace zeTess {

namespace {

bool onPole(const SurfaceSample& s) { return s.isUPole() || s.isVPole(); }

// Halves a grid quad's index ranges until single cells remain.
class GridTreeBuilder {
public:
  // The builder only keeps references, so the sample vector and the allocator must outlive it, and
  // the quads point into that vector: resizing it would leave them dangling.
  GridTreeBuilder(ze::vector<SurfaceSample>& samples, int nu, SurfaceQuadAllocator& allocator)
      : samples_(samples), nu_(nu), allocator_(allocator)
  {
  }

  SurfaceQuad* newQuad(SurfaceQuad* parent, int i0, int i1, int j0, int j1)
  {
    SurfaceQuad* q = allocator_.newQuad(parent);
    // Corners are given in the order low u and low v, high u, high v, then both high. Neighbouring
    // quads receive pointers to the same samples, so a shared corner is one sample and not a copy.
    q->setSamples(at(i0, j0), at(i1, j0), at(i0, j1), at(i1, j1));
    return q;
  }

  // The last child is taken on in the loop rather than by a final recursive call.
  void splitGridQuad(SurfaceQuad* q, int i0, int i1, int j0, int j1)
  {
    for (;;) {
      // The midpoint rounds down, so a range one cell wide gives its own lower end and counts as
      // not divisible. With i from 0 to 3 and j from 0 to 1, im is 1 and jm is 0: the quad splits
      // in u into 0..1 and 1..3, and the second half splits again at 2.
      const int im = i0 + (i1 - i0) / 2;
      const int jm = j0 + (j1 - j0) / 2;
      if (im == i0 && jm == j0) return;  // a single cell
      if (im == i0) {
        SurfaceQuad* const c0 = newQuad(q, i0, i1, j0, jm);
        SurfaceQuad* const c2 = newQuad(q, i0, i1, jm, j1);
        q->setSplitV();
        // Slot numbers keep their meaning in a one-way split: a v split fills 0 and 2, a u split 0
        // and 1, and the others stay null.
        q->setSubQuads(c0, nullptr, c2, nullptr);
        splitGridQuad(c0, i0, i1, j0, jm);
        q = c2, j0 = jm;
      } else if (jm == j0) {
        SurfaceQuad* const c0 = newQuad(q, i0, im, j0, j1);
        SurfaceQuad* const c1 = newQuad(q, im, i1, j0, j1);
        q->setSplitU();
        q->setSubQuads(c0, c1, nullptr, nullptr);
        splitGridQuad(c0, i0, im, j0, j1);
        q = c1, i0 = im;
      } else {
        SurfaceQuad* const c0 = newQuad(q, i0, im, j0, jm);
        SurfaceQuad* const c1 = newQuad(q, im, i1, j0, jm);
        SurfaceQuad* const c2 = newQuad(q, i0, im, jm, j1);
        SurfaceQuad* const c3 = newQuad(q, im, i1, jm, j1);
        q->setSplitU();
        q->setSplitV();
        q->setSubQuads(c0, c1, c2, c3);
        splitGridQuad(c0, i0, im, j0, jm);
        splitGridQuad(c1, im, i1, j0, jm);
        splitGridQuad(c2, i0, im, jm, j1);
        q = c3, i0 = im, j0 = jm;
      }
    }
  }

private:
  SurfaceSample* at(int i, int j)
  {
    // Rows of constant j follow one another with i running fastest. The product is formed in
    // size_t so that a large grid does not overflow int.
    return &samples_[static_cast<std::size_t>(j) * static_cast<std::size_t>(nu_) + static_cast<std::size_t>(i)];
  }

  ze::vector<SurfaceSample>& samples_;
  int nu_;
  SurfaceQuadAllocator& allocator_;
};

}  // namespace

bool triangulateSampleGrid(bool dropPoleTriangles, const ze::vector<SurfaceSample>& samples,
                           const ze::vector<double>& uParams, const ze::vector<double>& vParams, bool strips,
                           zeGeom::CompactMesh* mesh)
{
  const std::size_t nu = uParams.size(), nv = vParams.size();
  if (!mesh || mesh->numVertices() > 0 || nu * nv != samples.size()) return false;

  compactMeshWorkSpace grid;
  grid.positions.reserve(samples.size());
  grid.uvs.reserve(samples.size());
  grid.normals.reserve(samples.size());
  // Two triangles of three indices per cell. The sizes are unsigned, so without the test an empty
  // direction would wrap around to a huge reservation.
  grid.triangles.reserve(nu > 0 && nv > 0 ? 6 * (nu - 1) * (nv - 1) : 0);
  for (const SurfaceSample& s : samples) grid.addVertex(s);
  for (std::size_t j = 0; j + 1 < nv; ++j) {
    for (std::size_t i = 0; i + 1 < nu; ++i) {
      const std::size_t k = j * nu + i;
      // Both triangles share the diagonal from k to k + nu + 1 and turn the same way. With nu = 4,
      // i = 1 and j = 1, k is 5 and the triangles are (5, 6, 10) and (10, 9, 5).
      const std::size_t cell[2][3] = {{k, k + 1, k + nu + 1}, {k + nu + 1, k + nu, k}};
      for (const auto& tri : cell) {
        // The flags add up as integers: a triangle touching the pole with one corner is kept, one
        // with two or three is dropped.
        if (dropPoleTriangles && onPole(samples[tri[0]]) + onPole(samples[tri[1]]) + onPole(samples[tri[2]]) >= 2)
          continue;
        for (std::size_t v : tri) grid.triangles.push_back(static_cast<int>(v));
      }
    }
  }
  grid.toCompactMesh(*mesh);
  if (grid.triangles.empty()) return false;  // the vertices stay
  if (strips) buildTriangleStrips(mesh);
  return true;
}

SurfaceQuad* buildGridQuadTree(ze::vector<SurfaceSample>& samples, int nu, int nv, SurfaceQuadAllocator& allocator)
{
  if (nu < 2 || nv < 2 || static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv) != samples.size())
    return nullptr;
  GridTreeBuilder builder(samples, nu, allocator);
  // Index bounds are inclusive sample indices, hence nu - 1 and nv - 1; neighbouring ranges share
  // their common index.
  SurfaceQuad* root = builder.newQuad(nullptr, 0, nu - 1, 0, nv - 1);
  builder.splitGridQuad(root, 0, nu - 1, 0, nv - 1);
  return root;
}

}  // namespace zeTess
