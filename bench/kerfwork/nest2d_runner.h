#pragma once
// libnest2d behind a plain interface: its headers need C++17 (C++20's
// rewritten comparisons make its Radians comparisons ambiguous), so they are
// compiled in nest2d_runner.cpp alone.

#include <array>
#include <cstddef>
#include <vector>

// Each shape: its outline (counter-clockwise) and holes (clockwise), points
// in inches. Nests them with first-fit selection and the no-fit-polygon
// placer on one thread (the bottom-left placer when that fails), keeping
// them `distance` apart; the number of sheets of width x height used.
// Throws std::runtime_error when both fail or leave parts off their sheets,
// unplaced or stacked on each other.
std::size_t nest2d_sheet_count(const std::vector<std::vector<std::vector<std::array<double, 2>>>>& shapes,
                               double width, double height, double distance);
