/*
 * Checks how values and facts are ordered, assigned and printed, and how the database stores them.
 * Short helpers build counted values and turn objects into text, so expectations can be literal
 * strings. The database tests change a Database through addFact and removeFact and read it back
 * through getFacts, whose iteration order is part of what they check. The last test compares an
 * indexed lookup with a linear walk over the same set.
 */
#include "rulekit/database.h"
#include "rulekit/fact.h"
#include "rulekit/value.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zePlg::Fact;
using zePlg::IntegerValue;
using zePlg::StringValue;
using zePlg::Value;
using ValueRef = ze::Reference<Value>;

// Each call makes a new object, so I(1) and another I(1) compare equal yet can be changed
// independently.
ValueRef I(int v) { return new IntegerValue(v); }
ValueRef S(const char* v) { return new StringValue(v); }
ValueRef nullInt() { return new IntegerValue(); }
ValueRef nullString() { return new StringValue(); }

// Reduces a three-way result to -1, 0 or 1, so the fact tests rely on the sign alone: 5 gives 1 -
// 0 = 1.
int sign(int r) { return (r > 0) - (r < 0); }

template <class T>
std::string printed(const T& x)
{
  std::ostringstream out;
  out << x;
  return out.str();
}

TEST(RuleValueCompare, OrdersByTypeNameThenContentIgnoringNullFlags)
{
  // Bound to 7 first and then unbound, this value still holds 7 and must equal I(7).
  ValueRef unbound = I(7);
  unbound->setNull();
  // The "\xc3" row pins the byte order: as an unsigned byte it is 195 and sorts after 'z' (122),
  // while as a signed one it would be negative and sort before it.
  struct Case {
    const char* what;
    ValueRef a, b;
    int expected;
  } cases[] = {
      {"integer before string", I(5), S("5"), -1},
      {"string after integer", S(""), I(-100), 1},
      {"fresh null is 0", nullInt(), I(0), 0},
      {"fresh null string is empty", nullString(), S(""), 0},
      {"unbound keeps old content", unbound, I(7), 0},
      {"signed order", I(-3), I(2), -1},
      {"bytewise unsigned", S("\xc3"), S("z"), 1},
      {"prefix first", S("ab"), S("abc"), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zePlg::compare(*c.a, *c.b), c.expected) << c.what;
}

TEST(RuleValueAssign, CopiesContentAndNullFlagButNeverFromAnotherType)
{
  ValueRef x = nullInt();
  x->assign(*I(4));
  EXPECT_FALSE(x->isNull());
  EXPECT_EQ(static_cast<IntegerValue&>(*x).get(), 4);
  // The flag travels both ways: a bound source cleared it above, a null source sets it again here.
  x->assign(*nullInt());
  EXPECT_TRUE(x->isNull());

  ValueRef s = S("keep");
  s->assign(*I(9));
  EXPECT_FALSE(s->isNull());
  EXPECT_STREQ(static_cast<StringValue&>(*s).asChar(), "keep");
  // Across types lessThan is false in both directions, so it cannot tell these two apart; compare
  // has to settle them by type name.
  EXPECT_FALSE(s->lessThan(*I(9)));
  EXPECT_FALSE(I(9)->lessThan(*s));
}

TEST(RuleFactCompare, OrdersByPredicateArityValuesAndPatternMode)
{
  // With equal predicates the smaller arity sorts first, and the next line shows that the
  // predicate outranks arity.
  EXPECT_LT(zePlg::compare(Fact("p", S("a")), Fact("p", S("a"), S("b"))), 0);
  EXPECT_GT(zePlg::compare(Fact("q", S("a")), Fact("p", S("a"), S("b"))), 0);
  EXPECT_EQ(zePlg::compare(Fact("p", I(1), S("x")), Fact("p", I(1), S("x"))), 0);

  // Listed in ascending order, so each expected row can only fall from 1 to -1 from left to right.
  const Fact stored[] = {Fact("p", I(1), S("x")), Fact("p", I(2), S("y")), Fact("p", I(3), S("z"))};
  struct Case {
    const char* what;
    Fact pattern;
    Fact::Compare mode;
    // For p(2, Y) the 2 decides against p(1, x) and p(3, z), giving 1 and -1 in every mode. Only
    // p(2, y) reaches the null: Low puts the pattern before it (-1), High after it (1). The two
    // modes therefore bracket the matching facts. In Normal mode the null counts as its empty
    // text, which sorts before "y".
    int expected[3];  // sign of compare(pattern, stored[i])
  } cases[] = {
      {"p(X, y) Low", Fact("p", nullInt(), S("y")), Fact::Low, {-1, -1, -1}},
      {"p(X, y) High", Fact("p", nullInt(), S("y")), Fact::High, {1, 1, 1}},
      {"p(2, Y) Low", Fact("p", I(2), nullString()), Fact::Low, {1, -1, -1}},
      {"p(2, Y) High", Fact("p", I(2), nullString()), Fact::High, {1, 1, -1}},
      {"p(2, Y) Normal uses old content", Fact("p", I(2), nullString()), Fact::Normal, {1, -1, -1}},
  };
  for (Case& c : cases) {
    c.pattern.setCompare(c.mode);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(sign(zePlg::compare(c.pattern, stored[i])), c.expected[i]) << c.what << " vs " << i;
      // The stored fact on the left sees the pattern from the other side.
      EXPECT_EQ(sign(zePlg::compare(stored[i], c.pattern)), -c.expected[i]) << c.what << " vs " << i;
    }
  }
}

TEST(RuleFactPrinting, FactsAndDatabaseHaveTheirExactForms)
{
  EXPECT_EQ(printed(Fact("parent", S("tom"), S("bob"))), R"({ "parent", "tom", "bob" })");
  // The x delimiter is needed because the text contains a closing parenthesis followed by a quote,
  // which would end a plain raw string.
  EXPECT_EQ(printed(Fact("p", I(7), nullInt())), R"x({ "p", "7", "(null)" })x");
  EXPECT_EQ(printed(Fact("p", ze::vector<ValueRef>{})), R"({ "p" })");

  zePlg::Database db;
  // The {{ 0 }} row closes the list even when there are no facts.
  EXPECT_EQ(printed(db), "{\n    {{ 0 }}\n}\n");
  db.addFact("parent", S("tom"), S("bob"));
  db.addFact("age", S("tom"), I(-4));
  // Rows follow the set's order, not the order of adding: "age" comes before "parent".
  EXPECT_EQ(printed(db), "{\n"
                         "    {{ \"age\", \"tom\", \"-4\" }},\n"
                         "    {{ \"parent\", \"tom\", \"bob\" }},\n"
                         "    {{ 0 }}\n"
                         "}\n");
}

std::vector<std::string> factsOf(const zePlg::Database& db)
{
  std::vector<std::string> out;
  for (const Fact& f : db.getFacts())
    out.push_back(printed(f));
  return out;
}

TEST(RuleFactDatabase, KeepsOneOfEqualFactsAndRemovesByEquality)
{
  zePlg::Database db;
  db.addFact("p", I(1));
  db.addFact("p", I(1));
  db.addFact("p", I(2));
  // Sorts last although its values are the smallest, since three values outrank one before any
  // content is compared.
  db.addFact(Fact("p", I(0), I(0), I(0)));
  EXPECT_EQ(factsOf(db), (std::vector<std::string>{R"({ "p", "1" })", R"({ "p", "2" })",
                                                   R"({ "p", "0", "0", "0" })"}));
  // A pattern in a search mode equals no stored fact.
  Fact pattern("p", nullInt());
  pattern.setCompare(Fact::Low);
  db.removeFact(pattern);
  // Four adds less one duplicate leave three, and the removal by pattern took none.
  EXPECT_EQ(db.getFacts().size(), 3u);
  db.removeFact(Fact("p", I(1)));
  EXPECT_EQ(factsOf(db), (std::vector<std::string>{R"({ "p", "2" })", R"({ "p", "0", "0", "0" })"}));
}

// A stored fact used to keep the caller's value objects: binding one later
// reordered a key of the set in place, so lookups and removals missed.
TEST(RuleFactDatabase, LaterChangesToTheCallersValuesLeaveStoredFactsAlone)
{
  zePlg::Database db;
  ValueRef a = I(1), b = I(2), c = I(3);
  db.addFact("p", a);
  db.addFact("p", b);
  db.addFact("p", c);
  // Assigning through the object changes it in place; writing a = I(9) would only point the
  // reference elsewhere and test nothing.
  static_cast<IntegerValue&>(*a) = IntegerValue(9);  // rebinds the caller's object
  // Content stays 2 here, so a shared value would show up only as "(null)" in the printed fact.
  b->setNull();
  EXPECT_EQ(factsOf(db), (std::vector<std::string>{R"({ "p", "1" })", R"({ "p", "2" })", R"({ "p", "3" })"}));
  EXPECT_EQ(db.getFacts().count(Fact("p", I(1))), 1u);
  db.removeFact(Fact("p", I(3)));
  db.removeFact(Fact("p", I(1)));
  EXPECT_EQ(factsOf(db), (std::vector<std::string>{R"({ "p", "2" })"}));
}

// The first fact of each leading key, kept by the database through adds,
// removes and copies, against a brute-force walk of the ordered set.
TEST(RuleFactDatabase, LeadingKeysFollowRandomAddsAndRemoves)
{
  // A fixed seed repeats the same sequence on every run with the same standard library.
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto randomFact = [&] {
    // "p" is a prefix of "pq", so a lookup that matched predicates by prefix would be caught.
    static const char* const predicates[] = {"p", "q", "pq"};
    const char* predicate = predicates[pick(0, 2)];
    // The small range makes duplicates and successful removals common: 3 predicates, 2 types and
    // 41 numbers give 246 one-value facts and, with 4 second values, 984 two-value ones.
    ValueRef first = pick(0, 1) ? I(pick(0, 40)) : S(std::to_string(pick(0, 40)).c_str());
    if (pick(0, 3) == 0) return Fact(predicate, first);
    return Fact(predicate, first, I(pick(0, 3)));
  };
  zePlg::Database db;
  for (int step = 0; step < 4000; ++step) {
    const Fact f = randomFact();
    // About one step in three removes, so the set grows while keys still vanish and return.
    if (pick(0, 2) == 0)
      db.removeFact(f);
    else
      db.addFact(f);
    if (step % 97 != 0) continue;
    // The copy must answer with iterators into its own set; one still pointing into the original
    // would fail the comparison below.
    const zePlg::Database copy(db);
    for (const zePlg::Database* d : {static_cast<const zePlg::Database*>(&db), &copy})
      for (int probe = 0; probe < 60; ++probe) {
        const Fact pattern = randomFact();
        // Starts false, so the assertion proves that the call itself set it.
        bool known = false;
        const auto got = d->firstWithLeadingValue(pattern, known);
        ASSERT_TRUE(known);
        // Stays at end() when no fact has this key, which is then the answer the lookup must give
        // too.
        auto expected = d->getFacts().end();
        for (auto it = d->getFacts().begin(); it != d->getFacts().end(); ++it)
          if (it->predicate() == pattern.predicate() && it->arity() == pattern.arity() &&
              zePlg::compare(*it->values()[0], *pattern.values()[0]) == 0) {
            expected = it;
            break;
          }
        ASSERT_TRUE(got == expected) << "step " << step;
      }
  }
}

}  // namespace
