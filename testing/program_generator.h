#pragma once
// Random rule programs written both as expressions here and as Prolog text,
// for the comparison with SWI-Prolog (rulekit's tests and its benchmarks).
// A seeded generator makes fact databases (integers and lower-case strings,
// arities 1 to 3, duplicates included), picks rules from a fixed family
// (conjunction, disjunction, negation, equality of bound values, right
// recursion over an acyclic relation) and makes queries. The same program is
// written as Prolog: facts in database order, strings as atoms (so integers
// sort first, as here), a goal as "the matching facts if any, else the
// rule" through a soft cut, and each variable's type as a guard inside the
// soft cut's condition, since a variable here only binds to values of its
// own type.
//
// A shape widens the programs: `scale` multiplies the facts and the value
// ranges; `deepAndFat` adds a chain relation s/2 of up to 900 links with
// n/1 over its nodes, the rules reach/2 (right recursion along s) and
// fat/2, fatter/2 (the same with 50 and 200 extra goals in the body), and
// queries that are conjunctions thousands of goals deep. The default shape
// makes the same programs as it always did.

#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/rule.h"
#include "rulekit/value.h"

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rulekit_programs {

using namespace zePlg;
using ValueRef = ze::Reference<Value>;
using Values = ze::vector<ValueRef>;

// A program's terms and goals as data, so that one description yields both
// the expression built here and its Prolog text.
struct Term {
  enum Kind { Param, Var, Int, Str } kind;
  int index = 0;     // Param / Var
  int number = 0;    // Int
  std::string text;  // Str
};

struct Node {
  enum Kind { Goal, And, Or, Not, Eq } kind;
  std::string predicate;    // Goal
  std::vector<Term> terms;  // Goal: arguments; Eq: the two sides
  std::vector<Node> kids;   // And, Or: two; Not: one
};

inline Term param(int i) { return {Term::Param, i, 0, {}}; }
inline Term var(int i) { return {Term::Var, i, 0, {}}; }
inline Term intConst(int n) { return {Term::Int, 0, n, {}}; }
inline Term strConst(std::string s) { return {Term::Str, 0, 0, std::move(s)}; }
inline Node goal(std::string predicate, std::vector<Term> terms) { return {Node::Goal, std::move(predicate), std::move(terms), {}}; }
// The operands are moved in, never copied: trees thousands of levels deep
// are built one level at a time.
inline Node both(Node::Kind kind, Node a, Node b)
{
  Node n{kind, {}, {}, {}};
  n.kids.reserve(2);
  n.kids.push_back(std::move(a));
  n.kids.push_back(std::move(b));
  return n;
}
inline Node negation(Node a)
{
  Node n{Node::Not, {}, {}, {}};
  n.kids.push_back(std::move(a));
  return n;
}
inline Node equality(Term a, Term b) { return {Node::Eq, {}, {std::move(a), std::move(b)}, {}}; }

// Typed variables: true for an integer variable, false for a string one.
using VarTypes = std::vector<bool>;

inline ValueRef makeVariable(bool isInt) { return isInt ? ValueRef(new IntegerValue()) : ValueRef(new StringValue()); }

inline ValueRef valueOf(const Term& t, const Values& params, const Values& vars)
{
  switch (t.kind) {
  case Term::Param: return params[t.index];
  case Term::Var: return vars[t.index];
  case Term::Int: return new IntegerValue(t.number);
  case Term::Str: return new StringValue(t.text.c_str());
  }
  return nullptr;
}

inline Expression build(const Node& n, const Values& params, const Values& vars)
{
  switch (n.kind) {
  case Node::Goal: {
    // As a hand-written builder would make it.
    const zeString::CString predicate(n.predicate.c_str(), n.predicate.size());
    const auto value = [&](std::size_t i) { return valueOf(n.terms[i], params, vars); };
    switch (n.terms.size()) {
    case 1: return clause(predicate, value(0));
    case 2: return clause(predicate, value(0), value(1));
    case 3: return clause(predicate, value(0), value(1), value(2));
    }
    Values values;
    for (std::size_t i = 0; i < n.terms.size(); ++i)
      values.push_back(value(i));
    return invokeMatch(Fact(predicate, values));
  }
  case Node::And: return build(n.kids[0], params, vars) && build(n.kids[1], params, vars);
  case Node::Or: return build(n.kids[0], params, vars) || build(n.kids[1], params, vars);
  case Node::Not: return !build(n.kids[0], params, vars);
  case Node::Eq: return equal(valueOf(n.terms[0], params, vars), valueOf(n.terms[1], params, vars));
  }
  return Expression(nullptr);
}

// Prolog: a parameter travels with its type (T<i>), a variable's type is
// known when the program is written.
inline std::string prologTerm(const Term& t, const char* varName)
{
  switch (t.kind) {
  case Term::Param: return "P" + std::to_string(t.index);
  case Term::Var: return varName + std::to_string(t.index);
  case Term::Int: return std::to_string(t.number);
  case Term::Str: return "'" + t.text + "'";
  }
  return {};
}

inline std::string prologType(const Term& t, const VarTypes& varTypes)
{
  switch (t.kind) {
  case Term::Param: return "T" + std::to_string(t.index);
  case Term::Var: return varTypes[t.index] ? "int" : "str";
  case Term::Int: return "int";
  case Term::Str: return "str";
  }
  return {};
}

// Appends the Prolog text of `n` to `out` (one pass, however deep).
inline void writeProlog(const Node& n, const VarTypes& varTypes, const char* varName, std::string& out)
{
  switch (n.kind) {
  case Node::Goal: {
    std::string args, types;
    for (const Term& t : n.terms) {
      args += (args.empty() ? "" : ",") + prologTerm(t, varName);
      types += "," + prologType(t, varTypes);
    }
    out += "g_" + n.predicate + "(" + args + types + ")";
    return;
  }
  case Node::And:
  case Node::Or:
    out += "(";
    writeProlog(n.kids[0], varTypes, varName, out);
    out += n.kind == Node::And ? ", " : " ; ";
    writeProlog(n.kids[1], varTypes, varName, out);
    out += ")";
    return;
  case Node::Not: out += "\\+ "; writeProlog(n.kids[0], varTypes, varName, out); return;
  case Node::Eq: out += prologTerm(n.terms[0], varName) + " == " + prologTerm(n.terms[1], varName); return;
  }
}

inline std::string prolog(const Node& n, const VarTypes& varTypes, const char* varName)
{
  std::string out;
  writeProlog(n, varTypes, varName, out);
  return out;
}

// `count` goals n(L0) joined to `at` in a conjunction, `at` first and the
// tree nested to the left, or (`before`) in front of `at`, nested to the right.
inline Node extraGoals(Node at, int count, bool before)
{
  for (int k = 0; k < count; ++k)
    at = before ? both(Node::And, goal("n", {var(0)}), std::move(at)) : both(Node::And, std::move(at), goal("n", {var(0)}));
  return at;
}

// The rule family. Locals are typed variables made fresh at each call.
struct RuleTemplate {
  std::string predicate;
  int arity;
  VarTypes locals;
  Node body;
};

inline const std::vector<RuleTemplate>& ruleFamily()
{
  static const std::vector<RuleTemplate> family = {
      {"both", 2, {}, both(Node::And, goal("b", {param(0), param(1)}), goal("c", {param(0), param(1)}))},
      {"either", 2, {}, both(Node::Or, goal("b", {param(0), param(1)}), goal("c", {param(1), param(0)}))},
      {"only", 1, {false}, both(Node::And, goal("a", {param(0)}), negation(goal("b", {param(0), var(0)})))},
      {"link", 2, {true, true},
       both(Node::And, both(Node::And, goal("b", {param(0), var(0)}), goal("c", {var(1), param(1)})),
            equality(var(0), var(1)))},
      {"anc", 2, {true},
       both(Node::Or, goal("e", {param(0), param(1)}),
            both(Node::And, goal("e", {param(0), var(0)}), goal("anc", {var(0), param(1)})))},
      {"b", 2, {}, goal("c", {param(1), param(0)})},
      {"a", 1, {true, false}, goal("d", {param(0), var(0), var(1)})},
      {"far", 2, {true},
       both(Node::And, both(Node::And, goal("anc", {param(0), var(0)}), goal("anc", {var(0), param(1)})),
            negation(goal("e", {param(0), param(1)})))},
      // The deep and fat shapes' rules, over the chain s/2.
      {"reach", 2, {true},
       both(Node::Or, goal("s", {param(0), param(1)}),
            both(Node::And, goal("s", {param(0), var(0)}), goal("reach", {var(0), param(1)})))},
      {"fat", 2, {true},
       both(Node::Or, goal("s", {param(0), param(1)}),
            both(Node::And, extraGoals(goal("s", {param(0), var(0)}), 50, false), goal("fat", {var(0), param(1)})))},
      {"fatter", 2, {true},
       both(Node::Or, goal("s", {param(0), param(1)}),
            both(Node::And, goal("s", {param(0), var(0)}),
                 extraGoals(goal("fatter", {var(0), param(1)}), 200, true)))},
  };
  return family;
}

// The rules the default shape chooses from; the others come with deepAndFat.
constexpr int baseRuleCount = 8;

template <int K>
inline Expression buildFromFamily(const Values& params)
{
  const RuleTemplate& rule = ruleFamily()[K];
  Values locals;
  for (bool isInt : rule.locals)
    locals.push_back(makeVariable(isInt));
  return build(rule.body, params, locals);
}

inline const Rule::Builder familyBuilders[] = {buildFromFamily<0>, buildFromFamily<1>, buildFromFamily<2>,
                                        buildFromFamily<3>, buildFromFamily<4>, buildFromFamily<5>,
                                        buildFromFamily<6>, buildFromFamily<7>, buildFromFamily<8>,
                                        buildFromFamily<9>, buildFromFamily<10>};

inline const std::map<std::string, int> arities = {{"a", 1},    {"b", 2},      {"c", 2},    {"d", 3},
                                            {"e", 2},    {"both", 2},   {"either", 2}, {"only", 1},
                                            {"link", 2}, {"anc", 2},    {"far", 2},  {"none", 1}};

// The predicates of the deep and fat shapes.
inline const std::map<std::string, int> shapeArities = {{"s", 2}, {"n", 1}, {"reach", 2}, {"fat", 2}, {"fatter", 2}};

// How large and of which kinds the programs are; the default makes the
// programs the comparison was first written with.
struct Shape {
  int scale = 1;
  bool deepAndFat = false;
};

struct QuerySpec {
  Node node;
  VarTypes vars;
};

class ProgramGenerator {
public:
  explicit ProgramGenerator(unsigned seed, Shape shape = {}) : shape_(shape), random_(seed) {}

  void addFacts(Database& db)
  {
    for (const auto& [predicate, count] : std::map<std::string, int>{{"a", 5}, {"b", 9}, {"c", 9}, {"d", 8}})
      for (int k = 0; k < count * shape_.scale; ++k) {
        Values values;
        for (int i = 0; i < arities.at(predicate); ++i) {
          const Term t = constant();
          values.push_back(valueOf(t, {}, {}));
        }
        db.addFact(Fact(predicate.c_str(), values));  // repeats included
      }
    // An acyclic relation over 0..7 (times the scale) for the recursive rules.
    const int nodes = 8 * shape_.scale;
    for (int k = 0; k < 12 * shape_.scale; ++k) {
      const int from = pick(0, nodes - 2);
      db.addFact("e", new IntegerValue(from), new IntegerValue(pick(from + 1, nodes - 1)));
    }
    if (!shape_.deepAndFat) return;
    // A chain s(i, i + 1) shorter than the rule depth limit, n(i) on its nodes.
    chain_ = pick(100, 900);
    for (int i = 0; i < chain_; ++i)
      db.addFact("s", new IntegerValue(i), new IntegerValue(i + 1));
    for (int i = 0; i <= chain_; ++i)
      db.addFact("n", new IntegerValue(i));
  }

  std::vector<int> chooseRules()
  {
    std::vector<int> chosen;
    for (int k = 0; k < baseRuleCount; ++k)
      if (pick(0, 9) < 7) chosen.push_back(k);
    if (shape_.deepAndFat)
      for (int k = baseRuleCount; k < static_cast<int>(ruleFamily().size()); ++k)
        chosen.push_back(k);
    return chosen;
  }

  QuerySpec query()
  {
    QuerySpec q;
    switch (pick(0, shape_.deepAndFat ? 9 : 5)) {
    case 0:
    case 1: q.node = randomGoal(q.vars); break;
    case 2: {
      Node first = randomGoal(q.vars);
      q.node = both(Node::And, first, randomGoal(q.vars, true));
      break;
    }
    case 3: q.node = both(Node::Or, randomGoal(q.vars), randomGoal(q.vars)); break;
    case 4: {
      Node first = randomGoal(q.vars);
      q.node = both(Node::And, first, negation(randomGoal(q.vars, true)));
      break;
    }
    case 5: {
      // Equality of two values the goals before it have bound.
      Node first = randomGoal(q.vars);
      Node second = randomGoal(q.vars, true);
      Node pair = both(Node::And, first, second);
      if (q.vars.empty()) {
        q.node = pair;
      } else {
        const int a = pick(0, static_cast<int>(q.vars.size()) - 1);
        const int b = pick(0, static_cast<int>(q.vars.size()) - 1);
        q.node = both(Node::And, pair, equality(var(a), var(b)));
      }
      break;
    }
    case 6:
    case 7: {
      // One of the chain's recursive rules from a node of the chain.
      static const char* const rules[] = {"reach", "fat", "fatter"};
      const Term from = intConst(pick(0, chain_));
      q.vars.push_back(true);
      q.node = goal(rules[pick(0, 2)], {from, var(0)});
      break;
    }
    case 8: {
      // A walk along the chain, thousands of goals deep, nested to the left.
      const int steps = pick(100, 3000);
      q.vars.push_back(true);
      q.node = goal("s", {intConst(pick(0, chain_)), var(0)});
      for (int k = 1; k < steps; ++k) {
        q.vars.push_back(true);
        q.node = both(Node::And, std::move(q.node), goal("s", {var(k - 1), var(k)}));
      }
      break;
    }
    case 9: {
      // One node, then thousands of tests of it, nested to the right.
      q.vars.push_back(true);
      Node tests = goal("n", {var(0)});
      for (int k = pick(100, 3000); k > 1; --k)
        tests = both(Node::And, goal("n", {var(0)}), std::move(tests));
      q.node = both(Node::And, goal("s", {intConst(pick(0, chain_)), var(0)}), std::move(tests));
      break;
    }
    }
    return q;
  }

private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Term constant()
  {
    static const char* const strings[] = {"a", "b", "ab"};
    const int top = 3 * shape_.scale - 1;
    if (pick(0, 1) == 0) return intConst(pick(0, top));
    const int k = pick(0, top);
    return strConst(k < 3 ? strings[k] : "w" + std::to_string(k));
  }

  // A goal over a random predicate whose arguments are constants, new typed
  // variables or (with `shareVariables`, or for a repeat inside the goal)
  // variables already in the query.
  Node randomGoal(VarTypes& vars, bool shareVariables = false)
  {
    auto it = arities.begin();
    std::advance(it, pick(0, static_cast<int>(arities.size()) - 1));
    const std::string& predicate = it->first;
    const bool numeric = predicate == "e" || predicate == "anc" || predicate == "far";
    std::vector<Term> terms;
    const std::size_t before = vars.size();
    for (int i = 0; i < it->second; ++i) {
      const int r = pick(0, 9);
      const std::size_t reusable = shareVariables ? vars.size() : vars.size() - before;
      if (r < 2) {
        terms.push_back(numeric ? intConst(pick(0, 8 * shape_.scale - 1)) : constant());
      } else if (r < 5 && reusable > 0) {
        terms.push_back(var(static_cast<int>(vars.size() - 1 - pick(0, static_cast<int>(reusable) - 1))));
      } else {
        vars.push_back(numeric ? pick(0, 4) != 0 : pick(0, 1) == 0);
        terms.push_back(var(static_cast<int>(vars.size()) - 1));
      }
    }
    return goal(predicate, terms);
  }

  Shape shape_;
  std::mt19937 random_;
  int chain_ = 0;
};

inline std::string valueText(const ValueRef& v)
{
  if (v->isNull()) return "null";
  if (auto* i = dynamic_cast<IntegerValue*>(v.get())) return std::to_string(i->get());
  return static_cast<StringValue&>(*v).asChar();
}

inline std::string valuePrologText(const Value& v)
{
  if (auto* i = dynamic_cast<const IntegerValue*>(&v)) return std::to_string(i->get());
  return "'" + std::string(static_cast<const StringValue&>(v).asChar()) + "'";
}

inline std::string prologProgram(const Interpreter& in, const std::vector<int>& rules, const std::vector<QuerySpec>& queries)
{
  std::ostringstream out;
  out << ":- style_check(-singleton).\n";
  std::map<std::string, int> all = arities;
  all.insert(shapeArities.begin(), shapeArities.end());
  for (const auto& [predicate, arity] : all) {
    std::string args, types;
    for (int i = 0; i < arity; ++i) {
      args += (i ? "," : "") + std::string("A") + std::to_string(i);
      types += ",T" + std::to_string(i);
    }
    out << ":- dynamic f_" << predicate << "/" << arity << ", r_" << predicate << "/" << 2 * arity << ".\n";
    out << "g_" << predicate << "(" << args << types << ") :- ( f_" << predicate << "(" << args << ")";
    for (int i = 0; i < arity; ++i)
      out << ", ty(T" << i << ",A" << i << ")";
    out << " *-> true ; r_" << predicate << "(" << args << types << ") ).\n";
  }
  out << "ty(int, X) :- integer(X).\nty(str, X) :- atom(X).\n";
  for (const Fact& f : in.getDB().getFacts()) {
    out << "f_" << f.predicate().asChar() << "(";
    for (int i = 0; i < f.arity(); ++i)
      out << (i ? "," : "") << valuePrologText(*f.values()[i]);
    out << ").\n";
  }
  for (int k : rules) {
    const RuleTemplate& r = ruleFamily()[k];
    std::string args, types;
    for (int i = 0; i < r.arity; ++i) {
      args += (i ? "," : "") + std::string("P") + std::to_string(i);
      types += ",T" + std::to_string(i);
    }
    out << "r_" << r.predicate << "(" << args << types << ") :- " << prolog(r.body, r.locals, "L") << ".\n";
  }
  out << "pv(X) :- var(X), !, write(null).\npv(X) :- write(X).\n"
      << "row([]).\nrow([X]) :- pv(X).\nrow([X,Y|Z]) :- pv(X), write(','), row([Y|Z]).\n";
  out << "main :-\n";
  for (std::size_t k = 0; k < queries.size(); ++k) {
    std::string vars;
    for (std::size_t i = 0; i < queries[k].vars.size(); ++i)
      vars += (i ? "," : "") + std::string("V") + std::to_string(i);
    out << "  write('=== " << k << "'), nl, forall(" << prolog(queries[k].node, queries[k].vars, "V")
        << ", (row([" << vars << "]), nl)),\n";
  }
  out << "  true.\n";
  return out.str();
}

// The standard output of `command`, and whether it ran and exited with 0.
inline std::pair<std::string, bool> run(const std::string& command)
{
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {"", false};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p))
    out.append(buffer, n);
  return {out, ::pclose(p) == 0};
}

}  // namespace rulekit_programs
