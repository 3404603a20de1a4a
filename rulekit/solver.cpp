#include "rulekit/solver.h"

#include "rulekit/clause_node.h"
#include "rulekit/goal_search.h"
#include "rulekit/interpreter.h"
#include "rulekit/query.h"
#include "rulekit/unify.h"

#include <utility>

namespace zePlg {
namespace {

// While a solver hands control to a caller's own evaluator, the rule depth
// there and the solver to tell of a cut; a solver started inside (the
// caller's evaluator solving library clauses) goes on from that depth.
struct Enclosing {
  int depth;
  Solver* solver;
  const Enclosing* outer;
};
thread_local const Enclosing* enclosing = nullptr;

}  // namespace

Solver::Solver(const Interpreter& interpreter, ze::Reference<const Clause> root)
    : Evaluator(interpreter), root_(std::move(root))
{
}

Solver::~Solver() = default;

void Solver::first()
{
  clear();
  valid_ = run(root_.get(), enclosing ? enclosing->depth : 0, -1);
}

void Solver::next()
{
  if (!valid_) return;
  const Clause* clause = nullptr;
  int depth = 0, goals = -1;
  valid_ = resume(clause, depth, goals) && run(clause, depth, goals);
}

bool Solver::bound() const
{
  ze::vector<const Clause*> pending{root_.get()};
  while (!pending.empty()) {
    const Clause* c = pending.back();
    pending.pop_back();
    switch (ClauseParts::kind(*c)) {
    case ClauseKind::And:
    case ClauseKind::Or: {
      const auto& node = static_cast<const ClauseComposite&>(*c);
      pending.push_back(node.left());
      pending.push_back(node.right());
      break;
    }
    case ClauseKind::Not: pending.push_back(static_cast<const ClauseNot&>(*c).operand()); break;
    case ClauseKind::Equal:
      if (static_cast<const ClauseEqual&>(*c).first().isNull()) return false;
      break;
    case ClauseKind::Match:
      if (!static_cast<const MatchClause&>(*c).goal().allValuesBound()) return false;
      break;
    case ClauseKind::Other: break;
    }
  }
  return true;
}

// Solves `clause` (none: take the next entry of the goal list) and then the
// goal list `goals`, backtracking as needed. True at a solution.
bool Solver::run(const Clause* clause, int depth, int goals)
{
  for (;;) {
    if (!clause) {
      if (goals < 0) return true;
      const Cell cell = cells_[goals];
      if (!cell.clause) {
        // A negation's operand has a solution: the negation has none.
        cutTo(cell.barrier);
        if (!resume(clause, depth, goals)) return false;
        continue;
      }
      clause = cell.clause;
      depth = cell.depth;
      goals = cell.next;
    }
    bool going = false;
    switch (ClauseParts::kind(*clause)) {
    case ClauseKind::And: {
      const auto& node = static_cast<const ClauseAnd&>(*clause);
      goals = pushCell(node.right(), depth, goals);
      clause = node.left();
      continue;
    }
    case ClauseKind::Or: {
      const auto& node = static_cast<const ClauseOr&>(*clause);
      pushChoice(ChoiceKind::Alternative, node.right(), depth, goals);
      clause = node.left();
      continue;
    }
    case ClauseKind::Not: {
      const auto& node = static_cast<const ClauseNot&>(*clause);
      pushChoice(ChoiceKind::Negation, nullptr, depth, goals);
      goals = pushCell(nullptr, depth, -1, static_cast<int>(choices_.size()) - 1);
      clause = node.operand();
      continue;
    }
    case ClauseKind::Equal: {
      const auto& node = static_cast<const ClauseEqual&>(*clause);
      going = compare(node.first(), node.second()) == 0;
      clause = nullptr;
      break;
    }
    case ClauseKind::Match: going = startGoal(static_cast<const MatchClause&>(*clause), clause, depth, goals); break;
    case ClauseKind::Other:
      going = startForeign(*clause, depth, goals);
      clause = nullptr;
      break;
    }
    if (!going && !resume(clause, depth, goals)) return false;
  }
}

// A goal's matching facts, binding the first; failing that, its rule's body
// as the clause to solve next. False when it has no solution.
bool Solver::startGoal(const MatchClause& match, const Clause*& clause, int& depth, int goals)
{
  Fact& goal = match.goal();
  const Interpreter& in = interpreter();
  const Database& db = in.getDB();
  const auto end = db.getFacts().end();
  const FactPosition at = firstMatch(db, goal);
  if (at != end) {
    // Stored facts are unique: a goal without variables matches one at most.
    const FactPosition more = goal.allValuesBound() ? end : nextMatch(db, goal, at);
    if (more != end) {
      Choice& choice = pushChoice(ChoiceKind::Facts, &match, depth, goals);
      choice.position = more;
    }
    unify(goal, *at, &trail_);
    clause = nullptr;
    return true;
  }
  clause = nullptr;
  const Interpreter::RuleSet& rules = in.getRules();
  const auto rule = rules.find(Rule(goal.predicate(), goal.arity(), nullptr));
  if (rule == rules.end()) return false;
  if (depth >= Query::ruleDepthLimit) {
    markTruncated();
    return false;
  }
  bodies_.push(rule->instantiate(goal.values()).clause());
  clause = bodies_.back().get();
  ++depth;
  return true;
}

bool Solver::startForeign(const Clause& clause, int depth, int goals)
{
  ze::Reference<Evaluator> evaluator = clause.createEvaluator(interpreter());
  callForeign(*evaluator, true, depth);
  if (!evaluator->valid()) return false;
  pushChoice(ChoiceKind::Foreign, &clause, depth, goals);
  foreign_.push_back(std::move(evaluator));
  return true;
}

void Solver::callForeign(Evaluator& evaluator, bool start, int depth)
{
  const Enclosing here{depth, this, enclosing};
  enclosing = &here;
  if (start)
    evaluator.first();
  else
    evaluator.next();
  enclosing = here.outer;
}

// Goes back to the latest choice and takes its next branch; false (every
// binding undone) when none is left.
bool Solver::resume(const Clause*& clause, int& depth, int& goals)
{
  while (!choices_.empty()) {
    Choice& choice = choices_.back();
    undoTo(choice.trail);
    cells_.shrink(choice.cells);
    bodies_.shrink(choice.bodies);
    goals = choice.goals;
    depth = choice.depth;
    clause = nullptr;
    switch (choice.kind) {
    case ChoiceKind::Alternative:
      clause = choice.clause;
      choices_.pop();
      return true;
    case ChoiceKind::Negation:
      // The operand has run out: the negation's one solution.
      choices_.pop();
      return true;
    case ChoiceKind::Facts: {
      Fact& goal = static_cast<const MatchClause&>(*choice.clause).goal();
      const Database& db = interpreter().getDB();
      const FactPosition at = choice.position;
      const FactPosition more = nextMatch(db, goal, at);
      if (more == db.getFacts().end())
        choices_.pop();
      else
        choice.position = more;
      unify(goal, *at, &trail_);
      return true;
    }
    case ChoiceKind::Foreign: {
      Evaluator& evaluator = *foreign_.back();
      callForeign(evaluator, false, depth);
      if (evaluator.valid()) return true;
      foreign_.pop_back();
      choices_.pop();
      break;
    }
    }
  }
  undoTo(0);
  cells_.shrink(0);
  bodies_.shrink(0);
  return false;
}

int Solver::pushCell(const Clause* clause, int depth, int next, int barrier)
{
  return static_cast<int>(cells_.push({clause, next, depth, barrier}));
}

Solver::Choice& Solver::pushChoice(ChoiceKind kind, const Clause* clause, int depth, int goals)
{
  choices_.push({kind, clause, goals, depth, static_cast<unsigned>(trail_.size()),
                      static_cast<unsigned>(cells_.size()), static_cast<unsigned>(bodies_.size()),
                      static_cast<unsigned>(foreign_.size()), {}});
  return choices_.back();
}

// Drops the choice `choice` and every later one, undoing what was bound
// since it was made.
void Solver::cutTo(int choice)
{
  const Choice& c = choices_[choice];
  undoTo(c.trail);
  // A caller's evaluator goes before the rule body that holds its clause.
  foreign_.resize(c.foreign);
  cells_.shrink(c.cells);
  bodies_.shrink(c.bodies);
  choices_.shrink(choice);
}

void Solver::undoTo(std::size_t height)
{
  while (trail_.size() > height) {
    trail_.back()->setNull();
    trail_.pop();
  }
}

void Solver::clear()
{
  choices_.shrink(0);
  foreign_.clear();
  trail_.shrink(0);
  cells_.shrink(0);
  bodies_.shrink(0);
}

void Solver::markTruncated()
{
  truncated_ = true;
  for (const Enclosing* e = enclosing; e; e = e->outer)
    e->solver->truncated_ = true;
}

}  // namespace zePlg
