/*
 * Takes a tessellation mesh through its life: fetching parts from its pools, linking them into
 * rings, checking, writing, reading, printing and releasing. Most tests start from the same
 * two-triangle square, whose list order fixes the numbers that they expect. The corruption test
 * breaks one link or count in a new square each time, while the round-trip test compares two
 * meshes by flags because their pointers differ. Parts belong to the mesh they were fetched from,
 * so returning the mesh is the last step for them.
 */
#include "nurbs/builtin_tess/tss_mesh.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TssMeshTest = nurbs_test::KernelTest;

// The unit square split along its diagonal into two triangles (0, 1, 2)
// and (0, 2, 3); the diagonal's two edges are twins.
nu_tss_mesh* square(int blocks = 20)
{
  nu_tss_mesh* m = nu_tss_fetch_mesh(blocks, blocks, blocks);
  const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  nu_tss_vert* v[4];
  for (int k = 0; k < 4; ++k) {
    v[k] = nu_tss_fetch_vert(m);
    nu_tss_vert_set_xyz(v[k], xyz[k]);
    nu_tss_mesh_add_vert(m, v[k]);
  }
  // The edges enter the list as 0: 0->1, 1: 1->2, 2: 2->0, 3: 0->2, 4: 2->3, 5: 3->0. The diagonal
  // is therefore edges 2 and 3, and the printout test relies on these numbers.
  const int loops[2][3] = {{0, 1, 2}, {0, 2, 3}};
  nu_tss_edge* diagonal[2] = {};
  for (int p = 0; p < 2; ++p) {
    nu_tss_poly* poly = nu_tss_fetch_poly(m);
    poly->level = p + 1;
    nu_tss_mesh_add_poly(m, poly);
    for (int k = 0; k < 3; ++k) {
      nu_tss_edge* e = nu_tss_fetch_edge(m);
      const int a = loops[p][k], b = loops[p][(k + 1) % 3];
      nu_tss_edge_set_vert(e, 0, v[a]);
      nu_tss_edge_set_vert(e, 1, v[b]);
      for (int end = 0; end < 2; ++end) {
        const int c = end ? b : a;
        e->end[end].uv[0] = xyz[c][0];
        e->end[end].uv[1] = xyz[c][1];
        // s and t depend on the vertex number, so swapped ends show up: vertex 1 has s = 0.1 and t
        // = 0.2.
        e->end[end].s = 0.1 * c;
        e->end[end].t = 0.2 * c;
      }
      // The || binds tighter than the ?:, so both directions of the diagonal give 0 and the four
      // sides give 1.
      e->boundary = (a == 0 && b == 2) || (a == 2 && b == 0) ? 0 : 1;
      if (!e->boundary) diagonal[p] = e;
      nu_tss_mesh_add_edge(m, e);
      nu_tss_poly_add_edge(poly, e, nullptr);
    }
  }
  // This has to wait until both triangles exist, and one call links both directions.
  nu_tss_edge_set_twin(diagonal[0], diagonal[1]);
  return m;
}

TEST_F(TssMeshTest, PoolsGrowByBlocksAndGoWithTheMesh)
{
  nu_tss_mesh* m = nu_tss_fetch_mesh(20, 40, 20);
  std::vector<nu_tss_poly*> polys;
  for (int k = 0; k < 20; ++k) polys.push_back(nu_tss_fetch_poly(m));
  // Taken after 20 fetches, when the first block of 20 is used up, so that the next fetch is the
  // one that has to allocate.
  const auto live = nurbs_test::allocations().live.size();
  polys.push_back(nu_tss_fetch_poly(m));
  EXPECT_EQ(nurbs_test::allocations().live.size(), live + 2) << "a second block and its record";
  // A new polygon is a ring of one.
  EXPECT_EQ(polys.back()->next, polys.back());
  nu_tss_vert* v = nu_tss_fetch_vert(m);
  EXPECT_EQ(v->work[3], -1.0e7);
  nu_tss_return_vert(&v);
  EXPECT_EQ(v, nullptr);
  // The polygons live in the mesh's blocks, so none of them is returned on its own.
  nu_tss_return_mesh(&m);
  EXPECT_EQ(m, nullptr);
}

TEST_F(TssMeshTest, ListEditing)
{
  nu_tss_mesh* m = nu_tss_fetch_mesh(4, 4, 4);
  nu_tss_poly* head = nullptr;
  nu_tss_poly* p = nu_tss_poly_add_to_loop(&head, nu_tss_fetch_poly(m));
  // Taking out the only member empties the ring and clears the head; a second try returns null.
  EXPECT_EQ(nu_tss_poly_extract_from_loop(&head), p);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(nu_tss_poly_extract_from_loop(&head), nullptr);
  nu_tss_poly* poly = nu_tss_fetch_poly(m);
  nu_tss_edge* a = nu_tss_fetch_edge(m);
  nu_tss_edge* b = nu_tss_fetch_edge(m);
  nu_tss_edge* c = nu_tss_fetch_edge(m);
  nu_tss_poly_add_edge(poly, a, nullptr);
  nu_tss_poly_add_edge(poly, b, nullptr);
  nu_tss_poly_add_edge(poly, c, nullptr);
  EXPECT_EQ(nu_tss_poly_first_edge(poly), a);
  EXPECT_EQ(a->pnext, b);
  EXPECT_EQ(b->pnext, c);
  EXPECT_EQ(c->pnext, a);
  EXPECT_EQ(c->owner, poly);
  // Removing the first edge has to move the polygon's start on to b as well as lower the count
  // from 3 to 2.
  EXPECT_EQ(nu_tss_edge_extract_from_poly(poly, a), 1);
  EXPECT_EQ(nu_tss_poly_first_edge(poly), b);
  EXPECT_EQ(poly->num_edge, 2);
  nu_tss_mesh_add_poly(m, poly);
  nu_tss_poly_extract_from_mesh(poly, m);
  EXPECT_EQ(m->num_poly, 0);
  EXPECT_EQ(m->poly, nullptr);
  nu_tss_return_mesh(&m);
}

TEST_F(TssMeshTest, CheckFindsSeededCorruptions)
{
  struct Case {
    const char* what;
    // The code nu_check must return. A damage can break more than one rule, and then this is the
    // one it has to report.
    int expected;
    void (*damage)(nu_tss_mesh*);
  } cases[] = {
      {"sound", 0, [](nu_tss_mesh*) {}},
      {"twin with the same vertices", 14,
       [](nu_tss_mesh* m) {
         // The walk has no other stop than a twin, so it needs a mesh that has one. In the square
         // it ends at edge 2.
         nu_tss_edge* e = m->edge;
         while (!e->twin) e = e->next;
         // Twins must run in opposite directions; after the swap edge 2 runs 0->2, just like edge
         // 3. It no longer meets its neighbours either, but the twin code is expected.
         std::swap(e->vert[0], e->vert[1]);
       }},
      {"one-sided twin", 13, [](nu_tss_mesh* m) {
         nu_tss_edge* e = m->edge;
         while (!e->twin) e = e->next;
         // Edge 2 still names edge 3, but edge 3 names nobody.
         e->twin->twin = nullptr;
       }},
      {"owner", 7, [](nu_tss_mesh* m) { m->poly->edge->owner = m->poly->next; }},
      {"loop size", 8, [](nu_tss_mesh* m) { m->poly->num_edge = 2; }},
      {"polygon count", 9, [](nu_tss_mesh* m) { m->num_poly = 1; }},
      {"edges do not meet", 15, [](nu_tss_mesh* m) { m->edge->vert[1] = m->vert->prev; }},
      {"vertex not on its edge", 25, [](nu_tss_mesh* m) { m->vert->edge = m->poly->next->edge->pnext; }},
      {"vertex count", 22, [](nu_tss_mesh* m) { m->num_vert = 3; }},
  };
  for (const Case& c : cases) {
    // Each case gets its own square, so one damage cannot hide behind another.
    nu_tss_mesh* m = square();
    c.damage(m);
    EXPECT_EQ(nu_check(O(m)), c.expected) << c.what;
    nu_tss_return_mesh(&m);
  }
}

TEST_F(TssMeshTest, WriteReadKeepsTheStructure)
{
  nu_tss_mesh* m = square();
  m->max_subd_level = 3;
  nu_databuffer* buffer = nu_write_buffer(O(m));
  ASSERT_NE(buffer, nullptr);
  nu_ob* back = nu_read_buffer(buffer);
  ASSERT_NE(back, nullptr);
  auto* r = reinterpret_cast<nu_tss_mesh*>(back);
  EXPECT_EQ(nu_compare(O(m), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  nu_tss_edge* a = m->edge;
  nu_tss_edge* b = r->edge;
  for (int k = 0; k < m->num_edge; ++k, a = a->next, b = b->next) {
    // Flags hold list positions after the round trip, which lets links be compared between two
    // meshes that share no pointers.
    EXPECT_EQ(b->flag, k);
    EXPECT_EQ(a->pnext->flag, b->pnext->flag);
    EXPECT_EQ(a->twin != nullptr, b->twin != nullptr);
    if (a->twin) {
      EXPECT_EQ(a->twin->flag, b->twin->flag);
    }
    EXPECT_EQ(a->vert[0]->flag, b->vert[0]->flag);
    for (int end = 0; end < 2; ++end) {
      EXPECT_EQ(b->end[end].uv[0], a->end[end].uv[0]);
      EXPECT_EQ(b->end[end].t, a->end[end].t);
      EXPECT_EQ(b->end[end].ob, nullptr);
    }
    double s0 = 1, uv0[2];
    nu_ob notNull{};  // any object: the call must clear the pointer
    nu_ob* tedge = &notNull;
    // Without a tedge the call returns 0 and sets the pointer to null, yet still delivers the uv.
    // Outputs that are not wanted may be null.
    EXPECT_EQ(nu_tss_edge_get_te_data(b, &tedge, &s0, nullptr, nullptr, nullptr, uv0, nullptr), 0);
    EXPECT_EQ(tedge, nullptr);
    EXPECT_EQ(uv0[0], a->end[0].uv[0]);
  }
  EXPECT_EQ(r->poly->next->level, 2);
  // The list is a ring, so the first vertex's prev is the last one, (0, 1, 0).
  EXPECT_EQ(r->vert->prev->xyz[1], 1.0);

  // Truncations and damaged numbers fail cleanly.
  auto* bytes = static_cast<unsigned char*>(buffer->data);
  const int length = buffer->length;
  for (int cut = 1; cut < length; ++cut) {
    // Borrows the full buffer's bytes under a smaller length, so there is nothing extra to free.
    nu_databuffer shorter{cut, buffer->data};
    nu_ob* none = nu_read_buffer(&shorter);
    EXPECT_EQ(none, nullptr) << cut;
    nu_delete(&none);
  }
  for (int at = 12; at < length; ++at) {
    // A new copy each time keeps the damage to one byte.
    std::vector<unsigned char> copy(bytes, bytes + length);
    // The XOR flips four bits, so the byte is sure to change. Damage to a coordinate may still
    // leave a sound mesh, so the read need not fail; whatever it accepts has to pass nu_check.
    copy[static_cast<std::size_t>(at)] ^= 0x5A;
    nu_databuffer damaged{length, copy.data()};
    nu_ob* maybe = nu_read_buffer(&damaged);
    if (maybe) {
      EXPECT_EQ(nu_check(maybe), 0) << "accepted only when sound";
    }
    nu_delete(&maybe);
  }
  // Counts the bytes cannot back: the reader stops at the first short read.
  for (int field = 0; field < 3; ++field) {
    std::vector<unsigned char> copy(bytes, bytes + length);
    // Read with the high byte first this is 2147483647, the largest 32-bit int. It overwrites in
    // turn the four-byte counts at offsets 12, 16 and 20.
    const unsigned char huge[4] = {0x7f, 0xff, 0xff, 0xff};
    std::copy(huge, huge + 4, copy.begin() + 12 + 4 * field);
    nu_databuffer damaged{length, copy.data()};
    EXPECT_EQ(nu_read_buffer(&damaged), nullptr) << field;
  }
  nu_delete(&back);
  nu_db_databuffer(&buffer);
  nu_tss_return_mesh(&m);
}

TEST_F(TssMeshTest, PrintBoxesAndTedgeData)
{
  nu_tss_mesh* m = square();
  testing::internal::CaptureStdout();
  nu_print(O(m), 2);
  const std::string text = testing::internal::GetCapturedStdout();
  const char* expected =
      "CLASS: NU_TSS_MESH\n"
      "Number of polygons:        2\n"
      "Number of edges:           6\n"
      "Number of vertices:        4\n"
      "Maximum subdivision level: 0\n"
      "Polygon 0:\n"
      "   Subdivision level:  1\n"
      "   Number of edges:    3\n"
      "   Edges:              0 1 2\n";
  // Only the start of the text is compared as a whole; the edge and vertex parts are searched for
  // below.
  EXPECT_EQ(text.substr(0, std::string(expected).size()), expected);
  // Edge 2 closes the first triangle, so its next edge is 0, and its twin is the other half of the
  // diagonal.
  EXPECT_NE(text.find("Edge 2:\n   Next in polygon:     0\n   Previous in polygon: 1\n   Along boundary:      no\n"
                      "   Owner polygon:       0\n   Twin edge:           3\n   Start vertex:        2 (1, 1)\n"),
            std::string::npos);
  // Edge 4 ends at vertex 3 and edge 5 starts there; the printout has to name edge 5.
  EXPECT_NE(text.find("Vertex 3:\n   First incident edge: 5\n   Position:            (0, 1, 0)\n"), std::string::npos);
  double lo[3], hi[3];
  EXPECT_EQ(nu_box_get(O(m), lo, hi), 0);
  EXPECT_EQ(hi[1], 1.0);
  EXPECT_EQ(nu_dim(O(m)), 3);
  const double t[3] = {1, 1, 1};
  // A mesh refuses to be translated and reports it with -1.
  EXPECT_EQ(nu_translate(O(m), t), -1);
  // Both ends on one tedge: its data and the boundary value.
  nu_ob tedge{NU_TEDGE_ID};
  nu_tss_edge* e = m->edge;
  // The edge only points at this local object, so the object has to outlive the mesh's use of it.
  e->end[0].ob = e->end[1].ob = &tedge;
  nu_ob* got = nullptr;
  double s0, t0, s1, t1;
  // The result 1 is the edge's boundary value, set in square() for each side.
  EXPECT_EQ(nu_tss_edge_get_te_data(e, &got, &s0, &t0, &s1, &t1, nullptr, nullptr), 1);
  EXPECT_EQ(got, &tedge);
  // Edge 0 ends at vertex 1, so t1 is 0.2 * 1.
  EXPECT_DOUBLE_EQ(t1, 0.2);
  nu_tss_return_mesh(&m);
  nu_tss_mesh* empty = nu_tss_fetch_mesh(1, 1, 1);
  nu_mmbox* box = nu_box(O(empty));
  ASSERT_NE(box, nullptr);
  // Without vertices there is nothing to enclose: a box is returned, but it is not a valid one.
  EXPECT_FALSE(nu_q_box_valid(box));
  nu_ob* copy = nu_copy(O(empty));
  EXPECT_EQ(nu_compare(copy, O(empty)), 0);
  nu_delete(&copy);
  nu_tss_return_mesh(&empty);
}

}  // namespace
