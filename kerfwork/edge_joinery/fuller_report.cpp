// The fuller joinery's reports: per vertex the order and turn of the flats
// stacked on its bolt, per tube its cut length, flats, bends and twist.

#include "kerfwork/base/format.h"
#include "kerfwork/base/text.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"
#include "kerfwork/edge_joinery/report_format.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace kerfwork::edge_joinery {

namespace {

// The angle of x around the unit direction a, counter-clockwise seen from
// a's tip, from the frame u = normalized(perpendicular(a)), v = a x u.
double angle_around(const vec_t<3>& a, const vec_t<3>& x)
{
  // The zero direction depends on whichever perpendicular is picked, so a single result means
  // little by itself; differences between results for the same a are what count. x need not be
  // unit, since atan2 ignores a common scale.
  const vec_t<3> u = normalized(orthogonal(a));
  const vec_t<3> v = cross(a, u);
  return std::atan2(dot(x, v), dot(x, u));
}

// The flat's width direction (across its axis and the tube), on the side of
// the flat's direction.
vec_t<3> flat_width_direction(const flat_t& flat, const vec_t<3>& tube_direction)
{
  // The tube lies in the plane of the flat's direction and axis, so this product lies there too,
  // square to the tube. For direction (1, 0, 0), axis (0, 0, 1) and tube (0.8, 0, 0.6) it is
  // (-0.6, 0, 0.8), which the next step flips to (0.6, 0, -0.8). It is not normalised, which
  // twist() tolerates.
  const vec_t<3> w = cross(cross(flat.direction, flat.axis), tube_direction);
  return dot(w, flat.direction) < 0 ? -w : w;
}

// Minus the angle from w0 to w1 around d.
double twist(const vec_t<3>& d, const vec_t<3>& w0, const vec_t<3>& w1)
{
  const vec_t<3> u = normalized(orthogonal(d));
  const vec_t<3> v = cross(d, u);
  const double c0 = dot(w0, u), s0 = dot(w0, v), c1 = dot(w1, u), s1 = dot(w1, v);
  // The arguments are the sine and cosine of the angle from w0 to w1, both scaled by the same
  // lengths, so neither vector has to be unit and the choice of u cancels out. A w1 a quarter turn
  // counter-clockwise from w0 gives -90 degrees.
  return -std::atan2(c0 * s1 - s0 * c1, c0 * c1 + s0 * s1);
}

}  // namespace

void fuller_joinery_t::print(const std::string& basename, const std::string& /*format*/)
{
  const edge_mesh_t& graph = *mesh;
  const int vw = number_width(graph.n_vertices());
  const int ew = number_width(static_cast<int>(tubes.size()));
  {
    // The enclosing block closes this report before the second one is opened.
    std::ofstream out = open_report(basename + "-incidence.txt");
    out << "Vertex information:\n"
        << wrap(report_columns,
                "For each vertex, we list each incident edges together with (1) L or R indicating whether the left "
                "or right side of the edge is incident, (2) U or D indicating whether the edge is bent up or down "
                "relative to the vertex normal, and (3) in parentheses the angle in degrees of the outward "
                "direction of the flat section around the vertex normal.  The edges are given in stacking order "
                "from bottom to top.")
        << "\n\n";
    for (int i = 0; i < graph.n_vertices(); ++i) {
      out << format("vertex %*d :", vw, i);
      const vec_t<3>& a = graph.normals.at(i);
      double first = 0;
      for (std::size_t e = 0; e < graph.neighbors[i].size(); ++e) {
        const flat_t* f = flats.at({i, graph.neighbors[i][e]});
        const tube_t& t = *f->owner;
        // The map points into tubes, so comparing addresses tells which end this is; the tube's
        // number is likewise its offset from the start of the vector.
        const bool left = f == &t.flats[0];
        // Tube directions run from first to second vertex, so s turns them to lead away from
        // vertex i at either end. U then means that the tube rises along the axis as it leaves.
        const double s = left ? 1 : -1;
        // A flat's direction points at the hole, so it is negated to get the outward direction.
        const double phi = angle_around(a, -f->direction);
        if (e == 0)
          first = phi;
        // The difference can be negative and fmod keeps the sign of its dividend, so a constant
        // larger than a full turn is added first. A flat whose phi is 270 degrees below the first
        // one's is listed at 90.
        const double turn = std::fmod(phi - first + 12.566371614359172, 2 * std::numbers::pi);
        out << (e ? "," : "")
            << format(" %*d%c%c (%5.1f)", ew, static_cast<int>(&t - tubes.data()), left ? 'L' : 'R',
                      s * dot(a, t.direction) > 0 ? 'U' : 'D', rounded_degrees(turn));
      }
      out << '\n';
    }
  }

  std::ofstream out = open_report(basename + "-edges.txt");
  const int digits = props->get<int>("length_digits");
  // The hole distance printed below spells out the same product as dimensions().extra, so a change
  // to one has to be made in the other.
  out << "Edge information:\n"
      << wrap(report_columns,
              "For each edge, we give its length in inches (or whatever other unit you're using) before "
              "flattening, the lengths of the flattened sections at each end, the bend angles at each end (which "
              "are always positive) and the twist angle between the two ends.  The meaning of the twist angle is as "
              "follows: after flattening the left end, hold the edge with the left end towards you and bent "
              "straight up, and the right end pointing away from you.  If 0 <= twist <= 90, the far end should be "
              "bent up to your left.  If 90 <= twist <= 180, the far end should be bent down to your left.  If "
              "twist <= 0, the far end should be bent to your right, up if -90 <= twist <= 0 and down if -180 <= "
              "twist <= -90.")
      << "\n\nParameters:\n"
      << "outer diameter = " << length_text(edge_diameter, digits) << '\n'
      << "inner diameter = " << length_text(inner_diameter, digits) << '\n'
      << "flat shrinkage = " << length_text(flat_shrinkage, digits) << '\n'
      << "distance from end of flat section to center of hole = "
      << length_text(extra_length * (std::numbers::pi / 4) * 2 * inner_diameter, digits) << '\n'
      << "\nEdges:\n";
  for (std::size_t k = 0; k < tubes.size(); ++k) {
    const tube_t& t = tubes[k];
    const vec_t<3>& d = t.direction;
    // The first flat points against the tube's direction and the second along it, hence the minus
    // sign here only. A tube rising 30 degrees out of either flat gives a cosine of 0.866 and a
    // bend of 30 degrees.
    const double bend0 = std::acos(-dot(d, t.flats[0].direction));
    const double bend1 = std::acos(dot(d, t.flats[1].direction));
    const double turn =
      twist(d, flat_width_direction(t.flats[0], d), flat_width_direction(t.flats[1], d));
    out << format("edge %*d : vertices %*d %*d, length ", ew, static_cast<int>(k), vw, t.first_vertex, vw,
                  t.second_vertex)
        << length_text(t.length, digits) << ", flat lengths " << length_text(t.flats[0].length, digits) << ' '
        << length_text(t.flats[1].length, digits)
        << format(", bend angles %5.1f %5.1f, twist angle %6.1f\n", rounded_degrees(bend0), rounded_degrees(bend1),
                  rounded_degrees(turn));
  }
}

}  // namespace kerfwork::edge_joinery
