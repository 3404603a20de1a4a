#pragma once
// Private to the library: the solver, one evaluator that runs a whole
// expression tree by depth-first search with an explicit goal list and a
// stack of choice points, so that neither the depth of an expression nor
// the depth of rule calls uses the thread's stack, each step costs the same
// however deep it is, and backtracking goes straight to the latest choice.
//
// Solutions come in the order of nested loops: a conjunction's right operand
// varies fastest, a disjunction gives every left solution before the right
// ones, a goal gives its matching facts in database order and, only when no
// stored fact matches, the solutions of the rule of its predicate and arity.
// A negation has one solution when its operand has none and adds no
// bindings; an equality test is decided by the two values as they stand
// when it is reached (a null value by its old content) and never binds.
//
// Bindings are undone through a trail: every variable a goal binds is
// recorded, and backtracking to a choice sets the ones recorded after it
// back to null, so a search that runs out leaves the variables as it found
// them. A caller's own Clause subclass is solved through its evaluator:
// made when the goal is reached, first() there, next() on backtracking; its
// own bindings are its business.

#include "rulekit/block_stack.h"
#include "rulekit/database.h"
#include "rulekit/evaluator.h"
#include "rulekit/expression.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"

namespace zePlg {

class MatchClause;

class Solver : public Evaluator {
public:
  // Solves `root` against `interpreter`, which must outlive the solver.
  Solver(const Interpreter& interpreter, ze::Reference<const Clause> root);
  ~Solver() override;

  bool valid() const override { return valid_; }
  // Forgets any earlier run (without unbinding its solution) and moves to
  // the first solution.
  void first() override;
  // Moves to the next solution; nothing once the solver has run out.
  void next() override;
  // True when every goal value (the first value of an equality test) in the
  // expression is bound; a caller's own clause counts as bound.
  bool bound() const override;
  // True once a goal has been cut at Query::ruleDepthLimit: a goal that far
  // down with no matching fact and a rule is given no solution, so the
  // solutions found may not be all there are.
  bool truncated() const { return truncated_; }

private:
  // One entry of a goal list: a clause still to solve at a rule depth, or
  // (clause null) the mark that a negation's operand found a solution.
  struct Cell {
    const Clause* clause;
    int next;     // the rest of the list, or -1
    int depth;    // rule calls around the clause
    int barrier;  // the mark's negation choice
  };
  enum class ChoiceKind : unsigned char { Facts, Alternative, Negation, Foreign };
  // A point to come back to, and the heights of the stacks when it was made.
  struct Choice {
    ChoiceKind kind;
    const Clause* clause;  // the goal (Facts), the other branch (Alternative)
    int goals;             // the goal list to go on with
    int depth;
    unsigned trail, cells, bodies, foreign;
    Database::FactSet::const_iterator position;  // Facts: the next match
  };

  bool run(const Clause* clause, int depth, int goals);
  bool resume(const Clause*& clause, int& depth, int& goals);
  bool startGoal(const MatchClause& goal, const Clause*& clause, int& depth, int goals);
  bool startForeign(const Clause& clause, int depth, int goals);
  void callForeign(Evaluator& evaluator, bool start, int depth);
  int pushCell(const Clause* clause, int depth, int next, int barrier = -1);
  Choice& pushChoice(ChoiceKind kind, const Clause* clause, int depth, int goals);
  void cutTo(int choice);
  void undoTo(std::size_t height);
  void clear();
  void markTruncated();

  ze::Reference<const Clause> root_;
  BlockStack<Cell> cells_;
  BlockStack<Choice> choices_;
  BlockStack<Value*> trail_;
  BlockStack<ze::Reference<Clause>> bodies_;  // rule bodies made so far
  ze::vector<ze::Reference<Evaluator>> foreign_;
  bool valid_ = false;
  bool truncated_ = false;
};

}  // namespace zePlg
