/*
 * Turns fabrication parts into coloured line meshes, either one part in its own coordinates or a
 * whole sheet of placed parts. Convert maps each point through the top placement frame and appends
 * it to one flat vertex list; build() then reads that list two by two as lines. Everything drawn
 * must therefore add whole pairs of vertices. Errors are drawn after the part they belong to,
 * under the same placement.
 */
#include "docmodel/fab/layout_mesh.h"

#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_materials.h"
#include "kerfwork/base/assert.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <cmath>
#include <deque>
#include <numbers>

namespace voDMD {

namespace {

using kerfwork::vec_t;

const vec_t<3> red(1, 0, 0);
const vec_t<3> green(0, 1, 0);

// Collects coloured segments under a stack of plane placements (origin and
// rotation), the way a plotter draws.
class Convert {
public:
  // With `layout` set, each part is shifted so that its box minimum becomes the local origin, the
  // point that a sheet position refers to.
  explicit Convert(bool layout) : layout_(layout) {}

  void push() { frames_.push_back(frames_.back()); }
  void pop() { frames_.pop_back(); }
  // The offset is mapped through the current frame, so a rotation made earlier turns it as well.
  // Callers that mean an unrotated offset have to translate first.
  void translate(const vec_t<2>& d) { frames_.back().origin = map(d); }
  // Angles add up within a frame, and the cosine and sine are kept so that map() need not
  // recompute them. After rotate(90) in a frame with origin (2, 3), the point (1, 0) maps to (2,
  // 4).
  void rotate(double degrees)
  {
    Frame& f = frames_.back();
    f.angle += degrees * std::numbers::pi / 180;
    f.c = std::cos(f.angle);
    f.s = std::sin(f.angle);
  }

  void outputPart(const kerfwork::part_t& part);
  void outputErrors(const kerfwork::part_t& part);
  ze::Reference<zeGeom::CompactMesh> build() const;

private:
  struct Frame {
    vec_t<2> origin{0, 0};
    double angle = 0, c = 1, s = 0;
  };
  struct Vertex {
    float x, y, r, g, b, a;
  };
  // Segments takes points as ready-made pairs, Polyline joins consecutive points, and None drops
  // what it is given.
  enum Mode { None, Segments, Polyline };

  vec_t<2> map(const vec_t<2>& p) const
  {
    const Frame& f = frames_.back();
    return {f.origin[0] + f.c * p[0] - f.s * p[1], f.origin[1] + f.s * p[0] + f.c * p[1]};
  }
  // Resetting the count separates lists: the first two points of a new polyline are not joined to
  // the previous one.
  void begin(Mode mode)
  {
    mode_ = mode;
    offered_ = 0;
  }
  void end() { begin(None); }
  void vertex(const vec_t<2>& p, const vec_t<3>& color, double alpha);
  void points(const std::vector<vec_t<2>>& list, Mode mode, const vec_t<3>& color, double alpha);

  // Starts with one identity frame, because map() and the placement calls use back(). Each pop()
  // must match a push() so that this frame remains.
  std::vector<Frame> frames_{Frame()};
  std::deque<Vertex> vertices_;
  Mode mode_ = None;
  int offered_ = 0;
  bool layout_;
  vec_t<2> origin_{0, 0};  // the drawn part's box minimum (layouts only)
};

void Convert::vertex(const vec_t<2>& p, const vec_t<3>& color, double alpha)
{
  const vec_t<3> shown = fabConvertColor(color);
  const vec_t<2> at = map(p);
  const Vertex v{float(at[0]), float(at[1]), float(shown[0]), float(shown[1]), float(shown[2]), float(alpha)};
  // A polyline becomes segments: from its third point on, each point is
  // preceded by a copy of the one before.
  if (mode_ == Polyline && offered_ >= 2) vertices_.push_back(vertices_.back());
  if (mode_ != None) vertices_.push_back(v);
  ++offered_;
}

void Convert::points(const std::vector<vec_t<2>>& list, Mode mode, const vec_t<3>& color, double alpha)
{
  begin(mode);
  for (const vec_t<2>& p : list) vertex(p - origin_, color, alpha);
  end();
}

void Convert::outputPart(const kerfwork::part_t& part)
{
  origin_ = layout_ ? part.box.min : vec_t<2>(0, 0);
  push();
  for (std::size_t i = 0; i < part.polygons.size() && i < part.colors.size(); ++i) {
    // A negative first colour component marks a polygon that is not drawn.
    if (part.colors[i][0] < 0) continue;
    // Polygons beyond the end of the gap list are drawn with gap 0.
    const double gap = i < part.gaps.size() ? part.gaps[i] : 0.0;
    for (const kerfwork::poly_t& piece : kerfwork::gap_polygon(part.polygons[i], part.gap_spacing, gap))
      points(piece, Polyline, part.colors[i], 1);
  }
  // Checked before the loop because label_colors is indexed with the label's number.
  if (part.labels.size() != part.label_colors.size())
    kerfwork::fail_assertion("Convert::outputPart", "docmodel/fab/layout_mesh.cpp", 418,
                             "part->labels.size() == part->label_colors.size()");
  for (std::size_t j = 0; j < part.labels.size(); ++j) points(part.labels[j], Polyline, part.label_colors[j], 1);
  pop();
}

// Each cast relies on the test just before it having identified the error's type. Thin and
// too-small parts draw nothing, nor does an error that no branch recognises.
void Convert::outputErrors(const kerfwork::part_t& part)
{
  origin_ = layout_ ? part.box.min : vec_t<2>(0, 0);
  push();
  for (const auto& error : part.errors) {
    if (isMultipleNotchError(error)) {
      points(static_cast<const kerfwork::slicer::notch_error_t&>(*error).points, Segments, red, 0.7);
    } else if (isNotchIntersectsHole(error)) {
      points(static_cast<const kerfwork::slicer::notch_error_t&>(*error).points, Segments, green, 0.7);
    } else if (isThinPartError(error) || isPartTooSmall(error)) {
      continue;
    } else if (isJoineryFitError(error)) {
      const auto& fit = static_cast<const kerfwork::panel_joinery::joinery_didnt_fit_error_t&>(*error);
      points({fit.from, fit.to}, Segments, red, 1);
    } else if (isHoleIntersectsError(error)) {
      for (const auto& hole : static_cast<const kerfwork::panel_joinery::hole_intersects_something_error_t&>(*error).holes)
        points(hole, Segments, red, 1);
    }
  }
  pop();
}

ze::Reference<zeGeom::CompactMesh> Convert::build() const
{
  const int n = static_cast<int>(vertices_.size());
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(n));
  zeGeom::Rgba* colours = mesh->allocColours();
  for (int i = 0; i < n; ++i) {
    const Vertex& v = vertices_[static_cast<std::size_t>(i)];
    mesh->getVertices()[i] = zeLinear::PointFlt(v.x, v.y, 0.0f);
    colours[i] = zeGeom::Rgba{v.r, v.g, v.b, v.a};
  }
  mesh->resizeLines(n / 2);
  // Line k joins vertices 2k and 2k + 1, so six vertices give three lines.
  for (int k = 0; k < n / 2; ++k) mesh->getLines()[k] = zeGeom::MeshLine(2 * k, 2 * k + 1);
  return mesh;
}

}  // namespace

// A null part yields a mesh without vertices, not a null reference.
ze::Reference<zeGeom::CompactMesh> meshFromPart(const std::shared_ptr<kerfwork::part_t>& part)
{
  Convert convert(false);
  if (part) {
    convert.outputPart(*part);
    if (!part->errors.empty()) convert.outputErrors(*part);
  }
  return convert.build();
}

ze::Reference<zeGeom::CompactMesh> meshFromLayout(const FabLayout* layout, int sheet)
{
  Convert convert(true);
  if (layout)
    for (const kerfwork::LayoutInfo& entry : layout->getSheet(sheet)) {
      if (!entry.part) continue;
      convert.push();
      // Translating before rotating keeps the sheet position unrotated. With position (10, 5) and
      // angle 90, the part's box minimum lands at (10, 5) and the point one unit to its right at
      // (10, 6). The push and pop around it keep one part's placement from reaching the next.
      convert.translate(entry.position);
      convert.rotate(entry.angle);
      convert.outputPart(*entry.part);
      if (!entry.part->errors.empty()) convert.outputErrors(*entry.part);
      convert.pop();
    }
  return convert.build();
}

// Only x and y are tested, and a mesh without vertices counts as within any range.
bool meshWithinRange(const zeGeom::CompactMesh& mesh, const zeLinear::Range2d& range)
{
  for (int i = 0; i < mesh.numVertices(); ++i) {
    const zeLinear::PointFlt& p = mesh.getVertices()[i];
    if (!range.contains(zeLinear::Point2(p.x, p.y))) return false;
  }
  return true;
}

}  // namespace voDMD
