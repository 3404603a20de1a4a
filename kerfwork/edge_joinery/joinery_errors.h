#pragma once
// The problems the edge joinery kinds collect in their error lists.

#include "kerfwork/base/error.h"

#include <string>

namespace kerfwork::edge_joinery {

// The two vertex indices (first < second) that begin every rod and tube record.
struct member_ends_t {
  int first_vertex = 0;
  int second_vertex = 0;
};

// Two members meet at a vertex under too small an angle. The angle's unit is
// the reporting kind's.
class small_angle_error_t : public error_t {
public:
  small_angle_error_t(int vertex, int a, int b, double angle) : vertex(vertex), a(a), b(b), angle(angle) {}
  // "small angle <angle> between edges <vertex>-<a> and <vertex>-<b>".
  std::string message() const override;

  int vertex;
  int a;
  int b;
  double angle;
};

// An edge too short for the rod between its two connectors: the rod's
// computed length is negative.
class short_edge_error_t : public error_t {
public:
  short_edge_error_t(int first, int second, double rod_length)
    : first(first), second(second), rod_length(rod_length)
  {
  }
  // "edge <first>-<second> is too short for its connectors: rod length <rod_length>".
  std::string message() const override;

  int first;
  int second;
  double rod_length;
};

// The axis of a rod or tube did not settle. Refers to the member's record in
// its joinery, so it must not outlive that joinery.
class axis_error_t : public error_t {
public:
  axis_error_t(const member_ends_t& member, double error) : member(member), error(error) {}
  // "axis computation for the cylinder between vertices <first> and <second>
  // failed to converge: error <error>".
  std::string message() const override;

  const member_ends_t& member;
  double error;
};

}  // namespace kerfwork::edge_joinery
