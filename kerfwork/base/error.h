#pragma once
// The engine's two ways of reporting a problem.
//
// Thrown: `data_error` and its subclasses for broken invariants, malformed input
// and degenerate geometry; the subclass alone tells the catcher what went wrong.
// A failed KERFWORK_ASSERT (assert.h) ends in a `data_error` as well.
//
// Collected: `error_t` objects for problems the user must see but that must not
// stop a computation. They travel with the results in `errors_t` lists and are
// never thrown.

#include "kerfwork/base/mat.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

// The engine's thrown error; what() returns the message given at construction.
class data_error : public std::exception {
public:
  explicit data_error(const std::string& message) : message_(message) {}
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// A command-line or text argument for an engine parameter is missing, malformed
// or names no installed parameter.
class argument_error : public data_error {
public:
  using data_error::data_error;
};

// A geometric construction degenerates; callers that can fall back catch this.
class degeneracy_error : public data_error {
public:
  using data_error::data_error;
};

// An operation that needs a closed mesh was given an open one.
class nonclosed_error : public data_error {
public:
  using data_error::data_error;
};

// A mesh that is not manifold had to be turned into a half-edge structure.
class nonmanifold_error : public data_error {
public:
  using data_error::data_error;
};

// A problem shown to the user after a computation. Holds nothing itself;
// derived errors may hold a region (polygons, points) that marks where the
// problem lies.
class error_t {
public:
  virtual ~error_t() = default;
  virtual std::string message() const = 0;
  // Moves whatever region the error holds along with its part, so that whoever
  // turns a part can turn every error of it without knowing the error's kind.
  // `m` is a plane transform as used throughout the engine. Default: no region.
  virtual void transform(const mat_t<3, 3, double>& m);
};

// A computation's collected problems, in the order they arose.
using errors_t = std::vector<std::shared_ptr<error_t>>;

// For a message naming parts: the first twelve names joined by ", ", then
// " and <m> more".
std::string first_names(const std::vector<std::string>& names);

// Wraps an exception caught while running one phase of a computation; the
// message is "<context>: <what>".
class exceptional_error_t : public error_t {
public:
  exceptional_error_t(const std::string& context, const std::exception& e);
  std::string message() const override;

private:
  std::string text_;
};

}  // namespace kerfwork
