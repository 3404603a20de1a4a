// The rule engine beside SWI-Prolog on the same facts and the same query
// sets, in the same run: a random forest of parent/2 facts (10^4 and 10^5
// of them) with an age/2 relation, and per set the time to find and count
// every solution. SWI-Prolog times each set inside itself by
// statistics(cputime) after consulting the facts (consult time excluded) and
// prints its counts; both sides must find the same number of solutions. The
// counter "vs_swipl" is this engine's CPU time over SWI-Prolog's median of
// five runs; "swipl_ms" is that median.
//
// Sets: leading-bound lookups q(K), parent(K, X), age(X, A); the grandparent
// join parent(X, Y), parent(Y, Z); the right-recursive ancestor rule from
// the q keys; negation as failure q(K), age(K, A), \+ parent(K, C); and
// second-argument lookups q2(K), parent(X, K), which are a full range scan
// per key here by design (reported, not a goal).

#include "bench/rulekit/swipl_timings.h"
#include "bench/temp_folder.h"
#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/rule.h"
#include "rulekit/value.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zePlg;
using ValueRef = ze::Reference<Value>;
using Values = ze::vector<ValueRef>;

ValueRef str() { return new StringValue(); }
ValueRef num() { return new IntegerValue(); }

// ancestor(X, Y) :- parent(X, Y) ; parent(X, Z), ancestor(Z, Y).
Expression ancestor(const Values& v)
{
  ValueRef z = str();
  return clause("parent", v[0], v[1]) || (clause("parent", v[0], z) && clause("ancestor", z, v[1]));
}

struct QuerySet {
  const char* name;
  const char* prolog;
  Expression (*make)();
};

const QuerySet querySets[] = {
    {"lookup", "(q(K), parent(K, X), age(X, A))",
     [] { ValueRef k = str(), x = str(); return clause("q", k) && clause("parent", k, x) && clause("age", x, num()); }},
    {"join", "(parent(X, Y), parent(Y, Z))",
     [] { ValueRef x = str(), y = str(), z = str(); return clause("parent", x, y) && clause("parent", y, z); }},
    {"recursion", "(q(K), ancestor(K, D))", [] { ValueRef k = str(); return clause("q", k) && clause("ancestor", k, str()); }},
    {"negation", "(q(K), age(K, A), \\+ parent(K, C))",
     [] { ValueRef k = str(); return clause("q", k) && clause("age", k, num()) && !clause("parent", k, str()); }},
    {"second_argument", "(q2(K), parent(X, K))", [] { ValueRef k = str(); return clause("q2", k) && clause("parent", str(), k); }},
};

std::string name(int node) { return "p" + std::to_string(node); }

// The facts of one size, and SWI-Prolog's figures for each query set.
struct World {
  Interpreter interpreter;
  std::map<std::string, long> swiplCount;
  std::map<std::string, double> swiplSeconds;
  std::string swiplError;
};

void makeFacts(int parents, Interpreter& in)
{
  std::mt19937 random(20261217);
  const int roots = parents / 20;
  const int nodes = roots + parents;
  Database& db = in.getDB();
  for (int child = roots; child < nodes; ++child) {
    const int parent = std::uniform_int_distribution<int>(0, child - 1)(random);
    db.addFact("parent", new StringValue(name(parent).c_str()), new StringValue(name(child).c_str()));
  }
  for (int node = 0; node < nodes; ++node)
    db.addFact("age", new StringValue(name(node).c_str()), new IntegerValue(std::uniform_int_distribution<int>(1, 99)(random)));
  std::uniform_int_distribution<int> anyNode(0, nodes - 1);
  for (int k = 0; k < 1000; ++k)
    db.addFact("q", new StringValue(name(anyNode(random)).c_str()));
  for (int k = 0; k < 20; ++k)
    db.addFact("q2", new StringValue(name(anyNode(random)).c_str()));
  in.getRules().insert(Rule("ancestor", 2, ancestor));
}

std::string prologText(const Value& v)
{
  if (auto* i = dynamic_cast<const IntegerValue*>(&v)) return std::to_string(i->get());
  return "'" + std::string(static_cast<const StringValue&>(v).asChar()) + "'";
}

// Writes the facts (in database order) and the timing script, runs swipl
// once and reads "set count seconds" lines, five per set.
void runSwipl(World& world)
{
  bench::TempFolder folder;
  const std::string file = (folder.path() / "world.pl").string();
  {
    std::ofstream out(file);
    out << ":- style_check(-singleton).\n:- dynamic q2/1.\n";
    for (const Fact& f : world.interpreter.getDB().getFacts()) {
      out << f.predicate().asChar() << "(";
      for (int i = 0; i < f.arity(); ++i)
        out << (i ? "," : "") << prologText(*f.values()[i]);
      out << ").\n";
    }
    out << "ancestor(X, Y) :- parent(X, Y) ; (parent(X, Z), ancestor(Z, Y)).\n";
    for (const QuerySet& s : querySets)
      out << "set(" << s.name << ", " << s.prolog << ").\n";
    out << "run :- set(Name, G), between(1, 5, _), statistics(cputime, T0), aggregate_all(count, G, N),\n"
           "  statistics(cputime, T1), T is T1 - T0, format(\"~w ~d ~9f~n\", [Name, N, T]), fail.\n"
           "run.\n";
  }
  bench::SwiplTimings timings = bench::runSwiplTimings("", file);
  world.swiplError = std::move(timings.error);
  world.swiplCount = std::move(timings.count);
  world.swiplSeconds = std::move(timings.seconds);
}

World& world(int parents)
{
  static std::map<int, std::unique_ptr<World>> worlds;
  auto& w = worlds[parents];
  if (!w) {
    w = std::make_unique<World>();
    makeFacts(parents, w->interpreter);
    runSwipl(*w);
  }
  return *w;
}

double cpuSeconds()
{
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void solveSet(benchmark::State& state, const QuerySet& set)
{
  World& w = world(static_cast<int>(state.range(0)));
  if (!w.swiplError.empty()) {
    state.SkipWithError(w.swiplError.c_str());
    return;
  }
  long count = 0;
  double total = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    Query query(set.make());
    count = 0;
    while (query.solve(w.interpreter))
      ++count;
    const double spent = cpuSeconds() - start;
    total += spent;
    state.SetIterationTime(spent);
  }
  if (count != w.swiplCount[set.name]) {
    state.SkipWithError(("solution counts differ from swipl's: " + std::to_string(count) + " vs " +
                         std::to_string(w.swiplCount[set.name]))
                            .c_str());
    return;
  }
  const double swipl = w.swiplSeconds[set.name];
  state.counters["solutions"] = static_cast<double>(count);
  state.counters["swipl_ms"] = 1e3 * swipl;
  state.counters["vs_swipl"] = swipl > 0 ? total / static_cast<double>(state.iterations()) / swipl : 0;
}

const bool registered = [] {
  for (const QuerySet& set : querySets)
    benchmark::RegisterBenchmark((std::string("Rulekit/") + set.name).c_str(),
                                 [&set](benchmark::State& state) { solveSet(state, set); })
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
