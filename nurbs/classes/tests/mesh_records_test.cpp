// Triangle-mesh records: arrays that grow and shrink with their counts,
// meshes built from index lists, labels, face orientation, copies, checks,
// sizes, printing and the object files of vertices, edges and faces.

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

// Builders and helpers for the record tests. The tetrahedron is the standard specimen: it is
// closed, and each of its vertices has three edges.
class MeshTest : public KernelTest {
protected:
  template <class T>
  static void drop(T* record)
  {
    // Deletes through a local copy of the pointer, so the caller's own pointer is left as it was
    // and must not be used again.
    nu_ob* ob = O(record);
    nu_delete(&ob);
  }
  // The closed tetrahedron with outward faces: vertices 1..4, faces
  // (1 3 2), (1 2 4), (2 3 4), (3 1 4); every edge is built by the faces.
  static nu_mesh* tetrahedron()
  {
    static const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double* points[4] = {p[0], p[1], p[2], p[3]};
    // Each side occurs in two faces in opposite directions, such as 1 to 3 in the first and 3 to 1
    // in the last. The twelve face sides therefore share six edges.
    const int faces[] = {1, 3, 2, 1, 2, 4, 2, 3, 4, 3, 1, 4};
    return nu_bld_mesh(4, 0, 4, points, nullptr, faces);
  }
  template <class T>
  static std::vector<T*> ring(T* first)
  {
    std::vector<T*> out;
    // Ends at a null link or just before returning to the first element. A null first gives an
    // empty vector, and a ring of one is listed once.
    for (T* m = first; m; m = m->next) {
      out.push_back(m);
      if (m->next == first) break;
    }
    return out;
  }
  static int capacity(nu_meshvertex* v)
  {
    // Recovers the allocated slots, not the used ones, from what the size reports beyond the
    // record itself.
    return (nu_size(O(v)) - nu__meshvertex_bytes(v)) / static_cast<int>(sizeof(void*));
  }
};

TEST_F(MeshTest, VertexEdgeArrayGrowsByEightAndShrinksBackToNone)
{
  nu_meshvertex* hub = nu_bld_meshvertex(nullptr);
  std::vector<nu_meshvertex*> rim;
  for (int k = 0; k < 9; ++k) {
    rim.push_back(nu_bld_meshvertex(nullptr));
    nu_bld_meshedge(hub, rim.back());
    // Edges one to eight fit the first block; the ninth, k = 8, takes the array to 16.
    EXPECT_EQ(capacity(hub), k < 8 ? 8 : 16) << k;
  }
  EXPECT_EQ(nu_count(O(hub)), 9);
  EXPECT_EQ(hub->edge[9], nullptr);  // the grown slots are empty
  EXPECT_EQ(nu_check(O(hub)), 0);
  // Removing the ninth edge goes back to exactly eight entries, the last
  // edge to no array at all.
  drop(rim[8]);
  // Dropping a rim vertex destroys its edge, and that takes the edge out of the hub's array.
  EXPECT_EQ(nu_count(O(hub)), 8);
  EXPECT_EQ(capacity(hub), 8);
  for (int k = 0; k < 7; ++k) drop(rim[k]);
  EXPECT_EQ(capacity(hub), 8);
  // One edge is left, so the last index -1 and index 0 name the same slot.
  EXPECT_EQ(nu_index(O(hub), -1), O(hub->edge[0]));
  drop(rim[7]);
  EXPECT_EQ(hub->edgecnt, 0u);
  EXPECT_EQ(hub->edge, nullptr);
  EXPECT_EQ(nu_check(O(hub)), 0);
  drop(hub);
}

TEST_F(MeshTest, LoopEdgeIsListedTwiceAndDestroyedOnce)
{
  nu_meshvertex* v = nu_bld_meshvertex(nullptr);
  nu_meshedge* loop = nu_bld_meshedge(v, v);
  ASSERT_NE(loop, nullptr);
  // Both ends are v, so the one edge takes two entries in the same array.
  EXPECT_EQ(v->edgecnt, 2u);
  EXPECT_EQ(v->edge[0], loop);
  EXPECT_EQ(v->edge[1], loop);
  EXPECT_EQ(nu_check(O(v)), 0);
  EXPECT_EQ(nu_check(O(loop)), 0);
  EXPECT_EQ(nu_bld_meshedge(v, nullptr), nullptr);
  drop(v);  // the counting allocator sees the edge released exactly once
}

TEST_F(MeshTest, BuildSkipsBadPairsAndTriplesButUsesUpTheirLabels)
{
  const double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const double* points[3] = {p[0], p[1], p[2]};
  // In order: a vertex joined to itself, number 9 of 3 vertices, number 0 where counting starts at
  // 1, and the good pair 2, 1.
  const int pairs[] = {1, 1, 1, 9, 0, 2, 2, 1};     // only the fourth pair is an edge
  // The first triple repeats a vertex and the second names vertex 4 of 3.
  const int triples[] = {1, 2, 2, 1, 2, 4, 1, 2, 3};  // only the third triple is a face
  nu_mesh* mesh = nu_bld_mesh(3, 4, 3, points, pairs, triples);
  EXPECT_EQ(nu_count_mesh(mesh, 0), 3);
  // One edge comes from the pairs and two from the face, since its third side is already there.
  EXPECT_EQ(nu_count_mesh(mesh, 1), 3);
  EXPECT_EQ(nu_count_mesh(mesh, 2), 1);
  const std::vector<nu_meshedge*> edges = ring(mesh->edges);
  ASSERT_EQ(edges.size(), 3u);
  // The pair 2 -> 1 keeps label 4; the face (1 2 3) reuses it for its edge
  // 1 -> 2 (reverse 1) and builds 2 -> 3 and 3 -> 1 as labels 5 and 6.
  EXPECT_EQ(edges[0]->label, 4);
  EXPECT_EQ(edges[1]->label, 5);
  EXPECT_EQ(edges[2]->label, 6);
  nu_meshface* f = mesh->faces;
  EXPECT_EQ(f->label, 3);
  nu_meshedge* e[3];
  int r[3];
  // Edge i lies opposite corner i: e[0] is 2 to 3, e[1] is 3 to 1, and e[2] is the side 1 to 2,
  // stored the other way round.
  ASSERT_EQ(nu_get_meshface_edge(f, &e[0], &r[0], &e[1], &r[1], &e[2], &r[2]), 0);
  EXPECT_EQ(e[0], edges[1]);
  EXPECT_EQ(e[1], edges[2]);
  EXPECT_EQ(e[2], edges[0]);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 1);
  nu_meshvertex* w[3];
  ASSERT_EQ(nu_get_meshface_vertex(f, &w[0], &w[1], &w[2]), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i]->label, i + 1);
  EXPECT_EQ(nu_check(O(mesh)), 0);
  drop(mesh);
  for (int which : {0, 1, 2, 3}) EXPECT_EQ(nu_count_mesh(nullptr, which), 0);
  // A missing mesh counts as empty for kinds 0 to 3, but an unknown kind is still an error.
  EXPECT_EQ(nu_count_mesh(nullptr, 4), -1);
}

TEST_F(MeshTest, LabellingFollowsTheLettersOfItsText)
{
  nu_mesh* mesh = tetrahedron();
  struct Case {
    const char* text;
    // The order of the letters matters, not just which ones occur: "vxv" gives 1 and "vvx" gives
    // 2. The empty text succeeds, whereas no text at all does not.
    int result;
  } cases[] = {{nullptr, 2}, {"vxv", 1}, {"vef", 0}, {"", 0}, {"ee", 1}, {"vvx", 2}};
  for (const Case& c : cases) EXPECT_EQ(nu_label_mesh(mesh, c.text), c.result) << (c.text ? c.text : "none");
  EXPECT_EQ(nu_label_mesh(nullptr, "v"), -1);
  // Wipes the labels left by the cases above, so that the numbers seen below can come from this
  // one call alone.
  for (nu_meshvertex* v : ring(mesh->vertices)) v->label = 0;
  mesh->edges->label = 0;
  EXPECT_EQ(nu_label_mesh(mesh, "vxv"), 1);  // vertices once, nothing else
  int label = 0;
  for (nu_meshvertex* v : ring(mesh->vertices)) EXPECT_EQ(v->label, ++label);
  EXPECT_EQ(mesh->edges->label, 0);
  drop(mesh);
}

TEST_F(MeshTest, ReversingAFaceTwiceRestoresIt)
{
  nu_mesh* mesh = tetrahedron();
  for (nu_meshface* f : ring(mesh->faces)) {
    // A plain copy of the record, enough to compare the edge pointers and the reverse bits after
    // the second reversal.
    nu_meshface before = *f;
    nu_meshvertex* w[3];
    nu_meshvertex* x[3];
    ASSERT_EQ(nu_get_meshface_vertex(f, &w[0], &w[1], &w[2]), 0);
    ASSERT_EQ(nu_reverse_meshface(f), 0);
    ASSERT_EQ(nu_get_meshface_vertex(f, &x[0], &x[1], &x[2]), 0);
    // Reversed: W0 stays, W1 and W2 trade places, the edges still chain.
    EXPECT_EQ(x[0], w[0]);
    // The face (1 3 2) becomes (1 2 3): the same start, run the other way round.
    EXPECT_EQ(x[1], w[2]);
    EXPECT_EQ(x[2], w[1]);
    EXPECT_EQ(nu_check(O(f)), 0);
    ASSERT_EQ(nu_reverse_meshface(f), 0);
    EXPECT_EQ(f->reverse, before.reverse);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f->edge[i], before.edge[i]);
  }
  EXPECT_EQ(nu_reverse_meshface(nullptr), -1);
  drop(mesh);
}

TEST_F(MeshTest, ClosedMeshFacesNegateEveryVertexLabel)
{
  nu_mesh* mesh = tetrahedron();
  int l[3];
  EXPECT_EQ(nu_get_meshface_vertex_label(mesh->faces, &l[0], &l[1], &l[2]), 0);
  // The first face is (1 3 2), and on this closed mesh the labels come back as -1, -3, -2.
  EXPECT_EQ(l[0], -1);
  EXPECT_EQ(l[1], -3);
  EXPECT_EQ(l[2], -2);
  mesh->vertices->next->label = 0;  // vertex 2 is W2 of the first face
  EXPECT_EQ(nu_get_meshface_vertex_label(mesh->faces, &l[0], &l[1], &l[2]), -3);
  // A face straight from create has no edges, so no corners can be found.
  nu_meshface* bare = reinterpret_cast<nu_meshface*>(nu_create(NU_MESHFACE_ID));
  l[0] = l[1] = l[2] = 7;
  EXPECT_EQ(nu_get_meshface_vertex_label(bare, &l[0], &l[1], &l[2]), -4);
  // The outputs were set to 7, and the combined bits are 0 just when all three have been cleared.
  EXPECT_EQ(l[0] | l[1] | l[2], 0);
  drop(bare);
  drop(mesh);
}

TEST_F(MeshTest, FlatFaceNormalsFollowTheCornerOrder)
{
  nu_mesh* mesh = tetrahedron();
  nu_meshface* f = mesh->faces;  // (1 3 2): normal -z
  double W[3][3], N[3][3];
  ASSERT_EQ(nu_get_meshface_coord(f, W[0], W[1], W[2]), 0);
  ASSERT_EQ(nu_get_meshface_normal(f, N[0], N[1], N[2]), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(N[i][0], 0, 1e-15) << i;
    EXPECT_NEAR(N[i][1], 0, 1e-15) << i;
    // At W0 the thirds of the sides are (0, 1/3, 0) and (1/3, 0, 0), and their cross product is
    // (0, 0, -1/9). The normal is therefore not of unit length.
    EXPECT_NEAR(N[i][2], -1.0 / 9, 1e-15) << i;  // the tangents are the thirds of the sides
  }
  f->edge[1]->tangent1 = 1;  // a stored tangent takes over at its end
  // edge[1] runs from W2 to W0, so its end 1 is the corner W0 and the stored tangent changes the
  // normal there.
  f->edge[1]->tangent[1][0] = 0, f->edge[1]->tangent[1][1] = 0, f->edge[1]->tangent[1][2] = 1;
  nu_meshvertex* w0;
  nu_get_meshface_vertex(f, &w0, nullptr, nullptr);
  // Outputs that are not wanted may be null.
  ASSERT_EQ(nu_get_meshface_normal(f, N[0], nullptr, nullptr), 0);
  EXPECT_NE(N[0][2], -1.0 / 9);
  EXPECT_EQ(nu_get_meshface_normal(nullptr, N[0], N[1], N[2]), -1);
  drop(mesh);
}

TEST_F(MeshTest, CopyRelabelsTheSourceAndComparesEqual)
{
  nu_mesh* mesh = tetrahedron();
  nu_label_mesh(mesh, "v");
  // Gives all the faces one label, so that the numbering found after the copy must have been done
  // by the copy.
  for (nu_meshface* f : ring(mesh->faces)) f->label = 40;
  nu_box(O(mesh));
  nu_ob* copy = nu_copy(O(mesh));
  ASSERT_NE(copy, nullptr);
  int label = 0;
  // Copying is not a read-only use of the source: its faces come out numbered 1 to 4 in ring
  // order, and labels set earlier are lost.
  for (nu_meshface* f : ring(mesh->faces)) EXPECT_EQ(f->label, ++label);
  EXPECT_EQ(nu_compare(O(mesh), copy), 0);
  EXPECT_EQ(nu_check(copy), 0);
  // The box computed for the source does not travel with the copy.
  EXPECT_EQ(reinterpret_cast<nu_mesh*>(copy)->box, nullptr);
  EXPECT_EQ(nu_size(copy), nu_size(O(mesh)));
  // The copy shares nothing: the source can go first.
  drop(mesh);
  EXPECT_EQ(nu_check(copy), 0);
  const double shift[3] = {0, 0, 1};
  // With the source gone, moving the copy reaches its vertices through its own links.
  EXPECT_EQ(nu_translate(copy, shift), 0);
  nu_delete(&copy);
}

TEST_F(MeshTest, CompareNamesTheFirstDifference)
{
  nu_mesh* a = tetrahedron();
  nu_mesh* b = tetrahedron();
  EXPECT_EQ(nu_compare(O(a), O(b)), 0);
  b->vertices->coord[0] = 5;
  // The compare stops at the first difference, so each change is undone before the next one is
  // made; otherwise 501 would hide the later codes.
  EXPECT_EQ(nu_compare(O(a), O(b)), 501);
  b->vertices->coord[0] = 0;
  b->faces->label = 9;
  EXPECT_EQ(nu_compare(O(a), O(b)), 503);
  nu_meshface* f = b->faces;
  // Puts the label back to match a, so that the extra face is what the last compare finds.
  f->label = a->faces->label;
  nu_ob* extra = nu_copy(O(f));
  nu_add_meshface(reinterpret_cast<nu_meshface*>(extra), 0, b);
  EXPECT_EQ(nu_compare(O(a), O(b)), 506);
  drop(b);
  drop(a);
}

TEST_F(MeshTest, SizeCountsEveryElementAlsoForRingsOfOne)
{
  const double p[3] = {1, 2, 3};
  const double* points[1] = {p};
  nu_mesh* single = nu_bld_mesh(1, 0, 0, points, nullptr, nullptr);
  // The lone vertex has no edges and so no array: just the two bare records.
  EXPECT_EQ(nu_size(O(single)), static_cast<int>(sizeof(nu_mesh) + sizeof(nu_meshvertex)));
  nu_mesh* mesh = tetrahedron();
  int expected = static_cast<int>(sizeof(nu_mesh));
  for (nu_meshvertex* v : ring(mesh->vertices)) expected += nu_size(O(v));
  for (nu_meshedge* e : ring(mesh->edges)) expected += nu_size(O(e));
  expected += 4 * static_cast<int>(sizeof(nu_meshface));
  EXPECT_EQ(nu_size(O(mesh)), expected);
  // Three edges, but the array is allocated in blocks of eight and the size counts the slots.
  EXPECT_EQ(nu_size(O(mesh->vertices)), static_cast<int>(sizeof(nu_meshvertex) + 8 * sizeof(void*)));
  // Each edge of the closed mesh borders two faces, and its array has just these two slots.
  EXPECT_EQ(nu_size(O(mesh->edges)), static_cast<int>(sizeof(nu_meshedge) + 2 * sizeof(void*)));
  drop(mesh);
  drop(single);
}

TEST_F(MeshTest, BoxFollowsTheVerticesAfterMoves)
{
  nu_mesh* mesh = reinterpret_cast<nu_mesh*>(nu_create(NU_MESH_ID));
  double min[3], max[3];
  // A mesh without vertices has no extent, so no box is given.
  EXPECT_EQ(nu_box_get(O(mesh), min, max), -1);
  drop(mesh);
  mesh = tetrahedron();
  ASSERT_EQ(nu_box_get(O(mesh), min, max), 0);
  EXPECT_EQ(max[0], 1);
  const double shift[3] = {2, 0, 0};
  // The box was already asked for above, so this also shows that a move does not leave the earlier
  // answer standing.
  ASSERT_EQ(nu_translate(O(mesh), shift), 0);
  ASSERT_EQ(nu_box_get(O(mesh), min, max), 0);
  EXPECT_EQ(min[0], 2);
  EXPECT_EQ(max[0], 3);
  const double centre[3] = {2, 0, 0};
  ASSERT_EQ(nu_scale(O(mesh), centre, 2), 0);
  ASSERT_EQ(nu_box_get(O(mesh), min, max), 0);
  // Scaling by 2 about x = 2 takes x = 3 to 2 + 2 * 1 = 4, and the top z = 1 to 2.
  EXPECT_EQ(max[0], 4);
  EXPECT_EQ(max[2], 2);
  ASSERT_EQ(nu_box_get(O(mesh->faces), min, max), 0);  // face (1 3 2): z = 0
  EXPECT_EQ(max[2], 0);
  EXPECT_EQ(nu_box_set(O(mesh->vertices), min, max), -1);
  drop(mesh);
}

// Check rules of damaged records, each found as the first failure and
// printed by the check-and-print form.
TEST_F(MeshTest, ChecksFindDamagedLinks)
{
  struct Case {
    const char* what;
    void (*damage)(nu_mesh*);
    // Says which element the single check is run on; it has a meaning just when code is not 0.
    int object;  // 0 the first vertex, 1 the first edge, 2 the first face
    int code;
    // In this table the whole-mesh check gives 2, 3 or 4. The edge without its start already gives
    // 2, as the damaged vertices do, while the bad end flag gives 3 and the face 4.
    int meshCode;
  } cases[] = {
      {"edge count without array", [](nu_mesh* m) { m->vertices->next->next->next->edgecnt = 0; }, 0, 0, 2},
      {"foreign edge listed", [](nu_mesh* m) { m->vertices->edge[0] = m->vertices->next->next->edge[2]; }, 0, 6, 2},
      {"edge without its start", [](nu_mesh* m) { m->edges->vertex[0] = nullptr; }, 1, 2, 2},
      {"illegal end flag", [](nu_mesh* m) { m->edges->at_end1 = 3; }, 1, 18, 3},
      {"face edges that do not chain", [](nu_mesh* m) { m->faces->reverse ^= 1u; }, 2, 14, 4},
  };
  for (const Case& c : cases) {
    nu_mesh* mesh = tetrahedron();
    // Taken before the damage, so that the checks reach the same elements whatever links are
    // broken.
    nu_ob* objects[3] = {O(mesh->vertices), O(mesh->edges), O(mesh->faces)};
    // Damage that leaves the arrays alone, so the mesh can still be freed.
    nu_meshedge** edgeArray = mesh->vertices->edge;
    nu_meshedge* first = edgeArray[0];
    // Saves the whole edge record, which covers both the lost start vertex and the bad end flag.
    const nu_meshedge savedEdge = *mesh->edges;
    const unsigned reverse = mesh->faces->reverse;
    c.damage(mesh);
    if (c.code) {
      EXPECT_EQ(nu_check(objects[c.object]), c.code) << c.what;
    }
    EXPECT_EQ(nu_check(O(mesh)), c.meshCode) << c.what;
    edgeArray[0] = first;
    *mesh->edges = savedEdge;
    mesh->faces->reverse = reverse;
    // This is vertex 4, whose true count is 3. Without it the mesh would not know of the array
    // that is still there.
    mesh->vertices->next->next->next->edgecnt = 3;
    // Shows that the repair is complete before the mesh is freed.
    EXPECT_EQ(nu_check(O(mesh)), 0) << c.what;
    drop(mesh);
  }
}

TEST_F(MeshTest, CheckAndPrintGoesOnPastEveryFailingRule)
{
  nu_meshvertex* v = nu_bld_meshvertex(nullptr);
  nu_meshvertex* w = nu_bld_meshvertex(nullptr);
  nu_meshedge* e = nu_bld_meshedge(v, w);
  v->edge[0] = nullptr;  // an empty slot: the entry rules cannot look further
  v->prev = nullptr;
  // The plain check gives the code of the first rule that fails, while the printing form runs on
  // and answers 100 for the same record.
  EXPECT_EQ(nu_check(O(v)), 5);
  EXPECT_EQ(nu_check_debug(O(v), 0), 100);
  e->vertex[0] = nullptr;
  e->at_end0 = 3;
  // Two faults are in place, and the missing start vertex is met before the illegal end flag.
  EXPECT_EQ(nu_check(O(e)), 2);
  EXPECT_EQ(nu_check_debug(O(e), 0), 100);
  e->vertex[0] = v;
  e->at_end0 = 0;
  v->edge[0] = e;
  // A vertex outside any mesh is a ring of one and so its own neighbour. The links must be whole
  // again before the drops below.
  v->prev = v;
  EXPECT_EQ(nu_check(O(v)), 0);
  drop(v);
  drop(w);
}

TEST_F(MeshTest, PrintSummarisesTheMesh)
{
  nu_mesh* mesh = tetrahedron();
  const std::string text = printOf(O(mesh), 1);
  EXPECT_NE(text.find("4 vertices\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    4 vertices with three edges.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("6 edges\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    6 oriented manifold interior edges (two faces)\n"), std::string::npos) << text;
  // Vertices less edges plus faces: 4 - 6 + 4 = 2, as for any closed surface without handles.
  EXPECT_NE(text.find("4 faces\nEuler Number: 2\n"), std::string::npos) << text;
  const std::string all = printOf(O(mesh), 2);
  EXPECT_NE(all.find("Mesh Vertex #  4 "), std::string::npos);
  EXPECT_NE(all.find("Mesh Face #  1 "), std::string::npos);
  const std::string vertex = printOf(O(mesh->vertices), 1);
  EXPECT_NE(vertex.find("  coordinates:    [ 0 0 0 ]\n"), std::string::npos) << vertex;
  // The sign gives the direction at this vertex. The first face builds e2 as 2 to 1 and e3 as 1 to
  // 3, so e2 arrives with plus and e3 leaves with minus; e5, from 4 to 1, arrives again.
  EXPECT_NE(vertex.find("  3 edges in vertex's ->edge[] array\n    { +e2 -e3 +e5 }\n"), std::string::npos)
      << vertex;
  const std::string face = printOf(O(mesh->faces), 1);
  // The first face built all three of its edges itself, so it runs each of them forwards.
  EXPECT_NE(face.find("  { +e1 +e2 +e3 }\n"), std::string::npos) << face;
  drop(mesh);
}

TEST_F(MeshTest, FilesCarryLabelsCoordinatesAndTangents)
{
  nu_meshvertex* v = nu_bld_meshvertex(nullptr);
  const double at[3] = {1.5, -2, 3};
  nu_set_meshvertex_coord(at, v);
  v->label = 12;
  nu_meshedge* e = nu_bld_meshedge(v, v);
  e->label = 5;
  // The flag says that the tangent at end 1 is stored; the flag at end 0 stays clear.
  e->tangent1 = 1;
  e->tangent[1][2] = 4;
  nu_meshface* f = reinterpret_cast<nu_meshface*>(nu_create(NU_MESHFACE_ID));
  f->label = 77;
  for (nu_ob* ob : {O(v), O(e), O(f)}) {
    ByteStream stream;
    ASSERT_EQ(nu_write(ob, stream.stream()), 0);
    stream.rewind();
    nu_ob* back = nu_read(stream.stream());
    ASSERT_NE(back, nullptr);
    // The vertex comes back with its count of 2, from the two entries of the loop edge, although
    // it was read on its own.
    EXPECT_EQ(nu_count(back), back->id == NU_MESHVERTEX_ID ? 2 : 0);
    if (back->id != NU_MESHEDGE_ID) {
      EXPECT_EQ(nu_compare(ob, back), 0);
    }
    nu_delete(&back);
  }
  nu_mesh* mesh = tetrahedron();
  ByteStream stream;
  // A mesh is refused as a whole; the records that can be written are its vertices, edges and
  // faces.
  EXPECT_EQ(nu_write(O(mesh), stream.stream()), -1);
  drop(mesh);
  drop(f);
  drop(v);
}

void putFileInt(unsigned char* p, int v)
{
  // The file order puts the highest byte first. Going through unsigned makes the shifts well
  // defined for negative values, so -1 becomes four bytes of 255 and 65536 becomes 0, 1, 0, 0.
  const unsigned u = static_cast<unsigned>(v);
  p[0] = static_cast<unsigned char>(u >> 24), p[1] = static_cast<unsigned char>(u >> 16);
  p[2] = static_cast<unsigned char>(u >> 8), p[3] = static_cast<unsigned char>(u);
}

// A read edge count fills the count bits only; a count those bits cannot
// hold is refused. Setting the whole flag word made a plain record claim
// the longer parametric form (and a type, a singular side, a seam).
TEST_F(MeshTest, VertexReaderKeepsTheCountInItsOwnBits)
{
  nu_meshvertex* v = nu_bld_meshvertex(nullptr);
  ByteStream stream;
  ASSERT_EQ(nu_write(O(v), stream.stream()), 0);
  drop(v);
  const std::vector<unsigned char> good = ByteStream::bytes();
  // The edge count is the last integer of the vertex, so its four bytes can be overwritten without
  // touching the rest.
  const std::size_t count = good.size() - 4;
  struct Case {
    // 65535 is the most that 16 bits hold and 65536 the first count refused. 0x00ff0001 has a
    // plausible 1 in its low bits, so it shows that the upper bits are not just cut off.
    int value;
    bool read;
  } cases[] = {{0, true}, {9, true}, {65535, true}, {65536, false}, {0x00ff0001, false}, {-1, false}};
  for (const Case& c : cases) {
    // Each case starts from the good bytes, so no change is carried over from the one before.
    ByteStream::bytes() = good;
    putFileInt(ByteStream::bytes().data() + count, c.value);
    stream.rewind();
    nu_ob* back = nu_read(stream.stream());
    ASSERT_EQ(back != nullptr, c.read) << c.value;
    if (!back) continue;
    auto* r = reinterpret_cast<nu_meshvertex*>(back);
    EXPECT_EQ(static_cast<int>(r->edgecnt), c.value);
    EXPECT_EQ(r->type, 0u);
    EXPECT_EQ(r->singular, 0u);
    EXPECT_EQ(r->on_seam, 0u);
    // The size must be that of a plain vertex plus the slots for the count in blocks of eight: 9
    // edges take 16 slots.
    EXPECT_EQ(nu_size(back), static_cast<int>(sizeof(nu_meshvertex)) +
                                 nu_dynamic_array_length(c.value, 8) * static_cast<int>(sizeof(void*)));
    nu_delete(&back);
  }
  ByteStream::bytes() = good;
  // One byte short, so the last integer can no longer be read whole.
  ByteStream::bytes().pop_back();
  stream.rewind();
  EXPECT_EQ(nu_read(stream.stream()), nullptr);
}

TEST_F(MeshTest, EdgeReaderRefusesBadTangentFlagsAndShortBytes)
{
  nu_meshvertex* v = nu_bld_meshvertex(nullptr);
  nu_meshedge* e = nu_bld_meshedge(v, v);
  ByteStream stream;
  ASSERT_EQ(nu_write(O(e), stream.stream()), 0);
  drop(v);
  const std::vector<unsigned char> good = ByteStream::bytes();
  // The record ends with two tangent flags of four bytes each, and this is where the first begins.
  const std::size_t flag0 = good.size() - 8;
  // A flag is 0 or 1; both a larger and a negative value are refused, not taken as set.
  for (int value : {2, -1}) {
    ByteStream::bytes() = good;
    putFileInt(ByteStream::bytes().data() + flag0, value);
    stream.rewind();
    EXPECT_EQ(nu_read(stream.stream()), nullptr) << value;
  }
  ByteStream::bytes() = good;
  putFileInt(ByteStream::bytes().data() + flag0, 1);  // promises a tangent that is not there
  stream.rewind();
  EXPECT_EQ(nu_read(stream.stream()), nullptr);
}

}  // namespace
