#pragma once
// The running state of one clause during one query, driven by first() and
// next(). The library's own clauses all make one kind, a solver of the whole
// clause tree (private to the library); a caller's own Clause subclass makes
// its own, which the solver starts with first() when it reaches that clause
// and advances with next() on backtracking.

#include "platform/basekit/reference.h"

namespace zePlg {

class Interpreter;

class Evaluator : public ze::ReferenceCount {
public:
  // `interpreter` must outlive the evaluator; it is not owned.
  explicit Evaluator(const Interpreter& interpreter) : interpreter_(interpreter) {}
  ~Evaluator() override = default;

  // A solution is current.
  virtual bool valid() const = 0;
  // Gives up the current solution and moves to the next one. Called only
  // while valid().
  virtual void next() = 0;
  // Starts (or restarts) and moves to the first solution.
  virtual void first() = 0;
  // The evaluator's values are bound (per kind; the solver does not ask).
  virtual bool bound() const = 0;

  const Interpreter& interpreter() const { return interpreter_; }

private:
  const Interpreter& interpreter_;
};

}  // namespace zePlg
