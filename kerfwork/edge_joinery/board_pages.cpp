/*
 * Draws the boards of a joinery to scale on EPS pages, stacking the figures from the top of each
 * page downwards. write_board_pages builds one board_page_writer, which fixes a common scale and
 * then takes the boards in print order. For each figure it opens a page if needed, welds the
 * board's solid, projects its edges into board coordinates and draws hidden edges, outline, labels
 * and length brackets. top_, box_ and shift_ carry the placement, so write_figure has to set them
 * before anything calls page_x or page_y.
 */
#include "kerfwork/edge_joinery/board_pages.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/edge_joinery/eps_page.h"
#include "kerfwork/edge_joinery/report_format.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_text.h"
#include "kerfwork/mesh/mesh_cleanup.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace kerfwork::edge_joinery {

// The miter is the angle of n within the plane of a and b, the bevel its tilt towards up. With n
// halfway between a and b both dot products are about 0.707, which gives "M 45" and "B 0"; n . up
// = 0.5 gives "B 30".
std::array<std::string, 2> cut_angle_labels(const plane_t& plane, const vec_t<3>& a, const vec_t<3>& b,
                                            const vec_t<3>& up)
{
  const vec_t<3>& n = plane.n;
  const double miter = rounded_degrees(std::atan2(dot(n, a), dot(n, b)));
  // Rounding can leave the dot product of two unit vectors just above 1, where asin returns NaN;
  // the clamp prevents that.
  const double bevel = rounded_degrees(std::asin(std::clamp(dot(n, up), -1.0, 1.0)));
  return {format("M %g\xA7", miter), format("B %g\xA7", bevel)};
}

void write_label_pair(const std::array<std::string, 2>& texts, std::FILE* file, double x, double y, double size,
                      double scale, int alignment)
{
  // Both texts are shifted by the wider one's width and then written with alignment 0, so their
  // left edges stay in line whatever the alignment.
  const double w = 0.8 * size * std::max(text_width(texts[0], 0.3), text_width(texts[1], 0.3));
  if (alignment == 2)
    x -= w;
  else if (alignment == 1)
    x -= w / 2;
  write_ps_text(file, texts[0], {x, y + size / 2}, size, {1, 0}, scale, 0);
  write_ps_text(file, texts[1], {x, y - size / 2}, size, {1, 0}, scale, 0);
}

namespace {

// The sizes every figure shares, in model units of the page.
struct figure_sizes_t {
  double width = 0;        // of the drawing area
  double height = 0;
  double points = 0;       // unit_conversion: points per unit
  double small = 0;        // small_font_size
  double label = 0;        // label_font_size
  double tick = 0;         // length_indicator_height
  double gap = 0;          // print_gap
  int digits = 0;          // length_digits
  double scale = 0;        // figure units to page units
  double board_width = 0;
  double tolerance = 0;    // 1e-4 board_width: welding, top face, off-cuts
  double label_row = 0;    // max(2 small, label)

  // The full height of a figure; 1.2 tick less without off-cuts.
  double figure_height() const { return label_row + scale * board_width + 3 * small + 2.2 * tick; }
};

figure_sizes_t figure_sizes(const board_joinery_t& joinery)
{
  const prop_manager& props = *joinery.props;
  const double margins = props.get<double>("page_margins");
  figure_sizes_t f;
  f.width = props.get<double>("page_width") - 2 * margins;
  f.height = props.get<double>("page_height") - 2 * margins;
  f.points = props.get<double>("unit_conversion");
  f.small = props.get<double>("small_font_size");
  f.label = props.get<double>("label_font_size");
  f.tick = props.get<double>("length_indicator_height");
  f.gap = props.get<double>("print_gap");
  f.digits = props.get<int>("length_digits");
  f.board_width = joinery.board_width;
  double longest = 0;
  for (const board_t* board : joinery.boards)
    longest = std::max(longest, board_extent(*board));
  // The tighter limit wins. With a drawing width of 7.5, a longest board of 30, a board width of 5
  // and a print limit of 1, the candidates are 0.25 and 0.2; 0.2 is used and the longest board
  // takes 6 of the 7.5.
  f.scale = std::min(f.width / longest, props.get<double>("max_board_print_width") / f.board_width);
  f.tolerance = 0.0001 * f.board_width;
  f.label_row = std::max(2 * f.small, f.label);
  return f;
}

// A board's edges in board coordinates (x along it, y across, z up), seen
// from above: those of its top face and the others.
struct board_edges_t {
  std::vector<segment_t> top;
  std::vector<segment_t> hidden;
  box_t<3> box;
};

// Gives every triangle three vertices of its own, so the faces share no edge until weld_mesh joins
// corners that lie close together. The tolerance comes in model units and is divided by the box
// diagonal: 0.0004 on a diagonal of 20 is passed on as 0.00002.
mesh_ptr welded_solid(const board_t& board, int number, double tolerance)
{
  mesh_t soup;
  for (const triangle_t& t : board.solid)
    soup.add_face(soup.add_vertex(to_point(t[0])), soup.add_vertex(to_point(t[1])), soup.add_vertex(to_point(t[2])));
  const box_t<3> box = mesh_bounding_box(soup);
  const double diagonal = board.solid.empty() ? 0 : length(box.max - box.min);
  // Tolerances are relative to the diagonal: a solid without extent has none.
  if (!(diagonal > 0))
    throw data_error(format("board %d has an invalid mesh, probably due to extremely degenerate cuts", number));
  return weld_mesh(soup, tolerance / diagonal, 0, false);
}

board_edges_t board_edges(const board_t& board, int number, double tolerance)
{
  const mesh_ptr solid = welded_solid(board, number, tolerance);
  const mesh_t& mesh = *solid;
  const vec_t<3> side = cross(board.up, board.direction);
  // Projects onto the board's own axes but measures from the model's origin, so a board's x need
  // not start at 0; page_x subtracts the box minimum for that reason.
  const auto local = [&](const vec_t<3>& p) {
    return vec_t<3>(dot(p, board.direction), dot(p, side), dot(p, board.up));
  };
  board_edges_t edges;
  // The box has to be complete before the edge loop, which takes the height of the top face from
  // its largest z.
  for (const auto v : mesh.vertices())
    edges.box.extend(local(vertex_point(mesh, v)));
  if (mesh.n_faces() == 0)
    throw data_error(format("board %d has an invalid mesh, probably due to extremely degenerate cuts", number));
  for (const auto e : mesh.edges()) {
    const auto h0 = mesh.halfedge_handle(e, 0);
    const auto h1 = mesh.halfedge_handle(e, 1);
    // Tested before the normals are taken, since a boundary halfedge has no face to take one from.
    if (mesh.is_boundary(h0) || mesh.is_boundary(h1))
      throw data_error(format("board %d has an invalid mesh, probably due to extremely degenerate cuts", number));
    const vec_t<3> n0 = triangle_normal(face_triangle(mesh, mesh.face_handle(h0)));
    const vec_t<3> n1 = triangle_normal(face_triangle(mesh, mesh.face_handle(h1)));
    // Nearly equal normals mean that the edge merely divides a flat face into triangles, so it is
    // not drawn. The limit applies to the squared length: 1e-8 stands for a difference of 1e-4.
    if (length_squared(n0 - n1) <= 1e-8)
      continue;
    const vec_t<3> a = local(vertex_point(mesh, mesh.from_vertex_handle(h0)));
    const vec_t<3> b = local(vertex_point(mesh, mesh.to_vertex_handle(h0)));
    const segment_t flat{vec_t<2>(a.x(), a.y()), vec_t<2>(b.x(), b.y())};
    const double top = edges.box.max.z();
    const bool on_top = std::abs(a.z() - top) <= tolerance && std::abs(b.z() - top) <= tolerance;
    (on_top ? edges.top : edges.hidden).push_back(flat);
  }
  return edges;
}

// A uniform value in [lo, hi) from the generator's next 32-bit outputs.
double uniform(std::mt19937& random, double lo, double hi)
{
  // The factor stays below 1, but rounding in the sum can still yield hi itself; such a value is
  // dropped and the next output drawn.
  for (;;) {
    const double v = lo + static_cast<double>(random()) * 0x1p-32 * (hi - lo);
    if (v < hi)
      return v;
  }
}

class board_page_writer {
public:
  board_page_writer(const board_joinery_t& joinery, const std::string& basename, const std::string& format)
    : joinery_(joinery), basename_(basename), format_(format), f_(figure_sizes(joinery))
  {
  }

  void write_all()
  {
    for (std::size_t k = 0; k < joinery_.boards.size(); ++k)
      write_figure(*joinery_.boards[k], static_cast<int>(k));
    // open_page_for finishes a page only when the next figure needs a new one, so the last page is
    // closed here.
    if (page_)
      page_->finish(format_);
  }

private:
  void write_figure(const board_t& board, int number);
  void open_page_for(double h);
  void write_hidden_edges(const board_edges_t& edges, const abb_tree_t<2, 1>& outline);
  void write_cut_labels(const board_t& board, int number);
  void write_bracket(double x0, double x1, double y) const;
  void write_length(double v, double x, double y, int alignment) const;

  double page_x(double x) const { return f_.scale * (x - box_.min.x()); }
  double page_y(double y) const { return f_.scale * y + shift_; }
  std::FILE* file() const { return page_->file(); }
  // "%g %g " of a page point, in points.
  std::string at(double x, double y) const { return format("%g %g", f_.points * x, f_.points * y); }

  const board_joinery_t& joinery_;
  // The joinery and both strings are held by reference, so the writer must not outlive the
  // arguments it was built from.
  const std::string& basename_;
  const std::string& format_;
  const figure_sizes_t f_;
  std::unique_ptr<eps_page_t> page_;
  int pages_ = 0;
  double top_ = 0;
  // Page y of the lower end of the previous figure; infinity marks that the page has none yet, so
  // no separating line is drawn.
  double bottom_prev_ = std::numeric_limits<double>::infinity();
  // One generator serves all figures in turn, so the jitter of a board depends on the hidden edges
  // drawn before it.
  std::mt19937 random_{81293};
  box_t<3> box_;       // of the board being drawn, in board coordinates
  double shift_ = 0;   // page y of the figure's y = 0
};

void board_page_writer::open_page_for(double h)
{
  // A figure that ends exactly at 0 still fits. One taller than a whole page is drawn on a fresh
  // page all the same, because no second test follows the opening.
  if (page_ && top_ - h < 0) {
    page_->finish(format_);
    page_.reset();
  }
  if (page_)
    return;
  page_ = std::make_unique<eps_page_t>(format("%s-boards-%d.eps", basename_.c_str(), pages_), *joinery_.props);
  ++pages_;
  top_ = f_.height;
  bottom_prev_ = std::numeric_limits<double>::infinity();
}

void board_page_writer::write_figure(const board_t& board, int number)
{
  // The page is chosen with the full height, before it is known whether the board has off-cuts;
  // the height is reduced at the end if it has none.
  double h = f_.figure_height();
  open_page_for(h);
  // top_ already lies one print gap below bottom_prev_, so the mean puts the line in the middle of
  // the gap: 7 and 6.5 give 6.75.
  if (std::isfinite(bottom_prev_))
    std::fprintf(file(), "0 1 0 setrgbcolor newpath 0 %g moveto %g %g lineto stroke\n",
                 f_.points * (bottom_prev_ + top_) / 2, f_.points * f_.width, f_.points * (bottom_prev_ + top_) / 2);

  const board_edges_t edges = board_edges(board, number, f_.tolerance);
  box_ = edges.box;
  const polys_t outline = lines_to_polygons(edges.top);
  const std::shared_ptr<abb_tree_t<2, 1>> outline_tree = polygon_segment_tree(outline);
  const box_t<2> outline_box = bounding_box(outline);
  const double xmin = box_.min.x(), xmax = box_.max.x(), ymin = box_.min.y(), ymax = box_.max.y();
  // Puts the board's upper side one label row below top_. With top_ = 9 and a row of 0.3,
  // page_y(ymax) is 8.7.
  shift_ = top_ - f_.scale * ymax - f_.label_row;

  write_hidden_edges(edges, *outline_tree);
  const double yc = dot(board.center, cross(board.up, board.direction));
  std::fprintf(file(), ".5 setlinewidth 0 setgray [6 6] 0 setdash\nnewpath %s moveto %s lineto stroke\n",
               at(page_x(outline_box.min.x()), page_y(yc)).c_str(), at(page_x(outline_box.max.x()), page_y(yc)).c_str());
  // Closes the gsave that write_hidden_edges opened, which also drops the dash pattern before the
  // outline is drawn.
  std::fputs("grestore\n", file());

  std::fputs("gsave 1 setlinewidth 0 setgray\n", file());
  for (const poly_t& polygon : outline) {
    // Starting from the last corner and then visiting all of them closes the polygon without a
    // separate closing step.
    std::fprintf(file(), "newpath\n%s moveto\n", at(page_x(polygon.back().x()), page_y(polygon.back().y())).c_str());
    for (const vec_t<2>& p : polygon)
      std::fprintf(file(), "%s lineto\n", at(page_x(p.x()), page_y(p.y())).c_str());
    std::fputs("stroke\n", file());
  }
  std::fputs("grestore\n", file());

  const auto h_board = mesh_t::HalfedgeHandle(board.halfedge);
  const mesh_t& mesh = joinery_.mesh;
  write_ps_color(file(), {1, 0, 0});
  write_ps_text(file(),
                format("%d:%d-%d", number, joinery_.vertex_ranks.at(mesh.from_vertex_handle(h_board).idx()),
                       joinery_.vertex_ranks.at(mesh.to_vertex_handle(h_board).idx())),
                {page_x((xmin + xmax) / 2), page_y(ymax) + f_.label / 2}, f_.label, {1, 0}, f_.points, 1);
  write_cut_labels(board, number);

  // The brackets and their texts take up 3 small + 2.2 tick below the board, the amount that
  // figure_height reserves; a change here needs the same change there.
  const double yb = page_y(ymin) - 2 * f_.small - f_.tick;
  write_bracket(page_x(xmin), page_x(xmax), yb);
  write_length(xmax - xmin, page_x((xmin + xmax) / 2), yb - f_.small / 2, 1);
  const double yb2 = yb - 1.2 * f_.tick;
  const double ox0 = outline_box.min.x(), ox1 = outline_box.max.x();
  // An off-cut is the stretch where the solid reaches beyond its top face. With xmin = 0 and the
  // top face starting at 0.5, the start bracket spans 0 to 0.5 and is labelled with that length.
  const bool start_off_cut = ox0 > xmin + f_.tolerance;
  const bool end_off_cut = ox1 + f_.tolerance < xmax;
  if (start_off_cut) {
    write_bracket(page_x(xmin), page_x(ox0), yb2);
    write_length(ox0 - xmin, page_x((xmin + ox0) / 2), yb2 - f_.small / 2, 0);
  }
  if (end_off_cut) {
    write_bracket(page_x(ox1), page_x(xmax), yb2);
    write_length(xmax - ox1, page_x((ox1 + xmax) / 2), yb2 - f_.small / 2, 2);
  }
  // Without a second bracket row its 1.2 tick goes back to the page, and the next figure moves up.
  if (!start_off_cut && !end_off_cut)
    h -= 1.2 * f_.tick;
  bottom_prev_ = top_ - h;
  top_ = top_ - h - f_.gap;
}

void board_page_writer::write_hidden_edges(const board_edges_t& edges, const abb_tree_t<2, 1>& outline)
{
  // This gsave stays open on return: write_figure draws the centre line in the same state and then
  // restores it.
  std::fputs("gsave\n1 setlinewidth .5 setgray\n", file());
  std::vector<abb_hit_t<2, 1>> hits;
  for (const segment_t& segment : edges.hidden) {
    vec_t<2> p = segment.p0;
    vec_t<2> q = segment.p1;
    // The tiny shifts keep an edge from lying exactly on an outline segment or running exactly
    // through a corner, where the crossings could not be counted reliably.
    p.x() += uniform(random_, -1e-7, 1e-7);
    p.y() += uniform(random_, -1e-7, 1e-7);
    q.x() += uniform(random_, -1e-7, 1e-7);
    q.y() += uniform(random_, -1e-7, 1e-7);
    const vec_t<2> along = length(q - p) > 0 ? normalized(q - p) : vec_t<2>(1, 0);
    // Many hidden edges end on the outline itself. Pulling both ends in by 1e-5, well beyond the
    // jitter, keeps such a touch from counting as a crossing.
    p += 1e-5 * along;
    q -= 1e-5 * along;
    hits.clear();
    outline.intersect_segment(p, q, hits);
    // The pieces are drawn from p to q, so the crossings have to come in order along the segment.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    // Only the start is tested for lying under the top face; after that each crossing flips the
    // state. An edge that starts outside and crosses once at t = 0.3 is solid up to there and
    // dashed for the rest.
    bool dashed = outline.contains(p);
    vec_t<2> from = p;
    const auto piece = [&](const vec_t<2>& to) {
      std::fputs(dashed ? "[3 3] 0 setdash\n" : "[] 0 setdash\n", file());
      std::fprintf(file(), "newpath %s moveto %s lineto stroke\n", at(page_x(from.x()), page_y(from.y())).c_str(),
                   at(page_x(to.x()), page_y(to.y())).c_str());
      from = to;
      dashed = !dashed;
    };
    for (const auto& hit : hits)
      piece(hit.point);
    piece(q);
  }
}

void board_page_writer::write_cut_labels(const board_t& board, int number)
{
  const auto& cuts = board.end_cuts;
  // The labels below index two planes at each end, so other counts are refused before anything is
  // read.
  if (cuts[0].size() != 2 || cuts[1].size() != 2)
    throw data_error(format("board %d has %d and %d end cuts", number, static_cast<int>(cuts[0].size()),
                            static_cast<int>(cuts[1].size())));
  write_ps_color(file(), {0, 0, 1});
  const vec_t<3>& d = board.direction;
  const vec_t<3> side = cross(board.up, d);
  const double s = f_.small;
  const double left = page_x(box_.min.x()), right = page_x(box_.max.x());
  const double above = page_y(box_.max.y()) + s, below = page_y(box_.min.y()) - s;
  const auto pair = [&](const plane_t& plane, const vec_t<3>& a, const vec_t<3>& b, double x, double y, int align) {
    write_label_pair(cut_angle_labels(plane, a, b, board.up), file(), x, y, s, f_.points, align);
  };
  // Turning the board half round about up swaps its ends and its sides. Plane 0 therefore belongs
  // to +side at the start but to -side at the end, and plane 1 the other way round, which is why
  // the indices cross between the two upper labels.
  pair(cuts[0][0], -d, side, left, above, 0);
  pair(cuts[1][1], d, side, right, above, 2);
  pair(cuts[0][1], -d, -side, left, below, 0);
  pair(cuts[1][0], d, -side, right, below, 2);
}

void board_page_writer::write_bracket(double x0, double x1, double y) const
{
  // The tips point up towards the board: the line runs down one tick, across at y and up again.
  std::fprintf(file(), "newpath %s moveto %s lineto %s lineto %s lineto stroke\n", at(x0, y + f_.tick).c_str(),
               at(x0, y).c_str(), at(x1, y).c_str(), at(x1, y + f_.tick).c_str());
}

void board_page_writer::write_length(double v, double x, double y, int alignment) const
{
  write_ps_text(file(), length_text(v, f_.digits) + "\"", {x, y}, f_.small, {1, 0}, f_.points, alignment);
}

}  // namespace

void write_board_pages(const board_joinery_t& joinery, const std::string& basename, const std::string& format)
{
  // Returning before the writer exists means that no print key is read and the scale is not
  // divided by a longest extent of 0.
  if (joinery.boards.empty())
    return;
  board_page_writer(joinery, basename, format).write_all();
}

}  // namespace kerfwork::edge_joinery
