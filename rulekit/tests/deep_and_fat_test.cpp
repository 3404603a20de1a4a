// Queries whose size comes from the caller: conjunctions, disjunctions and
// negations nested 100,000 deep, recursive rules with 200 extra goals in
// their body, and chains longer than the rule depth limit. Each case checks
// its answers against a closed form; none checks time (the side-by-side
// timing against SWI-Prolog is in bench/rulekit).

#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/rule.h"
#include "rulekit/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zePlg;
using ValueRef = ze::Reference<Value>;
using Values = ze::vector<ValueRef>;

ValueRef I(int v) { return new IntegerValue(v); }
ValueRef S(const char* v) { return new StringValue(v); }
ValueRef nullInt() { return new IntegerValue(); }
ValueRef nullString() { return new StringValue(); }

std::string text(const ValueRef& v)
{
  if (v->isNull()) return "null";
  if (auto* i = dynamic_cast<IntegerValue*>(v.get())) return std::to_string(i->get());
  return static_cast<StringValue&>(*v).asChar();
}

// next(i, i + 1) for i in [0, links), ok(i) for i in [0, links].
void addChain(Interpreter& in, int links)
{
  for (int i = 0; i < links; ++i)
    in.getDB().addFact("next", I(i), I(i + 1));
  for (int i = 0; i <= links; ++i)
    in.getDB().addFact("ok", I(i));
}

// below(X, Y) :- next(X, Y) ; next(X, Z), below(Z, Y).
Expression below(const Values& v)
{
  ValueRef z = nullInt();
  return clause("next", v[0], v[1]) || (clause("next", v[0], z) && clause("below", z, v[1]));
}

// fat(X, Y) :- next(X, Y) ; next(X, Z), ok(Z) (200 times), fat(Z, Y).
Expression fat(const Values& v)
{
  ValueRef z = nullInt();
  Expression body = clause("next", v[0], z);
  for (int k = 0; k < 200; ++k)
    body = body && clause("ok", z);
  return clause("next", v[0], v[1]) || (body && clause("fat", z, v[1]));
}

// fatLeft(X, Y) :- (next(X, Z), ok(Z) (200 times), fatLeft(Z, Y)) ; next(X, Y),
// the body nested to the right. The recursive branch comes first, so the
// deepest answer comes first.
Expression fatLeft(const Values& v)
{
  ValueRef z = nullInt();
  Expression body = clause("fatLeft", z, v[1]);
  for (int k = 0; k < 200; ++k)
    body = clause("ok", z) && body;
  return (clause("next", v[0], z) && body) || clause("next", v[0], v[1]);
}

struct Outcome {
  std::vector<std::string> rows;  // the watched values of each solution
  bool truncated = false;
  bool leftUnbound = true;  // every watched value null after the last solution
};

Outcome solveAll(const Interpreter& in, Expression expression, const Values& watched)
{
  Outcome out;
  Query query(expression);
  while (query.solve(in)) {
    std::string row;
    for (const ValueRef& v : watched)
      row += (row.empty() ? "" : ",") + text(v);
    out.rows.push_back(row);
  }
  out.truncated = query.truncated();
  for (const ValueRef& v : watched)
    out.leftUnbound = out.leftUnbound && v->isNull();
  return out;
}

std::vector<std::string> counting(int from, int to)
{
  std::vector<std::string> rows;
  for (int i = from; i <= to; ++i)
    rows.push_back(std::to_string(i));
  return rows;
}

constexpr int deep = 100000;

TEST(RuleDeepQueries, AnswersOfDeepAndFatQueriesFollowTheirClosedForms)
{
  Interpreter in;
  addChain(in, deep);
  in.getRules().insert(Rule("below", 2, below));
  in.getRules().insert(Rule("fat", 2, fat));
  in.getRules().insert(Rule("fatLeft", 2, fatLeft));

  struct Case {
    const char* what;
    std::function<Expression(ValueRef)> make;  // the query over its answer variable
    std::vector<std::string> expected;
    bool truncated;
  } cases[] = {
      {"a walk of 100,000 steps as a left-nested conjunction",
       [](ValueRef answer) {
         ValueRef at = I(0);
         Expression e = clause("ok", at);
         for (int k = 0; k < deep; ++k) {
           ValueRef to = k + 1 == deep ? answer : nullInt();
           e = e && clause("next", at, to);
           at = to;
         }
         return e;
       },
       {std::to_string(deep)}, false},
      {"the same walk right-nested",
       [](ValueRef answer) {
         std::vector<ValueRef> at{I(0)};
         for (int k = 1; k < deep; ++k)
           at.push_back(nullInt());
         at.push_back(answer);
         Expression e = clause("next", at[deep - 1], at[deep]);
         for (int k = deep - 2; k >= 0; --k)
           e = clause("next", at[k], at[k + 1]) && e;
         return e;
       },
       {std::to_string(deep)}, false},
      {"a left-nested disjunction of 100,000 goals",
       [](ValueRef answer) {
         Expression e = clause("next", I(0), answer);
         for (int k = 1; k < deep; ++k)
           e = e || clause("next", I(k), answer);
         return e;
       },
       counting(1, deep), false},
      {"a right-nested disjunction of 100,000 goals",
       [](ValueRef answer) {
         Expression e = clause("next", I(deep - 1), answer);
         for (int k = deep - 2; k >= 0; --k)
           e = clause("next", I(k), answer) || e;
         return e;
       },
       counting(1, deep), false},
      {"100,000 negations around a goal",
       [](ValueRef answer) {
         Expression e = clause("ok", I(7));
         for (int k = 0; k < deep; ++k)
           e = !e;
         return clause("next", I(3), answer) && e;
       },
       {"4"}, false},
      {"100,001 negations around a goal",
       [](ValueRef answer) {
         Expression e = clause("ok", I(7));
         for (int k = 0; k <= deep; ++k)
           e = !e;
         return clause("next", I(3), answer) && e;
       },
       {}, false},
      {"a recursive rule with 200 extra goals, 900 levels",
       [](ValueRef answer) { return clause("fat", I(deep - 900), answer); }, counting(deep - 899, deep), false},
      {"the same with the recursive branch first",
       [](ValueRef answer) { return clause("fatLeft", I(deep - 900), answer); }, [] {
         std::vector<std::string> rows = counting(deep - 899, deep);
         return std::vector<std::string>(rows.rbegin(), rows.rend());
       }(),
       false},
      {"a chain of 999 links below the limit",
       [](ValueRef answer) { return clause("below", I(deep - 999), answer); }, counting(deep - 998, deep), false},
      // The last goal is cut, though it would have found nothing.
      {"a chain of 1,000 links reaches the limit",
       [](ValueRef answer) { return clause("below", I(deep - 1000), answer); }, counting(deep - 999, deep),
       true},
      {"a chain of 1,001 links is cut", [](ValueRef answer) { return clause("below", I(deep - 1001), answer); },
       counting(deep - 1000, deep - 1), true},
      {"a chain of 100,000 links is cut", [](ValueRef answer) { return clause("below", I(0), answer); },
       counting(1, 1000), true},
      {"a fat chain of 100,000 links is cut", [](ValueRef answer) { return clause("fat", I(0), answer); },
       counting(1, 1000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueRef answer = nullInt();
    const Outcome out = solveAll(in, c.make(answer), {answer});
    EXPECT_EQ(out.rows.size(), c.expected.size());
    EXPECT_TRUE(out.rows == c.expected);
    EXPECT_EQ(out.truncated, c.truncated);
    EXPECT_TRUE(out.leftUnbound);
  }
}

// A cut at the depth limit is told only where it happened: a query that
// stays inside the limit, or whose deep goal has facts, is complete.
TEST(RuleDeepQueries, TruncationIsToldWhereTheLimitCutAGoal)
{
  Interpreter in;
  addChain(in, 1200);
  in.getRules().insert(Rule("below", 2, below));
  ValueRef y = nullInt();

  Query cut(clause("below", I(0), y));
  EXPECT_FALSE(cut.truncated());
  int count = 0;
  while (cut.solve(in))
    ++count;
  EXPECT_EQ(count, Query::ruleDepthLimit);
  EXPECT_TRUE(cut.truncated());
  Query copy = cut;
  EXPECT_TRUE(copy.truncated());

  EXPECT_FALSE(solveAll(in, clause("below", I(1200 - 5), y), {y}).truncated);
  // A cut goal inside a negation is told too: the negation may then succeed
  // where the full answer would not.
  EXPECT_TRUE(solveAll(in, !clause("below", I(0), I(1200)), {}).truncated);
  EXPECT_FALSE(solveAll(in, !clause("below", I(0), I(7)), {}).truncated);
}

// Building and releasing an expression a million levels deep must not
// recurse on the stack.
TEST(RuleDeepQueries, MillionDeepExpressionsAreBuiltAndReleased)
{
  Expression leaf = invokeMatch(Fact("p", nullInt()));
  for (int kind = 0; kind < 4; ++kind) {
    Expression e = leaf;
    for (int k = 0; k < 1000000; ++k) {
      switch (kind) {
      case 0: e = e && leaf; break;
      case 1: e = leaf || e; break;
      case 2: e = !e; break;
      case 3: e = (k % 2 ? leaf && e : e || leaf); break;
      }
    }
    Interpreter in;
    in.getDB().addFact("p", I(1));
    Query query(e);
    int count = 0;
    while (query.solve(in) && count < 5)
      ++count;
    EXPECT_EQ(count, kind % 2 ? 5 : 1) << kind;
  }
}

// An equality test between two unbound values used to be compared again
// after a later goal bound one of them, so the conjunction answered false
// with that binding left in place. A failed query binds nothing; the test is
// decided by the values as they stand when it is reached.
TEST(RuleDeepQueries, EqualityIsDecidedWhenReached)
{
  Interpreter in;
  in.getDB().addFact("q", S("a"));
  ValueRef x = nullString(), y = nullString();
  const Outcome out = solveAll(in, (Argument(x) == Argument(y)) && clause("q", y), {x, y});
  EXPECT_TRUE(out.rows == std::vector<std::string>{"null,a"});
  EXPECT_TRUE(out.leftUnbound);

  // Whatever the answer, a query that returns false leaves its values as
  // it found them.
  ValueRef u = nullString(), w = nullString();
  Query query((Argument(u) == Argument(w)) && clause("q", w) && equal(w, S("b")));
  EXPECT_FALSE(query.solve(in));
  EXPECT_TRUE(u->isNull());
  EXPECT_TRUE(w->isNull());
}

}  // namespace
