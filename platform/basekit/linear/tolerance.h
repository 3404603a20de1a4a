#pragma once
// The one linear tolerance of the system and the scalar comparisons built on it.
//
// epsilonTol = 1e-6 is used everywhere a length, a coordinate or an area has to be
// told apart from zero or from another one (part outlines in inches, matrix
// decompositions, spline end points). Callers that need another tolerance pass it.

namespace zeLinear {

inline constexpr double epsilonTol = 1e-6;

// True when |a - b| <= tol.
inline constexpr bool equivalent(double a, double b, double tol = epsilonTol)
{
    const double d = a - b;
    return (d < 0 ? -d : d) <= tol;
}

// The largest of two or more values of one type (the first one met wins a tie).
template <class T, class... Rest>
constexpr T max(T first, Rest... rest)
{
    T result = first;
    ((result = (T(rest) > result) ? T(rest) : result), ...);
    return result;
}

} // namespace zeLinear
