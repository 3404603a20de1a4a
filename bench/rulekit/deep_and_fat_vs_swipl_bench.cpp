// The rule engine beside SWI-Prolog on queries whose cost comes from their
// depth, in the same run: conjunctions 30,000 and 100,000 goals deep (a walk
// along a chain of next/2 facts), a right-recursive rule with 50 and 200
// extra goals in its body over a chain of 900 links, the plain recursive
// rule over that chain, and the 40 generated programs of the comparison
// test at twenty times its size, without and with its deep and fat shapes
// (testing/program_generator.h). Each side finds and counts every
// solution; building the expressions (here) and consulting the program
// (there) are left out. SWI-Prolog times each case inside itself by
// statistics(cputime), five runs; "swipl_ms" is the median, "vs_swipl" this
// engine's mean CPU time over it. Both sides must find the same number of
// solutions.

#include "bench/rulekit/swipl_timings.h"
#include "bench/temp_folder.h"
#include "rulekit/expression.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/rule.h"
#include "testing/program_generator.h"
#include "rulekit/value.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zePlg;
using ValueRef = ze::Reference<Value>;
using Values = ze::vector<ValueRef>;

ValueRef I(int v) { return new IntegerValue(v); }
ValueRef num() { return new IntegerValue(); }

double cpuSeconds()
{
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs `program` (Prolog text defining case(Name, Goal) clauses, written to
// main.pl in `folder`) in swipl, five timed runs of each goal; fills in the
// counts and median seconds by name, beside those of earlier runs.
using SwiplFigures = bench::SwiplTimings;

void runSwipl(const std::string& program, const bench::TempFolder& folder, SwiplFigures& figures)
{
  const std::string file = (folder.path() / "main.pl").string();
  std::ofstream(file) << program
                      << "run :- case(Name, G), between(1, 5, _), statistics(cputime, T0),\n"
                         "  aggregate_all(count, G, N), statistics(cputime, T1), T is T1 - T0,\n"
                         "  format(\"~w ~d ~9f~n\", [Name, N, T]), fail.\n"
                         "run.\n";
  SwiplFigures run = bench::runSwiplTimings("--stack-limit=8g", file);
  if (!run.error.empty()) figures.error = run.error;
  figures.count.merge(run.count);
  figures.seconds.merge(run.seconds);
}

// One case: its facts, rules and queries here, and the same as Prolog.
struct Case {
  Interpreter interpreter;
  std::vector<Expression> queries;
  std::string prolog;  // facts and rules; the queries as case/2 clauses
};

// below(X, Y) :- next(X, Y) ; next(X, Z), below(Z, Y).
Expression below(const Values& v)
{
  ValueRef z = num();
  return clause("next", v[0], v[1]) || (clause("next", v[0], z) && clause("below", z, v[1]));
}

// fat(X, Y) :- next(X, Y) ; next(X, Z), ok(Z) (Extra times), fat(Z, Y).
template <int Extra>
Expression fat(const Values& v)
{
  ValueRef z = num();
  Expression body = clause("next", v[0], z);
  for (int k = 0; k < Extra; ++k)
    body = body && clause("ok", z);
  return clause("next", v[0], v[1]) || (body && clause(Extra == 50 ? "fat50" : "fat200", z, v[1]));
}

// next(i, i + 1) for i < links and ok(i) for i <= links, both sides.
void addChain(Case& c, int links)
{
  std::ostringstream out;
  for (int i = 0; i < links; ++i) {
    c.interpreter.getDB().addFact("next", I(i), I(i + 1));
    out << "next(" << i << "," << i + 1 << ").\n";
  }
  for (int i = 0; i <= links; ++i) {
    c.interpreter.getDB().addFact("ok", I(i));
    out << "ok(" << i << ").\n";
  }
  c.prolog += out.str();
}

void makeDeepConjunction(Case& c, int depth)
{
  addChain(c, depth);
  ValueRef at = I(0);
  Expression e = clause("ok", at);
  std::ostringstream goal;
  goal << "walk :- ok(0)";
  for (int k = 0; k < depth; ++k) {
    ValueRef to = num();
    e = e && clause("next", at, to);
    goal << ", next(" << (k ? "X" + std::to_string(k) : std::string("0")) << ", X" << k + 1 << ")";
    at = to;
  }
  c.queries.push_back(e);
  c.prolog += goal.str() + ".\ncase(deep_conjunction, walk).\n";
}

void makeFatRecursion(Case& c, int extra)
{
  addChain(c, 900);
  const std::string name = "fat" + std::to_string(extra);
  c.interpreter.getRules().insert(Rule(name.c_str(), 2, extra == 50 ? fat<50> : fat<200>));
  c.queries.push_back(clause(name.c_str(), I(0), num()));
  std::string oks;
  for (int k = 0; k < extra; ++k)
    oks += ", ok(Z)";
  c.prolog += name + "(X, Y) :- next(X, Y) ; (next(X, Z)" + oks + ", " + name + "(Z, Y)).\ncase(fat_recursion, " +
              name + "(0, _)).\n";
}

void makeChain(Case& c, int links)
{
  addChain(c, links);
  c.interpreter.getRules().insert(Rule("below", 2, below));
  c.queries.push_back(clause("below", I(0), num()));
  c.prolog += "below(X, Y) :- next(X, Y) ; (next(X, Z), below(Z, Y)).\ncase(chain, below(0, _)).\n";
}

// The 40 generated programs, one interpreter each, kept side by side; on the
// Prolog side one module file each, loaded by the main file.
struct Generated {
  std::vector<std::unique_ptr<Interpreter>> interpreters;
  std::vector<std::vector<Expression>> queries;
  std::string prolog;  // the main file's part
};

void makeGenerated(Generated& g, const std::string& name, rulekit_programs::Shape shape, int programs,
                   const bench::TempFolder& folder)
{
  using namespace rulekit_programs;
  std::string cases = "case(" + name + ", (";
  for (int seed = 1; seed <= programs; ++seed) {
    ProgramGenerator generator(static_cast<unsigned>(seed), shape);
    auto in = std::make_unique<Interpreter>();
    generator.addFacts(in->getDB());
    const std::vector<int> rules = generator.chooseRules();
    for (int k : rules)
      in->getRules().insert(Rule(ruleFamily()[k].predicate.c_str(), ruleFamily()[k].arity, familyBuilders[k]));
    std::vector<QuerySpec> specs;
    for (int k = 0; k < 24; ++k)
      specs.push_back(generator.query());
    std::vector<Expression> built;
    for (const QuerySpec& q : specs) {
      Values vars;
      for (bool isInt : q.vars)
        vars.push_back(makeVariable(isInt));
      built.push_back(build(q.node, {}, vars));
    }
    // The program without its printing main, the queries one clause each.
    std::string text = prologProgram(*in, rules, {});
    text = text.substr(0, text.find("pv(X) :-"));
    const std::string module = name + "_" + std::to_string(seed);
    const std::string file = (folder.path() / (module + ".pl")).string();
    std::ofstream out(file);
    out << ":- module(" << module << ", []).\n" << text;
    for (std::size_t k = 0; k < specs.size(); ++k)
      out << "qq(" << k << ") :- " << prolog(specs[k].node, specs[k].vars, "V") << ".\n";
    out << "all(K) :- between(0, " << specs.size() - 1 << ", K), qq(K).\n";
    g.prolog += ":- use_module('" + file + "').\n";
    cases += (seed > 1 ? " ; " : "") + module + ":all(_)";
    g.interpreters.push_back(std::move(in));
    g.queries.push_back(std::move(built));
  }
  g.prolog += cases + ")).\n";
}

struct World {
  std::map<std::string, std::unique_ptr<Case>> cases;
  std::map<std::string, Generated> generated;
  SwiplFigures swipl;
};

World& world()
{
  static std::unique_ptr<World> w;
  if (!w) {
    w = std::make_unique<World>();
    // Each case in a swipl run of its own: the chains differ in length.
    auto add = [&](const std::string& name, const std::function<void(Case&)>& make) {
      auto c = std::make_unique<Case>();
      make(*c);
      std::string& text = c->prolog;
      const std::string kind = name.substr(0, name.find('/'));
      text.replace(text.rfind("case(" + kind + ","), 5 + kind.size(), "case('" + name + "'");
      bench::TempFolder folder;
      runSwipl(":- style_check(-singleton).\n" + text, folder, w->swipl);
      w->cases[name] = std::move(c);
    };
    add("deep_conjunction/30000", [](Case& c) { makeDeepConjunction(c, 30000); });
    add("deep_conjunction/100000", [](Case& c) { makeDeepConjunction(c, 100000); });
    add("fat_recursion/50", [](Case& c) { makeFatRecursion(c, 50); });
    add("fat_recursion/200", [](Case& c) { makeFatRecursion(c, 200); });
    add("chain/900", [](Case& c) { makeChain(c, 900); });
    // The family alone, and with the deep and fat shapes.
    for (const auto& [name, shape] : {std::pair<std::string, rulekit_programs::Shape>{"generated", {20, false}},
                                      {"generated_deep_fat", {20, true}}}) {
      bench::TempFolder folder;
      makeGenerated(w->generated[name], name, shape, 40, folder);
      runSwipl(w->generated[name].prolog, folder, w->swipl);
    }
  }
  return *w;
}

long solveAll(const Interpreter& in, const std::vector<Expression>& queries)
{
  long count = 0;
  for (const Expression& e : queries) {
    Query query(e);
    while (query.solve(in))
      ++count;
  }
  return count;
}

void report(benchmark::State& state, const World& w, const std::string& name, long count, double total)
{
  const auto found = w.swipl.count.find(name);
  if (found == w.swipl.count.end() || found->second != count) {
    state.SkipWithError(("solution counts differ from swipl's: " + std::to_string(count) + " vs " +
                         (found == w.swipl.count.end() ? std::string("none") : std::to_string(found->second)))
                            .c_str());
    return;
  }
  const double swipl = w.swipl.seconds.at(name);
  state.counters["solutions"] = static_cast<double>(count);
  state.counters["swipl_ms"] = 1e3 * swipl;
  state.counters["vs_swipl"] = swipl > 0 ? total / static_cast<double>(state.iterations()) / swipl : 0;
}

void solveCase(benchmark::State& state, const std::string& name)
{
  World& w = world();
  if (!w.swipl.error.empty()) {
    state.SkipWithError(w.swipl.error.c_str());
    return;
  }
  const Case& c = *w.cases.at(name);
  long count = 0;
  double total = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    count = solveAll(c.interpreter, c.queries);
    const double spent = cpuSeconds() - start;
    total += spent;
    state.SetIterationTime(spent);
  }
  report(state, w, name, count, total);
}

void solveGenerated(benchmark::State& state, const std::string& name)
{
  World& w = world();
  if (!w.swipl.error.empty()) {
    state.SkipWithError(w.swipl.error.c_str());
    return;
  }
  long count = 0;
  double total = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    count = 0;
    const Generated& g = w.generated.at(name);
    for (std::size_t k = 0; k < g.interpreters.size(); ++k)
      count += solveAll(*g.interpreters[k], g.queries[k]);
    const double spent = cpuSeconds() - start;
    total += spent;
    state.SetIterationTime(spent);
  }
  report(state, w, name, count, total);
}

const bool registered = [] {
  for (const char* name :
       {"deep_conjunction/30000", "deep_conjunction/100000", "fat_recursion/50", "fat_recursion/200", "chain/900"})
    benchmark::RegisterBenchmark((std::string("Rulekit/") + name).c_str(),
                                 [name](benchmark::State& state) { solveCase(state, name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (const char* name : {"generated", "generated_deep_fat"})
    benchmark::RegisterBenchmark((std::string("Rulekit/") + name + "/40").c_str(),
                                 [name](benchmark::State& state) { solveGenerated(state, name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
