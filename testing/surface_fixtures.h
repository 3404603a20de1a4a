/*
 * Each fixture is plain data, knots and control points in stored form, that can take two
 * independent roads: buildSurface turns it into a kernel surface, and ReferenceSurface evaluates
 * it without calling the kernel, so a test can compare the results. Span and point counts are
 * derived from the knot vectors, so the points must match the knots in number and lie row by row
 * in v. The solids of revolution share one builder that multiplies a profile with the circle. A
 * surface made by buildSurface is released with drop.
 */
#pragma once
// The shared surface catalogue of the kernel tests, and an independent
// reference evaluator: tensor-product Cox–de Boor basis functions with
// their derivative recursion on the full knot vectors, and the bivariate
// quotient rule for rational surfaces.

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace nurbs_test {

// The sizes follow from the knots: the u knots -1, 0, 1, 2, 3, 4 of degree 2 give 6 - 4 + 1 = 3
// spans and 3 + 2 = 5 points a row, on the domain uknots[1] = 0 to uknots[4] = 3. Repeated knots
// count as spans too, of zero length.
struct SurfaceFixture {
  std::string name;
  int mu, mv, dim;
  int ratu, ratv;              // stored form: 0, -1 (homogeneous) or 1 (real, weight last)
  std::vector<double> uknots;  // nu + 2mu - 1 values
  std::vector<double> vknots;  // nv + 2mv - 1 values
  std::vector<double> points;  // rows j (v) outer, columns i (u) inner, width each, as stored
  int formu = 0, formv = 0, poleu = 0, polev = 0, stype = 0;
  int nu() const { return static_cast<int>(uknots.size()) - 2 * mu + 1; }
  int nv() const { return static_cast<int>(vknots.size()) - 2 * mv + 1; }
  bool rational() const { return ratu != 0 || ratv != 0; }
  bool homogeneous() const { return ratu == -1 || ratv == -1; }
  int width() const { return dim + (rational() ? 1 : 0); }
  double umin() const { return uknots[static_cast<std::size_t>(mu - 1)]; }
  double umax() const { return uknots[static_cast<std::size_t>(nu() + mu - 1)]; }
  double vmin() const { return vknots[static_cast<std::size_t>(mv - 1)]; }
  double vmax() const { return vknots[static_cast<std::size_t>(nv() + mv - 1)]; }
};

// Builds the kernel surface of a fixture: equal neighbouring knots share
// one double.
inline nu_surface* buildSurface(const SurfaceFixture& f)
{
  nu_surface* s = nu_bld_srf(f.dim, f.stype, f.mu, f.mv, f.nu(), f.nv(), f.ratu, f.ratv, f.formu, f.formv);
  s->poleu = f.poleu;
  s->polev = f.polev;
  // Knots start at the first node, before node0 when the degree is above 1; the control points
  // further down start at node0.
  nu_snode* first = nu_srf_first_node(s);
  double* stored = nullptr;
  std::size_t k = 0;
  for (nu_snode* col = first; col; col = col->unext, ++k) {
    // Only exactly equal neighbours share: 0, 0, 0, 0.5, 1, 1, 1, 1.5, 2, 2, 2 ends up as five
    // doubles.
    if (col->uprev && f.uknots[k] == f.uknots[k - 1]) {
      stored = col->uprev->u;
    } else {
      nu_snode_bld_u(col, f.uknots[k]);
      stored = col->u;
    }
    // The whole column points to the same double, so the sharing holds in each row and not just in
    // the first.
    for (nu_snode* n = col; n; n = n->vnext) n->u = stored;
  }
  k = 0;
  for (nu_snode* row = first; row; row = row->vnext, ++k) {
    if (row->vprev && f.vknots[k] == f.vknots[k - 1]) {
      stored = row->vprev->v;
    } else {
      nu_snode_bld_v(row, f.vknots[k]);
      stored = row->v;
    }
    for (nu_snode* n = row; n; n = n->unext) n->v = stored;
  }
  const int w = f.width(), cu = f.nu() + f.mu;
  nu_snode* row = s->node0;
  for (int j = 0; row; row = row->vnext, ++j) {
    nu_snode* n = row;
    // The loop follows the node chain and not the size of points, so the fixture must hold (nu +
    // mu) * (nv + mv) * width values.
    for (int i = 0; n; n = n->unext, ++i)
      for (int x = 0; x < w; ++x) n->Pw[x] = f.points[static_cast<std::size_t>((j * cu + i) * w + x)];
  }
  return s;
}

inline void drop(nu_surface* s)
{
  // nu_delete takes the address of a local pointer, so the caller's own pointer keeps its value
  // and must not be used afterwards.
  nu_ob* ob = O(s);
  nu_delete(&ob);
}

// The m copies at each end make [a, b] the domain; inner must ascend between a and b. clamped(3,
// {0.5}, 0, 1) gives 0, 0, 0, 0.5, 1, 1, 1, which is two spans.
inline std::vector<double> clamped(int m, std::vector<double> inner, double a, double b)
{
  std::vector<double> k(static_cast<std::size_t>(m), a);
  k.insert(k.end(), inner.begin(), inner.end());
  k.insert(k.end(), static_cast<std::size_t>(m), b);
  return k;
}

// A fixture with fixed pseudo-random control data (weights in 0.6 .. 1.4).
inline SurfaceFixture makeSurface(std::string name, int mu, int mv, int dim, int rat,
                                  std::vector<double> uk, std::vector<double> vk)
{
  SurfaceFixture f{std::move(name), mu, mv, dim, rat, rat, std::move(uk), std::move(vk), {}};
  const int cu = f.nu() + mu, cv = f.nv() + mv;
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i) {
      const double w = rat ? 1.0 + 0.4 * std::sin(1.3 * i + 0.7 * j) : 1.0;
      for (int x = 0; x < dim; ++x) {
        // The added index makes x grow with i and y with j, so the patch spreads out while the
        // sine terms ripple it.
        double c = std::sin(0.9 * i + 1.7 * j + 0.5 * x) + (x == 0 ? i : x == 1 ? j : 0.0);
        // Homogeneous form stores the coordinate times its weight: 2 with weight 1.4 becomes 2.8.
        f.points.push_back(rat == -1 ? c * w : c);
      }
      if (rat) f.points.push_back(w);
    }
  return f;
}

// A flat degree-1 grid of nu by nv spans on the knots 0, 1, 2, ...: the
// point at (u, v) is origin + (u / nu) a + (v / nv) b.
inline SurfaceFixture flatGrid(std::string name, int nu, int nv, const std::vector<double>& origin,
                               const std::vector<double>& a, const std::vector<double>& b)
{
  std::vector<double> uk, vk;
  // Degree 1 needs no repeated end knots: nu + 1 knots give nu spans and nu + 1 points a row. Both
  // nu and nv must be at least 1, as they divide below.
  for (int i = 0; i <= nu; ++i) uk.push_back(i);
  for (int j = 0; j <= nv; ++j) vk.push_back(j);
  SurfaceFixture f{std::move(name), 1, 1, 3, 0, 0, uk, vk, {}};
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i)
      for (std::size_t x = 0; x < 3; ++x) f.points.push_back(origin[x] + i * a[x] / nu + j * b[x] / nv);
  return f;
}

// A polynomial 3-D fixture whose control point (i, j) (u index, v index)
// is at(i, j).
inline SurfaceFixture gridSurface(std::string name, int mu, int mv, std::vector<double> uk, std::vector<double> vk,
                                  const std::function<std::array<double, 3>(int, int)>& at)
{
  SurfaceFixture f{std::move(name), mu, mv, 3, 0, 0, std::move(uk), std::move(vk), {}};
  for (int j = 0; j < f.nv() + mv; ++j)
    for (int i = 0; i < f.nu() + mu; ++i) {
      const auto p = at(i, j);
      f.points.insert(f.points.end(), p.begin(), p.end());
    }
  return f;
}

// The quarter-weighted unit circle (nine points x, y, w; knots of degree 2).
inline const std::vector<std::vector<double>>& circle()
{
  static const double r = std::sqrt(0.5);
  static const std::vector<std::vector<double>> c = {{1, 0, 1},   {1, 1, r},  {0, 1, 1},
                                                     {-1, 1, r},  {-1, 0, 1}, {-1, -1, r},
                                                     {0, -1, 1},  {1, -1, r}, {1, 0, 1}};
  return c;
}

// A surface of revolution about z of a profile in the xz-plane given as
// (x, z, w) points of degree mv on vknots; real rational form.
inline SurfaceFixture revolution(std::string name, int mv, std::vector<double> vk,
                                 const std::vector<std::vector<double>>& profile)
{
  // The ten u knots give seven spans, three of them empty, and so nine columns, one for each
  // circle point. The profile must bring nv + mv points, five in the sphere's case.
  SurfaceFixture f{std::move(name), 2, mv, 3, 1, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, std::move(vk), {}};
  for (const auto& p : profile)
    for (const auto& c : circle()) {
      // The circle scales the distance from the axis, z comes from the profile, and the weights
      // multiply. Profile point (1, -1, r) with circle point (1, 1, r) gives (1, 1, -1) with
      // weight 0.5.
      f.points.insert(f.points.end(), {p[0] * c[0], p[0] * c[1], p[1], p[2] * c[2]});
    }
  f.formu = 1;
  return f;
}

inline SurfaceFixture sphere()
{
  const double r = std::sqrt(0.5);
  // The profile is a half circle whose ends have x = 0, so the nine points of the first row fall
  // on (0, 0, -1) and those of the last on (0, 0, 1).
  SurfaceFixture f = revolution("sphere", 2, {0, 0, 1, 1, 2, 2},
                                {{0, -1, 1}, {1, -1, r}, {1, 0, 1}, {1, 1, r}, {0, 1, 1}});
  f.polev = 3;
  f.stype = 4;
  return f;
}

inline SurfaceFixture cone()
{
  // The first row collapses into the apex at the origin; radius and height both equal v.
  SurfaceFixture f = revolution("cone", 1, {0, 1}, {{0, 0, 1}, {1, 1, 1}});
  f.polev = 1;
  f.stype = 3;
  return f;
}

inline SurfaceFixture cylinder()
{
  SurfaceFixture f = revolution("cylinder", 1, {0, 2}, {{1, 0, 1}, {1, 2, 1}});
  f.stype = 2;
  return f;
}

inline SurfaceFixture torus()
{
  std::vector<std::vector<double>> profile;
  // The unit circle serves again as the tube, moved out to x = 3, with its y used as z.
  for (const auto& c : circle()) profile.push_back({3.0 + c[0], c[1], c[2]});
  SurfaceFixture f = revolution("torus", 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, profile);
  f.formv = 1;
  f.stype = 5;
  return f;
}

inline std::vector<SurfaceFixture> surfaceCatalogue()
{
  std::vector<SurfaceFixture> c;
  c.push_back(makeSurface("bicubic patch", 3, 3, 3, 0, clamped(3, {}, 0, 1), clamped(3, {}, 0, 2)));
  // A triple knot leaves a cubic merely continuous at u = 1, so the derivatives from the two sides
  // can differ there.
  c.push_back(makeSurface("triple knot", 3, 3, 3, 0, clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                          clamped(3, {0.4, 0.8}, 0, 1.2)));
  c.push_back(makeSurface("homogeneous bicubic", 3, 3, 3, -1, clamped(3, {0.5}, 0, 1),
                          clamped(3, {1, 2}, 0, 3)));
  c.push_back(makeSurface("real rational bicubic", 3, 3, 3, 1, clamped(3, {0.5}, 0, 1),
                          clamped(3, {1, 1, 2}, 0, 3)));
  // No end knot is repeated, so the domain, 0 to 3 by 0 to 1, begins and ends inside the knot
  // vectors.
  c.push_back(makeSurface("unclamped 2 x 4", 2, 4, 3, 0, {-1, 0, 1, 2, 3, 4},
                          {-0.3, -0.2, -0.1, 0, 0.5, 1, 1.1, 1.2, 1.3}));
  c.push_back(makeSurface("bilinear 2-D", 1, 1, 2, 0, {0, 1, 2}, {0, 1}));
  c.push_back(makeSurface("quintic x cubic 4-D rational", 5, 3, 4, 1, clamped(5, {0.3}, 0, 1),
                          clamped(3, {}, 0, 1)));
  c.push_back(cylinder());
  c.push_back(cone());
  c.push_back(sphere());
  c.push_back(torus());
  return c;
}

// Reference evaluation on the full knot vectors (one extra knot each end).
class ReferenceSurface {
public:
  explicit ReferenceSurface(const SurfaceFixture& f) : f_(f)
  {
    U_ = full(f.uknots);
    V_ = full(f.vknots);
  }

  // The real partial d^(i+k)/du^i dv^k for all i <= du, k <= dv at (u, v);
  // result[i][k] holds dim values. fromLeft picks limits from below.
  std::vector<std::vector<std::vector<double>>> evaluate(double u, double v, int du, int dv,
                                                         bool leftU = false, bool leftV = false) const
  {
    // A collects the partials of the weighted coordinates in entries 0 to d - 1 and those of the
    // weight in entry d.
    const int d = f_.dim, w = f_.width(), cu = f_.nu() + f_.mu, cv = f_.nv() + f_.mv;
    std::vector<std::vector<std::vector<double>>> A(
        static_cast<std::size_t>(du + 1),
        std::vector<std::vector<double>>(static_cast<std::size_t>(dv + 1), std::vector<double>(static_cast<std::size_t>(d + 1), 0.0)));
    for (int j = 0; j < cv; ++j)
      for (int i = 0; i < cu; ++i) {
        const double* p = &f_.points[static_cast<std::size_t>((j * cu + i) * w)];
        const double wt = f_.rational() ? p[d] : 1.0;
        for (int a = 0; a <= du; ++a) {
          double bu = basis(U_, i, f_.mu, a, u, leftU);
          if (bu == 0.0) continue;
          for (int b = 0; b <= dv; ++b) {
            double bv = basis(V_, j, f_.mv, b, v, leftV);
            if (bv == 0.0) continue;
            auto& out = A[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            // Homogeneous points already carry their weight; real rational ones get it here.
            for (int x = 0; x < d; ++x) out[static_cast<std::size_t>(x)] += bu * bv * (f_.rational() && !f_.homogeneous() ? wt * p[x] : p[x]);
            out[static_cast<std::size_t>(d)] += bu * bv * wt;
          }
        }
      }
    std::vector<std::vector<std::vector<double>>> S(
        static_cast<std::size_t>(du + 1),
        std::vector<std::vector<double>>(static_cast<std::size_t>(dv + 1), std::vector<double>(static_cast<std::size_t>(d), 0.0)));
    // Orders rise in both loops because the quotient rule needs S of the lower orders finished.
    for (int i = 0; i <= du; ++i)
      for (int k = 0; k <= dv; ++k)
        for (int x = 0; x < d; ++x) {
          double val = A[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)][static_cast<std::size_t>(x)];
          // The term p = q = 0 holds the unknown itself, so it is left out of the sum and solved
          // for by the division. For i = 1, k = 0 this gives S[1][0] = (A[1][0] - w[1][0] *
          // S[0][0]) / w[0][0], with w the weight entries of A.
          if (f_.rational()) {
            for (int p = 0; p <= i; ++p)
              for (int q = 0; q <= k; ++q)
                if (p || q)
                  val -= binomial(i, p) * binomial(k, q) * A[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)][static_cast<std::size_t>(d)] *
                         S[static_cast<std::size_t>(i - p)][static_cast<std::size_t>(k - q)][static_cast<std::size_t>(x)];
            val /= A[0][0][static_cast<std::size_t>(d)];
          }
          S[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)][static_cast<std::size_t>(x)] = val;
        }
    return S;
  }

  std::vector<double> point(double u, double v) const { return evaluate(u, v, 0, 0)[0][0]; }

private:
  static std::vector<double> full(const std::vector<double>& k)
  {
    std::vector<double> f;
    // rec reads up to index i + p + 1, which is n + 2m for the last of the n + m functions, so a
    // knot is added at each end. Its value has no effect inside the domain.
    f.push_back(k.front() - 1.0);
    f.insert(f.end(), k.begin(), k.end());
    f.push_back(k.back() + 1.0);
    return f;
  }
  static double binomial(int n, int k)
  {
    double r = 1.0;
    // Multiplying before dividing keeps each step whole: binomial(4, 2) runs 1, 3, 6.
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
  }
  // k-th derivative of N_{i,p} on the full knot vector K; values outside
  // the domain extend the end pieces.
  double basis(const std::vector<double>& K, int i, int p, int k, double t, bool fromLeft) const
  {
    const double lo = K[static_cast<std::size_t>(p)], hi = K[K.size() - 1 - static_cast<std::size_t>(p)];
    if (t < lo) t = lo, fromLeft = false;  // only used inside the domain
    if (t > hi) t = hi, fromLeft = true;
    if (t == lo) fromLeft = false;
    // Taken from above, the upper end would fall in a span beyond the domain, so it is counted to
    // the last span inside.
    if (t == hi) fromLeft = true;
    return rec(K, i, p, k, t, fromLeft);
  }
  double rec(const std::vector<double>& K, int i, int p, int k, double t, bool fromLeft) const
  {
    auto at = [&](int x) { return K[static_cast<std::size_t>(x)]; };
    if (p == 0) {
      if (k > 0) return 0.0;
      // Half-open spans let just one span claim a knot: on 0, 1, 2 with t = 1 it is the first from
      // the left and the second otherwise. An empty span gives 0 either way.
      return fromLeft ? (at(i) < t && t <= at(i + 1) ? 1.0 : 0.0) : (at(i) <= t && t < at(i + 1) ? 1.0 : 0.0);
    }
    // A width is zero where knots repeat; its term is then dropped instead of dividing by zero.
    double d1 = at(i + p) - at(i), d2 = at(i + p + 1) - at(i + 1);
    double r = 0.0;
    if (k == 0) {
      if (d1 > 0.0) r += (t - at(i)) / d1 * rec(K, i, p - 1, 0, t, fromLeft);
      if (d2 > 0.0) r += (at(i + p + 1) - t) / d2 * rec(K, i + 1, p - 1, 0, t, fromLeft);
      return r;
    }
    // Degree and order fall together, so an order above the degree ends at degree 0 with k > 0 and
    // gives 0.
    if (d1 > 0.0) r += p / d1 * rec(K, i, p - 1, k - 1, t, fromLeft);
    if (d2 > 0.0) r -= p / d2 * rec(K, i + 1, p - 1, k - 1, t, fromLeft);
    return r;
  }

  // Kept by reference, so the fixture must outlive the evaluator.
  const SurfaceFixture& f_;
  std::vector<double> U_, V_;
};

}  // namespace nurbs_test
