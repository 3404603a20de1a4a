#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/rule.h"
#include "rulekit/value.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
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

// Every solution of `expression`, each as the watched values joined by ','.
std::vector<std::string> solutions(const Interpreter& in, Expression expression, const Values& watched)
{
  std::vector<std::string> out;
  Query query(expression);
  while (query.solve(in)) {
    std::string row;
    for (const ValueRef& v : watched)
      row += (row.empty() ? "" : ",") + text(v);
    out.push_back(row);
    if (out.size() > 1000) break;  // a runaway solver must not hang the test
  }
  return out;
}

using Rows = std::vector<std::string>;

class RuleFamily : public ::testing::Test {
protected:
  RuleFamily()
  {
    in.getDB().addFact("parent", S("tom"), S("bob"));
    in.getDB().addFact("parent", S("tom"), S("liz"));
    in.getDB().addFact("parent", S("bob"), S("ann"));
    for (int v : {1, 2, 3})
      in.getDB().addFact("p", I(v));
    for (int v : {2, 3, 4})
      in.getDB().addFact("q", I(v));
  }
  Interpreter in;
};

TEST_F(RuleFamily, GoalBindsEachMatchingFactThenUnbinds)
{
  ValueRef x = nullString();
  Query query(clause("parent", S("tom"), x));
  ASSERT_TRUE(query.solve(in));
  EXPECT_EQ(text(x), "bob");
  ASSERT_TRUE(query.solve(in));
  EXPECT_EQ(text(x), "liz");
  EXPECT_FALSE(query.solve(in));
  EXPECT_TRUE(x->isNull());
  // Past the end it stays at the end, for copies too.
  Query copy = query;
  EXPECT_FALSE(copy.solve(in));
  EXPECT_FALSE(query.solve(in));
  EXPECT_TRUE(x->isNull());
}

TEST_F(RuleFamily, ExpressionsEnumerateInTheirDocumentedOrder)
{
  ValueRef x = nullString(), y = nullString(), n = nullInt(), m = nullInt();
  struct Case {
    const char* what;
    Expression expression;
    Values watched;
    Rows expected;
  } cases[] = {
      {"all facts in database order", clause("parent", x, y), {x, y}, {"bob,ann", "tom,bob", "tom,liz"}},
      {"no fact, no rule", clause("nobody", x), {x}, {}},
      {"other arity", clause("parent", x), {x}, {}},
      {"join on a shared variable", clause("p", n) && clause("q", n), {n}, {"2", "3"}},
      {"right varies fastest", clause("p", n) && clause("q", m), {n, m},
       {"1,2", "1,3", "1,4", "2,2", "2,3", "2,4", "3,2", "3,3", "3,4"}},
      {"left solutions first", clause("q", n) || clause("p", n), {n}, {"2", "3", "4", "1", "2", "3"}},
      {"join through two goals", clause("parent", x, y) && clause("parent", y, S("ann")), {x, y}, {"tom,bob"}},
      {"equal bound values", equal(I(2), I(2)), {}, {""}},
      {"different values", Argument(I(2)) == Argument(I(3)), {}, {}},
      {"different types", equal(I(2), S("2")), {}, {}},
      {"not equal", clause("p", n) && (Argument(n) != Argument(I(2))), {n}, {"1", "3"}},
      {"negation filters", clause("p", n) && !clause("q", n), {n}, {"1"}},
      {"negation of nothing", !clause("nobody", x), {x}, {"null"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(solutions(in, c.expression, c.watched), c.expected) << c.what;
}

// parent(X, Y) :- parent(Y, X): answers only when no parent fact matches.
Expression childOf(const Values& v) { return clause("parent", v[1], v[0]); }
Expression nothing(const Values& v) { return clause("nobody", v[0], v[1]); }

TEST_F(RuleFamily, RuleAnswersOnlyWhenNoFactMatches)
{
  in.getRules().insert(Rule("parent", 2, childOf));
  in.getRules().insert(Rule("parent", 2, nothing));
  ASSERT_EQ(in.getRules().size(), 1u);
  EXPECT_EQ(compare(Rule("parent", 2, childOf), Rule("parent", 2, nothing)), 1);

  ValueRef x = nullString();
  EXPECT_EQ(solutions(in, clause("parent", S("tom"), x), {x}), (Rows{"bob", "liz"}));
  EXPECT_EQ(solutions(in, clause("parent", S("ann"), x), {x}), (Rows{"bob"}));
  EXPECT_EQ(solutions(in, clause("parent", S("liz"), S("tom")), {}), (Rows{""}));
  EXPECT_TRUE(x->isNull());
}

// A repeated variable used to be bound from its first position and never
// compared with the stored value at the second.
TEST(RuleSolver, RepeatedVariableMatchesOnlyEqualStoredValues)
{
  Interpreter in;
  in.getDB().addFact("p", I(1), I(2));
  in.getDB().addFact("p", I(3), I(3));
  in.getDB().addFact("p", I(4), I(5));
  ValueRef x = nullInt();
  EXPECT_EQ(solutions(in, clause("p", x, x), {x}), (Rows{"3"}));
  EXPECT_TRUE(x->isNull());
}

// Negation used to leave the inner goal's first binding in place, so the
// goal after it saw a bound value it never asked for.
TEST_F(RuleFamily, NegationLeavesVariablesAsItFoundThem)
{
  ValueRef y = nullInt();
  Query failing(!clause("q", y));
  EXPECT_FALSE(failing.solve(in));
  EXPECT_TRUE(y->isNull());

  // r(Y) has two facts; with Y left bound to 2 by the negation, only one showed.
  ValueRef z = nullInt();
  in.getDB().addFact("r", I(2));
  in.getDB().addFact("r", I(7));
  EXPECT_EQ(solutions(in, (!clause("q", z) || clause("p", S("none"))) || clause("r", z), {z}), (Rows{"2", "7"}));
}

// A variable used to be "bound" from a stored value of the other type: the
// assignment did not take, yet the fact counted as a solution.
TEST(RuleSolver, VariableBindsOnlyToItsOwnType)
{
  Interpreter in;
  in.getDB().addFact("v", I(1));
  in.getDB().addFact("v", I(2));
  in.getDB().addFact("v", S("a"));
  ValueRef n = nullInt(), s = nullString();
  EXPECT_EQ(solutions(in, clause("v", n), {n}), (Rows{"1", "2"}));
  EXPECT_EQ(solutions(in, clause("v", s), {s}), (Rows{"a"}));
}

Expression loops(const Values& v) { return clause("loop", v[0]); }
// below(X, Y) :- next(X, Y) ; next(X, Z), below(Z, Y).
Expression below(const Values& v)
{
  ValueRef z = nullInt();
  return clause("next", v[0], v[1]) || (clause("next", v[0], z) && clause("below", z, v[1]));
}

TEST(RuleSolver, NestedRuleCallsStopAtTheDepthLimit)
{
  Interpreter in;
  in.getRules().insert(Rule("loop", 1, loops));
  in.getRules().insert(Rule("below", 2, below));
  const int chain = Query::ruleDepthLimit + 50;
  for (int i = 0; i < chain; ++i)
    in.getDB().addFact("next", I(i), I(i + 1));

  ValueRef x = nullInt();
  Query endless(clause("loop", x));
  EXPECT_FALSE(endless.solve(in));
  EXPECT_FALSE(endless.solve(in));
  EXPECT_TRUE(x->isNull());

  // Within the limit a deep chain is followed to its end; beyond it a goal
  // has no solution.
  ValueRef y = nullInt();
  const Rows near = solutions(in, clause("below", I(chain - 10), y), {y});
  EXPECT_EQ(near.size(), 10u);
  EXPECT_EQ(near.back(), std::to_string(chain));
  const Rows far = solutions(in, clause("below", I(0), y), {y});
  EXPECT_GE(far.size(), 10u);
  EXPECT_LT(far.size(), static_cast<std::size_t>(chain));
  EXPECT_TRUE(solutions(in, clause("below", I(0), I(chain)), {}).empty());
}

}  // namespace

namespace {

// A caller's own value class: the database cannot hash it, so goals over it
// must still be found by the ordered search.
class Colour : public Value {
public:
  explicit Colour(int c) : Value("colour"), c_(c), null_(false) {}
  Colour() : Value("colour") {}
  bool lessThan(const Value& other) const override
  {
    auto* o = dynamic_cast<const Colour*>(&other);
    return o && c_ < o->c_;
  }
  bool isNull() const override { return null_; }
  void setNull() override { null_ = true; }
  void assign(const Value& other) override
  {
    if (auto* o = dynamic_cast<const Colour*>(&other)) {
      c_ = o->c_;
      null_ = o->null_;
    }
  }
  ze::Reference<Value> clone() const override { return new Colour(*this); }

protected:
  void print(std::ostream& out) const override { out << "colour" << c_; }

private:
  int c_ = 0;
  bool null_ = true;
};

TEST(RuleSolver, GoalsWithABoundFirstValueFollowAddsRemovesAndCopies)
{
  Interpreter in;
  Database& db = in.getDB();
  for (const char* child : {"a", "b", "c"})
    db.addFact("parent", S("tom"), S(child));
  db.addFact("parent", S("bob"), S("d"));
  db.addFact("parent", I(1), S("e"));
  ValueRef x = nullString();
  auto childrenOf = [&](const Interpreter& i, ValueRef who) { return solutions(i, clause("parent", who, x), {x}); };

  db.removeFact(Fact("parent", S("tom"), S("a")));  // the first of its run
  EXPECT_EQ(childrenOf(in, S("tom")), (Rows{"b", "c"}));
  db.removeFact(Fact("parent", S("tom"), S("c")));
  db.removeFact(Fact("parent", S("tom"), S("b")));
  EXPECT_EQ(childrenOf(in, S("tom")), (Rows{}));
  db.addFact("parent", S("tom"), S("z"));
  db.addFact("parent", S("tom"), S("y"));
  EXPECT_EQ(childrenOf(in, S("tom")), (Rows{"y", "z"}));
  EXPECT_EQ(childrenOf(in, I(1)), (Rows{"e"}));
  EXPECT_EQ(childrenOf(in, S("1")), (Rows{}));
  EXPECT_EQ(solutions(in, clause("parent", S("tom"), S("y")), {}), (Rows{""}));

  // Copies answer from their own facts, also after the original is gone.
  {
    auto original = std::make_unique<Interpreter>(in);
    Interpreter copied(*original);
    Interpreter assigned;
    assigned = *original;
    original->getDB().removeFact(Fact("parent", S("bob"), S("d")));
    EXPECT_EQ(childrenOf(*original, S("bob")), (Rows{}));
    original.reset();
    EXPECT_EQ(childrenOf(copied, S("bob")), (Rows{"d"}));
    EXPECT_EQ(childrenOf(assigned, S("bob")), (Rows{"d"}));
  }

  // Facts led by a caller's own value class.
  db.addFact("parent", ValueRef(new Colour(2)), S("red"));
  EXPECT_EQ(childrenOf(in, ValueRef(new Colour(2))), (Rows{"red"}));
  EXPECT_EQ(childrenOf(in, S("tom")), (Rows{"y", "z"}));
  db.removeFact(Fact("parent", ValueRef(new Colour(2)), S("red")));
  EXPECT_EQ(childrenOf(in, ValueRef(new Colour(2))), (Rows{}));
}

}  // namespace

namespace {

// A caller's own clause: X takes low..high in turn.
class Range : public Clause {
public:
  Range(ValueRef x, int low, int high) : x_(std::move(x)), low_(low), high_(high) {}
  ze::Reference<Evaluator> createEvaluator(const Interpreter& in) const override
  {
    return new Eval(in, x_, low_, high_);
  }

private:
  class Eval : public Evaluator {
  public:
    Eval(const Interpreter& in, ValueRef x, int low, int high) : Evaluator(in), x_(std::move(x)), low_(low), high_(high)
    {
    }
    bool valid() const override { return at_ <= high_; }
    void first() override
    {
      at_ = low_;
      bind();
    }
    void next() override
    {
      ++at_;
      bind();
    }
    bool bound() const override { return !x_->isNull(); }

  private:
    void bind()
    {
      if (at_ <= high_)
        x_->assign(IntegerValue(at_));
      else
        x_->setNull();
    }
    ValueRef x_;
    int low_, high_, at_ = 0;
  };
  ValueRef x_;
  int low_, high_;
};

// A caller's own clause that solves a library expression through the
// expression's own evaluator.
class Through : public Clause {
public:
  explicit Through(Expression inner) : inner_(std::move(inner)) {}
  ze::Reference<Evaluator> createEvaluator(const Interpreter& in) const override
  {
    return new Eval(in, inner_.clause()->createEvaluator(in));
  }

private:
  class Eval : public Evaluator {
  public:
    Eval(const Interpreter& in, ze::Reference<Evaluator> inner) : Evaluator(in), inner_(std::move(inner)) {}
    bool valid() const override { return inner_->valid(); }
    void first() override { inner_->first(); }
    void next() override { inner_->next(); }
    bool bound() const override { return inner_->bound(); }

  private:
    ze::Reference<Evaluator> inner_;
  };
  Expression inner_;
};

// hop(X, Y) :- next(X, Y) ; next(X, Z), <hop(Z, Y) through a caller's clause>.
Expression hop(const Values& v)
{
  ValueRef z = nullInt();
  return clause("next", v[0], v[1]) ||
         (clause("next", v[0], z) && Expression(new Through(clause("hop", z, v[1]))));
}

TEST(RuleSolver, CallersOwnClausesAreSolvedThroughTheirEvaluators)
{
  Interpreter in;
  for (int v : {2, 3, 4})
    in.getDB().addFact("q", I(v));
  ValueRef x = nullInt(), y = nullInt();

  // Started where solving reaches them, advanced on backtracking.
  EXPECT_EQ(solutions(in, Expression(new Range(x, 1, 3)) && clause("q", x), {x}), (Rows{"2", "3"}));
  EXPECT_EQ(solutions(in, clause("q", y) && Expression(new Range(x, 1, 2)), {y, x}),
            (Rows{"2,1", "2,2", "3,1", "3,2", "4,1", "4,2"}));
  EXPECT_EQ(solutions(in, !(Expression(new Range(x, 5, 6)) && clause("q", x)), {x}), (Rows{"null"}));
  EXPECT_TRUE(x->isNull());

  // A library expression's own evaluator, driven by hand, answers as a
  // query does and leaves its variables as it found them.
  Expression both = clause("q", y) && clause("q", x) && equal(x, y);
  ze::Reference<Evaluator> evaluator = both.clause()->createEvaluator(in);
  Rows rows;
  for (evaluator->first(); evaluator->valid(); evaluator->next()) {
    EXPECT_TRUE(evaluator->bound());
    rows.push_back(text(y) + "," + text(x));
  }
  EXPECT_EQ(rows, (Rows{"2,2", "3,3", "4,4"}));
  EXPECT_TRUE(x->isNull() && y->isNull());

  // Rule calls made inside a caller's clause count towards the depth limit,
  // and a cut there is told to the query.
  in.getRules().insert(Rule("hop", 2, hop));
  for (int i = 0; i < 1200; ++i)
    in.getDB().addFact("next", I(i), I(i + 1));
  Query near(clause("hop", I(1190), y));
  int count = 0;
  while (near.solve(in))
    ++count;
  EXPECT_EQ(count, 10);
  EXPECT_FALSE(near.truncated());
  Query far(clause("hop", I(0), y));
  count = 0;
  while (far.solve(in))
    ++count;
  EXPECT_EQ(count, Query::ruleDepthLimit);
  EXPECT_TRUE(far.truncated());
  EXPECT_TRUE(y->isNull());
}

}  // namespace
