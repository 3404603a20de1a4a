/*
 * Checks the pointer work on circular point lists: cutting out a chain, joining two rings,
 * searching and moving by identifier, and handing rings to a span pair. The records live in
 * vectors and are merely relinked, so nothing has to be freed and results can be compared as
 * positions in the vector.
 */
#include "nurbs/ssi/point_rings.h"

#include "nurbs/cci/working_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records with the given identifiers, linked into one ring in order.
struct Ring {
  // The links are addresses of elements in this vector, so it must not grow, and copying a Ring
  // would leave the copy's links in the original's storage.
  std::vector<nu_xssd> pool;
  nu_xssd* head = nullptr;
  explicit Ring(const std::vector<int>& ids) : pool(ids.size())
  {
    for (std::size_t k = 0; k < ids.size(); ++k) {
      pool[k].V_id = ids[k];
      pool[k].next = &pool[(k + 1) % ids.size()];
      // Adding the size before subtracting 1 keeps the unsigned index from wrapping at k = 0,
      // where the predecessor is the last element.
      pool[k].prev = &pool[(k + ids.size() - 1) % ids.size()];
    }
    if (!pool.empty()) head = &pool[0];
  }
  // The pool positions of a ring's members from its head, checking that
  // prev mirrors next all the way round.
  std::vector<int> order(nu_xssd* from) const
  {
    std::vector<int> out;
    nu_xssd* m = from;
    // The size limit ends the walk on a ring that never returns to its start; the surplus entry
    // then makes the comparison fail. A null start gives an empty list.
    while (m && out.size() <= pool.size()) {
      out.push_back(static_cast<int>(m - pool.data()));
      EXPECT_EQ(m->next->prev, m);
      m = m->next;
      if (m == from) break;
    }
    return out;
  }
};

TEST(PointRingsTest, ExtractingAChainClosesItAndMovesTheHeadOnWhenItWasInside)
{
  const struct {
    std::string what;
    int first, last, size;
    std::vector<int> rest, chain;
  } cases[] = {
      {"one point in the middle", 2, 2, 5, {0, 1, 3, 4}, {2}},
      {"a chain in the middle", 1, 3, 5, {0, 4}, {1, 2, 3}},
      {"a chain holding the head", 4, 1, 5, {2, 3}, {4, 0, 1}},
      {"the head alone", 0, 0, 3, {1, 2}, {0}},
      {"the whole ring", 1, 0, 3, {}, {1, 2, 0}},
      {"a ring of one", 0, 0, 1, {}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All records share identifier 7, so the extraction can go by the addresses of the two end
    // records alone.
    Ring r(std::vector<int>(static_cast<std::size_t>(c.size), 7));
    // Chain ends follow next links and may wrap: from 4 to 1 in a ring of five takes 4, 0, 1 and
    // moves the head on to 2. Taking the whole ring leaves the head null.
    nu_xssd_extract(&r.head, &r.pool[static_cast<std::size_t>(c.first)], &r.pool[static_cast<std::size_t>(c.last)]);
    EXPECT_EQ(r.order(r.head), c.rest);
    EXPECT_EQ(r.order(&r.pool[static_cast<std::size_t>(c.first)]), c.chain);
  }
}

TEST(PointRingsTest, InsertingJoinsRingsAndAcceptsEmptyOnes)
{
  Ring a({1, 2, 3}), b({4, 5});
  // The calls with an empty side come first, while both rings are still separate.
  EXPECT_EQ(nu_xssd_insert(nullptr, nullptr), nullptr);
  EXPECT_EQ(nu_xssd_insert(a.head, nullptr), a.head);
  EXPECT_EQ(nu_xssd_insert(nullptr, b.head), b.head);
  nu_xssd* joined = nu_xssd_insert(a.head, b.head);
  ASSERT_EQ(joined, a.head);
  std::vector<int> ids;
  nu_xssd* m = joined;
  do {
    ids.push_back(m->V_id);
    EXPECT_EQ(m->next->prev, m);
    m = m->next;
  } while (m != joined && ids.size() < 10);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(PointRingsTest, PointsOfOneIdentifierAreFoundAndMovedInRingOrder)
{
  // The count, the remaining ring and the extracted ring are all checked. When the head matches it
  // moves on: removing identifier 1 from {1, 2, 1, 3, 1} leaves position 1 as the new head.
  const struct {
    std::string what;
    std::vector<int> ids;
    int id, all, moved;
    std::vector<int> rest, out;  // pool positions
  } cases[] = {
      {"every match, the head among them", {1, 2, 1, 3, 1}, 1, 1, 3, {1, 3}, {0, 2, 4}},
      {"only the first of two", {2, 1, 1}, 1, 0, 1, {0, 2}, {1}},
      {"no match", {2, 3}, 1, 1, 0, {0, 1}, {}},
      {"an empty ring", {}, 1, 1, 0, {}, {}},
      {"every point matches", {4, 4}, 4, 1, 2, {}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ring r(c.ids);
    EXPECT_EQ(nu_q_Vid_in_xssdl(r.head, c.id), c.moved > 0 ? 1 : 0);
    nu_xssd stale{};
    nu_xssd* out = &stale;  // overwritten, also when nothing moves
    EXPECT_EQ(nu_extract_xssds_Vid(c.id, c.all, &r.head, &out), c.moved);
    EXPECT_EQ(r.order(r.head), c.rest);
    EXPECT_EQ(r.order(out), c.out);
    // After a single extraction a second match may remain, so absence is required just when all
    // were requested.
    if (c.all) {
      EXPECT_EQ(nu_q_Vid_in_xssdl(r.head, c.id), 0);
    }
  }
}

TEST(PointRingsTest, ASpanPairTakesARingFirstAndAppendsLaterOnes)
{
  Ring a({1, 2}), b({3});
  nu_spAspB pair{};
  nu_xssd_add_to_spAspB(nullptr, &pair);
  EXPECT_EQ(pair.xssd0, nullptr);
  // With no pair to receive it the ring stays untouched, and the next call can still hand it over.
  nu_xssd_add_to_spAspB(a.head, nullptr);
  nu_xssd_add_to_spAspB(a.head, &pair);
  EXPECT_EQ(pair.xssd0, a.head);
  nu_xssd_add_to_spAspB(b.head, &pair);
  ASSERT_EQ(pair.xssd0, a.head);
  // The later ring goes in behind the last point, just before the head, giving the order 1, 2, 3.
  EXPECT_EQ(a.head->prev, b.head);
  EXPECT_EQ(a.head->next->next, b.head);
  EXPECT_EQ(b.head->next, a.head);
}

}  // namespace
