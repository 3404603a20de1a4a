#pragma once
// The joinery kinds and their edge profiles.
//
// border_profile(panel): the panel's border with each kind's shape on every
// joint edge (a border edge with a panel across it; the mesh's own border
// stays straight):
//   trivial, laced: the border as it is;
//   seam, sampled, ticked: the border offset outward by seam_radius, and
//     seam_line the border itself;
//   gender kinds, from the joint record (w, h, governed) of each joint edge
//     (frame M, u, n of joint_frame): diamond a triangle of base 2w and
//     height h outside; puzzle a knob on the governed side and a socket on the
//     other, knobs then grown by kerf / 2; tab a barbed tab on the governed
//     side and a flap 4w wide on the other (flaps on both in merging mode);
//     multitab a row of barbed tabs joint_spacing apart on the governed side;
//     tongue a 2w × 1.5h rectangle on the governed side; rivet a chamfered
//     tab 2h deep on the governed side.
//   A gender joint edge that does not fit (w or h 0, or the edge not longer
//   than 3w) stays straight and adds one joinery_didnt_fit_error_t to the
//   panel's errors per call.
// edge_label_anchor(panel, edge): (x, y, room) for the neighbour's number.
// Linear in the border.

#include "kerfwork/paneler/joinery.h"

namespace kerfwork::panel_joinery {

class trivial_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;
  poly_t border_profile(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
};

class seam_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  poly_t border_profile(const panel_ptr& panel) override;
  poly_t seam_line(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
};

class sampled_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  poly_t border_profile(const panel_ptr& panel) override;
  poly_t seam_line(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
};

class ticked_joinery_t : public sampled_joinery_t {
public:
  using sampled_joinery_t::sampled_joinery_t;
};

class laced_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // Always a dash row: full_perforate is not read.
  void perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                           polys_t& holes) override;
};

// The kinds with a male and a female half per joint.
class gender_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;
  poly_t border_profile(const panel_ptr& panel) override;

  joint_map_t joint_map;

protected:
  // The joint record of an edge and its frame.
  struct joint_t {
    gender_info info;
    joint_frame_t frame;
  };
  joint_t joint(const flat_edge_t& edge) const;
  // Appends the kind's shape for a fitting joint edge.
  virtual void append_shape(poly_t& out, const joint_t& j) = 0;
  // After the walk (the puzzle grows its knobs).
  virtual void finish_profile(poly_t&) {}
};

class diamond_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
};

class puzzle_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  bool holes_as_polygons() const override { return true; }

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
  void finish_profile(poly_t& out) override;

private:
  // 0: a knob point, 1: a socket point, 2: an edge point; one per outline point.
  std::vector<int> tags_;
};

class tab_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;

  // The merging mode of the last binding: flaps on both sides.
  bool merging = false;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
};

class multitab_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
};

class tongue_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
};

class rivet_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // Always a dash row: full_perforate is not read.
  void perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                           polys_t& holes) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
};

// Shape builders.
// P0, P0 + O, P0 + O + 0.15 U0, P0 + D - 0.15 U0, P1 + D - 0.15 U1,
// P1 + O + 0.15 U1, P1 + O, P1 with O = hb along D.
poly_t barbed_tab(const vec_t<2>& P0, const vec_t<2>& P1, double hb, const vec_t<2>& U1, const vec_t<2>& U0,
                  const vec_t<2>& D);
// P0, P0 + V, P1 + V, P1.
poly_t flap_outline(const vec_t<2>& P0, const vec_t<2>& P1, const vec_t<2>& V);

}  // namespace kerfwork::panel_joinery
