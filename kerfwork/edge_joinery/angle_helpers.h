#pragma once
// Angle arithmetic on the circle for the arms around a vertex. Angles are
// radians. Nothing here allocates, throws or prints; all of it is reentrant.

#include <vector>

namespace kerfwork::edge_joinery {

// sqrt((1 - c) / (1 + c)): tan(t / 2) for c = cos(t). NaN for c outside
// [-1, 1] and infinite for c = -1.
double half_angle_tan(double c);

// Whether, going counter-clockwise from a, c is reached no earlier than b:
// fmod(c - a + 4pi, 2pi) >= fmod(b - a + 4pi, 2pi). True for c = b.
bool ccw_at_or_after(double a, double b, double c);

// The distance between two angles around the circle: |a - b|, or 2pi minus it
// when that exceeds pi.
double angle_distance(double a, double b);

// Makes the arm angles around a vertex (in arm order) run counter-clockwise:
// finds the first widest gap between cyclic neighbours angles[i - 1] and
// angles[i] (angle_distance, index 0 pairing with the last), unwraps every
// angle into the turn [mid, mid + 2pi) that starts in the middle of that gap,
// then walks from index i cyclically through the others, raising each angle
// below the running maximum to it. Returns the largest raise: 0 when the
// angles already increase from index i on (they are then only unwrapped). An
// empty list stays empty and gives 0. Cost: O(n).
double make_angles_monotone(std::vector<double>& angles);

}  // namespace kerfwork::edge_joinery
