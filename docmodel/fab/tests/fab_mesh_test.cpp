// The prepared mesh attribute and its size estimates.

#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/mesh/mesh_measures.h"

namespace fabtest {
namespace {

using Tree = voDMD::FabMesh::Tree;

// A triangulated unit cube: 8 vertices, 12 faces, 18 edges, 36 halfedges.
std::shared_ptr<kerfwork::mesh_t> cube()
{
  // The bits of i give the corner: bit 0 is x, bit 1 is y and bit 2 is z. Vertex 5 (binary 101) is
  // therefore at (1, 0, 1).
  auto mesh = std::make_shared<kerfwork::mesh_t>();
  std::vector<kerfwork::mesh_t::VertexHandle> v;
  for (int i = 0; i < 8; ++i)
    v.push_back(mesh->add_vertex(kerfwork::mesh_t::Point(i & 1, (i >> 1) & 1, (i >> 2) & 1)));
  // Each pair of triangles covers one side, in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1.
  // All are wound so that their normals point outwards: {0, 2, 1} gives (0, 0, -1). Keep the
  // winding consistent when changing an entry, because neighbouring faces must run along a shared
  // edge in opposite directions to share it in a halfedge mesh.
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : faces) mesh->add_face(v[f[0]], v[f[1]], v[f[2]]);
  return mesh;
}

// Returns a raw pointer to a new tree over the triangles of the mesh. The tests hand it straight
// to setTree and never delete it.
Tree* treeOf(const kerfwork::mesh_t& mesh) { return new Tree(kerfwork::mesh_triangles(mesh)); }

// Adds an object with a prepared mesh attribute to the base fixture. The base constructor has
// already registered the class, so make() can find it here.
class FabMeshTest : public FabTest {
public:
  FabMeshTest() : prepared(make(prepMeshClassName)->findAttribute<voDMD::FabMesh>()) {}

  // One preparation run: mesh, tree, decimated mesh in one modification.
  void prepare(std::shared_ptr<kerfwork::mesh_t> mesh, std::shared_ptr<kerfwork::mesh_t> decimated)
  {
    modifyWith(prepared, [&](voDMD::FabMesh& m, voDMD::Modification&) {
      // The mesh goes in before the tree, because the tree's byte count is taken from the mesh
      // that is set at that moment. A null mesh gets a null tree, since treeOf needs a mesh to
      // read.
      m.setMesh(mesh);
      m.setTree(mesh ? treeOf(*mesh) : nullptr);
      m.setDecimatedMesh(decimated);
    });
  }

  voDMD::FabMesh* prepared;
};

TEST_F(FabMeshTest, PreparationIsSetAndUndoneAsOneResult)
{
  EXPECT_EQ(prepared->mesh(), nullptr);
  EXPECT_EQ(prepared->decimatedMesh(), nullptr);
  EXPECT_EQ(prepared->tree(), nullptr);
  EXPECT_EQ(prepared->meshVertexCount(), 0);
  EXPECT_EQ(prepared->decimatedMeshVertexCount(), 0);
  EXPECT_EQ(prepared->decimatedMeshFaceCount(), 0);

  const auto first = cube(), firstDecimated = cube();
  prepare(first, firstDecimated);
  const Tree* firstTree = prepared->tree();
  ASSERT_NE(firstTree, nullptr);
  // One leaf per triangle, so the 12 faces of the cube give 12 leaves.
  EXPECT_EQ(firstTree->leaves.size(), 12u);
  EXPECT_EQ(prepared->meshVertexCount(), 8);
  EXPECT_EQ(prepared->decimatedMeshFaceCount(), 12);

  const auto second = cube();
  // A loose ninth vertex makes the two runs distinguishable by count: 8 in the first, 9 in the
  // second.
  second->add_vertex(kerfwork::mesh_t::Point(5, 5, 5));
  // The second run has no decimated mesh, so its counts must fall back to 0 and not keep those of
  // the first run.
  prepare(second, nullptr);
  EXPECT_EQ(prepared->meshVertexCount(), 9);
  EXPECT_EQ(prepared->decimatedMeshVertexCount(), 0);

  // A single undo has to bring back mesh, decimated mesh and tree together, as the same objects
  // and not as equal copies.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(prepared->mesh(), first);
  EXPECT_EQ(prepared->decimatedMesh(), firstDecimated);
  EXPECT_EQ(prepared->tree(), firstTree);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(prepared->mesh(), second);

  // Clearing the mesh must also clear its vertex count, which was 9 until here.
  modifyWith(prepared, [](voDMD::FabMesh& m, voDMD::Modification&) { m.setMesh(nullptr); });
  EXPECT_EQ(prepared->meshVertexCount(), 0);

  voDMD::Object* copy = cloneObject(prepared->owner());
  const auto* cloned = copy->findAttribute<voDMD::FabMesh>();
  EXPECT_EQ(cloned->mesh(), nullptr);
  EXPECT_EQ(cloned->tree(), nullptr);
}

TEST_F(FabMeshTest, HoldersReportTheMeshEstimate)
{
  const auto mesh = cube();
  // Guards the number below: the estimate of 1768 holds for this exact cube, so a change to cube()
  // shows up here first.
  ASSERT_EQ(mesh->n_halfedges(), 36u);
  EXPECT_EQ(voDMD::estimateMeshBytes(*mesh), 1768u);
  // Deleted elements still count until garbage collection.
  mesh->delete_face(*mesh->faces_begin(), false);
  EXPECT_EQ(voDMD::estimateMeshBytes(*mesh), 1768u);

  // A tree set with no mesh reports 0; one set right after a mesh reports it.
  modifyWith(prepared, [](voDMD::FabMesh& m, voDMD::Modification&) { m.setTree(treeOf(*cube())); });
  EXPECT_EQ(prepared->treeBytes(), 0u);
  prepare(cube(), cube());
  // All three holders report the same number because both cubes are built alike and the tree takes
  // over the estimate of the mesh set just before it.
  EXPECT_EQ(prepared->meshBytes(), 1768u);
  EXPECT_EQ(prepared->treeBytes(), 1768u);
  EXPECT_EQ(prepared->decimatedMeshBytes(), 1768u);
}

}  // namespace
}  // namespace fabtest
