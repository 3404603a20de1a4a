// Random programs (testing/program_generator.h) solved here and by
// SWI-Prolog, whose answers, order included, must agree.

#include "testing/program_generator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zePlg;
using namespace rulekit_programs;

// Every solution of every query, one block per query.
std::vector<std::string> solveHere(const Interpreter& in, const std::vector<QuerySpec>& queries)
{
  std::vector<std::string> blocks;
  for (const QuerySpec& q : queries) {
    Values vars;
    for (bool isInt : q.vars)
      vars.push_back(makeVariable(isInt));
    std::string block;
    Query query(build(q.node, {}, vars));
    int count = 0;
    while (query.solve(in) && ++count < 100000) {
      std::string row;
      for (const ValueRef& v : vars)
        row += (row.empty() ? "" : ",") + valueText(v);
      block += row + "\n";
    }
    for (const ValueRef& v : vars)
      EXPECT_TRUE(v->isNull()) << "a finished query leaves its variables unbound";
    blocks.push_back(block);
  }
  return blocks;
}

// Solves `count` programs of `shape` from `firstSeed` on here and in swipl
// and compares the solutions query by query.
void compareWithSwipl(unsigned firstSeed, unsigned count, Shape shape)
{
  ASSERT_TRUE(run("command -v swipl >/dev/null").second) << "swipl is missing: run scripts/deps";
  quillon::test::TempFolder folder;
  for (unsigned seed = firstSeed; seed < firstSeed + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ProgramGenerator generator(seed, shape);
    Interpreter in;
    generator.addFacts(in.getDB());
    const std::vector<int> rules = generator.chooseRules();
    for (int k : rules)
      in.getRules().insert(Rule(ruleFamily()[k].predicate.c_str(), ruleFamily()[k].arity, familyBuilders[k]));
    std::vector<QuerySpec> queries;
    for (int k = 0; k < 24; ++k)
      queries.push_back(generator.query());

    const std::vector<std::string> here = solveHere(in, queries);
    const std::string file = (folder.path() / ("program" + std::to_string(seed) + ".pl")).string();
    std::ofstream(file) << prologProgram(in, rules, queries);
    const auto [output, ok] = run("swipl -q -g main -t halt '" + file + "' 2>&1");
    ASSERT_TRUE(ok) << output;

    std::vector<std::string> there;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("=== ", 0) == 0)
        there.emplace_back();
      else if (!there.empty())
        there.back() += line + "\n";
    }
    ASSERT_EQ(there.size(), here.size()) << output;
    for (std::size_t k = 0; k < here.size(); ++k)
      EXPECT_EQ(here[k], there[k]) << "query " << k << ": " << prolog(queries[k].node, queries[k].vars, "V");
  }
}

TEST(RulePrologOracle, RandomProgramsGiveTheSameSolutionsInTheSameOrder) { compareWithSwipl(1, 40, {}); }

// Conjunctions thousands of goals deep, recursive rules with 50 and 200
// extra goals, chains of up to 900 links, and programs twenty times larger.
TEST(RulePrologOracle, DeepFatAndLargeProgramsGiveTheSameSolutionsInTheSameOrder)
{
  compareWithSwipl(101, 16, {1, true});
  compareWithSwipl(201, 4, {20, true});
}

}  // namespace
