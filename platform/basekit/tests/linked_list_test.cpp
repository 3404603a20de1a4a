#include "platform/basekit/linked_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Item : zeUtil::LinkedListNode<Item> {
  explicit Item(int v) : value(v) {}
  int value;
};

std::vector<int> values(zeUtil::LinkedListNode<Item>& head)
{
  std::vector<int> out;
  for (auto* n = head.next(); n != &head; n = n->next()) out.push_back(n->object()->value);
  return out;
}

TEST(LinkedList, MoveToFrontAndSelfUnlinking)
{
  zeUtil::LinkedListNode<Item> head;
  EXPECT_TRUE(head.isEmpty());
  EXPECT_EQ(head.next(), &head);
  Item a(1), b(2);
  auto c = std::make_unique<Item>(3);
  a.linkBefore(head);
  b.linkBefore(head);
  c->linkBefore(head);
  EXPECT_EQ(values(head), (std::vector<int>{1, 2, 3}));
  c->linkAfter(head);  // most recently used to the front
  EXPECT_EQ(values(head), (std::vector<int>{3, 1, 2}));
  c->linkAfter(head);  // already there
  EXPECT_EQ(values(head), (std::vector<int>{3, 1, 2}));
  c.reset();           // a destroyed node leaves its list
  EXPECT_EQ(values(head), (std::vector<int>{1, 2}));
  a.unlink();
  b.unlink();
  EXPECT_TRUE(head.isEmpty());
  EXPECT_FALSE(a.isLinked());
}

}  // namespace
