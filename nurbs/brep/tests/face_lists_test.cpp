#include "nurbs/brep/face_lists.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/tedge_face_records.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FaceListsTest = nurbs_test::KernelTest;

std::vector<nu_face*> listed(nu_fdl* list)
{
  std::vector<nu_face*> out;
  for (nu_fdl* r : nu_ring::members(list)) out.push_back(r->face);
  return out;
}

std::vector<nu_face*> facesOf(nu_shell* s) { return nu_ring::members(s->face); }

TEST_F(FaceListsTest, AFaceIsListedOnceAndRemovedByItself)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  const std::vector<nu_face*> f = facesOf(box);
  nu_fdl* list = nullptr;
  nu_fdl_add(f[0], &list);
  nu_fdl_add(f[1], &list);
  nu_fdl_add(f[0], &list);
  nu_fdl_add(nullptr, &list);
  EXPECT_EQ(listed(list), (std::vector<nu_face*>{f[0], f[1]}));
  nu_fdl_rem(f[2], &list);  // not listed
  EXPECT_EQ(listed(list).size(), 2u);
  nu_fdl_rem(f[0], &list);
  EXPECT_EQ(listed(list), (std::vector<nu_face*>{f[1]}));
  nu_fdl_rem(f[1], &list);
  EXPECT_EQ(list, nullptr);
  nu_fdl_rem(f[1], &list);  // an empty list
  nu_fdl_add(f[3], &list);
  nu_db_fdl(&list);
  EXPECT_EQ(list, nullptr);
  nurbs_test::dropObject(box);
}

TEST_F(FaceListsTest, TheTwinsOfATedgeChainListTheFacesAcross)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  const std::vector<nu_face*> f = facesOf(box);
  // One chain: the whole outer loop of the first face.
  nu_tedge* first = f[0]->ob->te0;
  const std::vector<nu_tedge*> chain = nu_ring::members(first);
  nu_tel node{nullptr, nullptr, first};
  node.next = node.prev = &node;
  nu_fdl* list = nullptr;
  nu_fdl_add_tdl(&node, &list);
  std::vector<nu_face*> across;
  for (nu_tedge* te : chain) {
    ASSERT_NE(te->twin, nullptr);  // the chain keeps its own links
    EXPECT_EQ(te->twin->twin, nullptr);
    across.push_back(nu_face_of_te(te->twin));
  }
  EXPECT_EQ(listed(list), across);
  // A second pass finds nothing new.
  nu_fdl_add_tdl(&node, &list);
  EXPECT_EQ(listed(list), across);
  nu_db_fdl(&list);
  for (nu_tedge* te : chain) te->twin = nullptr;
  nurbs_test::dropObject(box);
}

TEST_F(FaceListsTest, DeletingAListedFaceDeletesEveryFaceConnectedThroughTwins)
{
  struct Case {
    const char* name;
    nu_shell* (*build)();
  } cases[] = {
      {"closed box", nurbs_test::unitBoxShell},
      {"two faces sharing an edge", nurbs_test::twoFaceShell},
  };
  for (const Case& c : cases) {
    nu_shell* shell = c.build();
    nu_fdl* list = nullptr;
    nu_fdl_add(shell->face->next, &list);
    nu_fdl_del(&list);
    EXPECT_EQ(shell->face, nullptr) << c.name;
    for (nu_fdl* r : nu_ring::members(list)) EXPECT_EQ(r->face, nullptr) << c.name;
    nu_db_fdl(&list);
    nurbs_test::dropObject(shell);
  }
}

TEST_F(FaceListsTest, FacesWithoutTwinsStayAndTheShellKeepsThem)
{
  // Two faces of one shell that share no edge, and a face of another shell
  // joined to the deleted face through a twin.
  nu_shell* kept = nurbs_test::twoFaceShell();
  nu_face* a = kept->face;
  nu_face* b = a->next;
  // Cut b loose from a into a shell of its own.
  for (nu_tedge* te : nurbs_test::tedgesOf(b)) {
    if (!te->twin) continue;
    te->twin->twin = nullptr;
    te->twin = nullptr;
  }
  nu_ring::leaveRing(b, &kept->face);
  b->next = b->prev = b;
  nu_shell* other = nu_bld_sh(nullptr, nullptr, nullptr, 0, b);
  nu_shell* joined = nurbs_test::twoFaceShell();
  nu_face* c = joined->face;
  nu_face* d = c->next;
  nu_ring::leaveRing(d, &joined->face);
  d->next = d->prev = d;
  nu_shell* apart = nu_bld_sh(nullptr, nullptr, nullptr, 0, d);  // d still twinned with c

  nu_fdl* list = nullptr;
  nu_fdl_add(c, &list);
  nu_fdl_del(&list);
  // c's own shell is emptied, and d, reached through the twin, leaves its
  // own shell rather than c's.
  EXPECT_EQ(joined->face, nullptr);
  EXPECT_EQ(apart->face, nullptr);
  EXPECT_EQ(facesOf(kept), (std::vector<nu_face*>{a}));
  EXPECT_EQ(facesOf(other), (std::vector<nu_face*>{b}));
  nu_db_fdl(&list);
  for (nu_shell* s : {kept, other, joined, apart}) nurbs_test::dropObject(s);
}

}  // namespace
