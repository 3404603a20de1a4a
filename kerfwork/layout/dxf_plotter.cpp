/*
 * Turns plotter calls into DXF LINE text: each point goes through the current transform and a
 * division to inches, and is joined to the point before it. The colour set last picks the layer
 * when a segment is written, not when its path begins. The previous point is kept already mapped,
 * so a transform changed in mid-path moves only later points. Call new_path before each polyline,
 * or a segment joins it to the last one.
 */
#include "kerfwork/layout/dxf_plotter.h"

#include "kerfwork/layout/c_printf.h"

#include <cmath>
#include <numbers>
#include <string>

namespace kerfwork {

namespace {

constexpr double points_per_inch = 72.0;

// A channel truncated toward zero. Huge and non-finite channels are held to a
// bound (NaN to 0) so that neither the conversion nor the packing can
// overflow.
std::int64_t truncated_channel(double c)
{
  constexpr double bound = 1e9;
  // Written as a negation so that NaN, which fails every ordered comparison, takes this branch
  // too.
  if (!(std::abs(c) < bound))
    return std::isnan(c) ? 0 : static_cast<std::int64_t>(std::copysign(bound, c));
  return static_cast<std::int64_t>(c);
}

}  // namespace

const dxf_layer_t& dxf_layer_for(std::int64_t color_code)
{
  constexpr std::int64_t blue = 255, magenta = 255 * (65536 + 1);
  return color_code == blue ? dxf_cut_layer : color_code == magenta ? dxf_sheet_layer : dxf_annotation_layer;
}

void dxf_plotter_t::begin(int, int, const vec_t<2>&, const vec_t<2>&, double, double) {}

void dxf_plotter_t::end(const vec_t<2>&, double) {}

void dxf_plotter_t::push() { transform_stack_.push_back(transform_); }

void dxf_plotter_t::pop()
{
  if (transform_stack_.empty())
    return;
  transform_ = transform_stack_.back();
  transform_stack_.pop_back();
}

void dxf_plotter_t::set_line_width(int) {}

void dxf_plotter_t::set_color(const vec_t<3>& color)
{
  // Truncation comes before the weighting, so a fraction is lost: (0, 0, 1) gives 255, (1, 0, 1)
  // gives 255 x 65537, but (0, 0, 0.9) gives 0 and lands on the annotation layer.
  color_code_ = 255 * (65536 * truncated_channel(color.x()) + 256 * truncated_channel(color.y()) +
                       truncated_channel(color.z()));
}

void dxf_plotter_t::rotate(double degrees) { transform_.rotate(degrees * std::numbers::pi / 180.0); }

void dxf_plotter_t::translate(const vec_t<2>& offset) { transform_.translate(offset.x(), offset.y()); }

void dxf_plotter_t::new_path(const poly_t&) { first_point_ = true; }

void dxf_plotter_t::point(const vec_t<2>& p)
{
  const vec_t<2> q = transform_point(transform_, p) / points_per_inch;
  const bool finite = std::isfinite(q.x()) && std::isfinite(q.y());
  if (!finite)
    non_finite_ = true;
  if (first_point_)
    first_point_ = false;
  else if (finite && std::isfinite(previous_point_.x()) && std::isfinite(previous_point_.y()))
    write_line(previous_point_, q);
  // Recorded even when not finite, so a bad point suppresses both the segment into it and the one
  // out of it.
  previous_point_ = q;
}

void dxf_plotter_t::stroke() {}

void dxf_plotter_t::write_line(const vec_t<2>& from, const vec_t<2>& to) const
{
  // Group codes: 8 layer, 62 colour number, 10/20 start, 11/21 end.
  const dxf_layer_t& layer = dxf_layer_for(color_code_);
  std::string text = "0\nLINE\n8\n";
  text.append(layer.name).append("\n62\n").append(std::to_string(layer.color));
  const char* const codes[] = {"\n10\n", "\n20\n", "\n11\n", "\n21\n"};
  const double values[] = {from.x(), from.y(), to.x(), to.y()};
  for (int i = 0; i < 4; ++i) {
    text.append(codes[i]);
    append_fixed(text, values[i]);
  }
  text.push_back('\n');
  c_fputs(file_, text);
}

}  // namespace kerfwork
