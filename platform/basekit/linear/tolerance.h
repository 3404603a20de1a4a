#pragma once
// The one linear tolerance of the system and the scalar comparisons built on it.
//
// epsilonTol = 1e-6 is used everywhere a length, a coordinate or an area has to be
// told apart from zero or from another one (part outlines in inches, matrix
// decompositions, spline end points). Callers that need another tolerance pass it.

namespace zeLinear {

inline constexpr double epsilonTol = 1e-6;

// The single-precision twin of epsilonTol, the same 1e-6 held as a float: it
// tells single-precision values of unit size (mesh UVs mapped to the unit
// square, areas built from them) apart from zero. A float resolves about
// 1.2e-7 near 1, so this is some eight units in the last place there; it is
// an absolute tolerance and says nothing about values far from unit size.
inline constexpr float epsilonTolFlt = 1e-6f;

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
