#pragma once
// The rules that place slices, on plain numbers (the slicing set-up,
// slice_setup.h, feeds them the model's extents and the stored parameters).
// Every rule returns the positions in increasing order; none throws; each
// costs O(number of positions).
//
// | rule                    | positions                                                  |
// | linearByCount           | count intervals over [min, max], one in the middle of      |
// |                         | each, shifted by offset                                    |
// | linearByDistance        | a row `spacing` apart centred on [min, max]; the count is  |
// |                         | (max - min) / spacing rounded to nearest, a fraction of    |
// |                         | exactly 0.5 down; a spacing not above 0 gives one position |
// |                         | in the middle; no offset                                   |
// | radialAngles            | count angles from 0, 2 pi / count apart                    |
// | splineByCount           | as linearByCount over [0, length], shifted by offset       |
// | splineByDistance        | floor(length / spacing) + 1 positions `spacing` apart,     |
// |                         | centred on [0, length]; a spacing not above 0 gives one    |
// |                         | position at length / 2                                     |
//
// A spline length below 0 means there is no path: both spline rules give an
// empty list. A count not above 0 gives an empty list everywhere, and so does
// a count above the slice-count bound (kerfwork/slicer/lattice.h): the
// slicing set-up refuses such lists with their count before asking a rule
// (the counts by distance below tell it how many there would be).

#include <vector>

namespace voDMA {

// How many positions linearByDistance and splineByDistance would give, as a
// double so that any count compares (1 for a spacing not above 0).
double linearCountByDistance(double min, double max, double spacing);
double splineCountByDistance(double length, double spacing);

std::vector<double> linearByCount(double min, double max, int count, double offset);
std::vector<double> linearByDistance(double min, double max, double spacing);
std::vector<double> radialAngles(int count);
std::vector<double> splineByCount(double length, int count, double offset);
std::vector<double> splineByDistance(double length, double spacing);

}  // namespace voDMA
