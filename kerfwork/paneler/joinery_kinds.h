#pragma once
// The joinery kinds and their edge profiles.

#include "kerfwork/paneler/joinery.h"
#include "kerfwork/paneler/joint_room.h"

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kerfwork::panel_joinery {

// The outlines of the panels a pairing has measured the room in, made once
// for each panel it meets.
using panel_outlines_t = std::map<const panel_t*, std::unique_ptr<panel_outline_t>>;

// border_profile(panel) in every kind: the panel's border with the kind's
// shape on every joint edge (a border edge with a panel across it; the mesh's
// own border stays straight). Cost: linear in the border.

class trivial_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;
  // Trivial and laced: the border as it is.
  poly_t border_profile(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
};

// Seam family (seam_joinery.cpp): seam lines, ticks, repeated neighbour
// numbers, gear teeth and lace holes along the joint runs. Gear teeth and
// notches keep to their share of the room on both sides of the joint (both
// panels shrink a stretch alike; under half its depth it stays flat and its
// edge is reported as not fitting), and narrow to a corner sharper than 60
// degrees.
class seam_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  // Seam, sampled, ticked: the border offset outward by seam_radius, and
  // seam_line the border itself.
  poly_t border_profile(const panel_ptr& panel) override;
  poly_t seam_line(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // The base decoration, the closed seam line and a V on every joint edge.
  void decorate_part(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part) override;
};

// The seam allowance with the seam line; the neighbour's number repeated
// every seam_label_spacing along each joint run.
class sampled_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  poly_t border_profile(const panel_ptr& panel) override;
  poly_t seam_line(const panel_ptr& panel) override;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // The base decoration, then the closed seam line.
  void decorate_part(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part) override;
  void add_edge_labels(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part) override;
};

// The sampled decoration and a tick into the seam allowance at each joint
// run's first corner and every seam_tick_spacing sample.
class ticked_joinery_t : public sampled_joinery_t {
public:
  using sampled_joinery_t::sampled_joinery_t;
  void decorate_part(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part) override;
};

// The outline cut into square teeth between the seam_tick_spacing samples of
// every joint run: the signs alternate along a run and are opposite on the
// two panels of a joint, so each tooth (seam_outer_tooth_scale ×
// seam_tooth_radius out) meets a notch (seam_tooth_radius in). Runs on the
// mesh border stay straight; the outline is finally grown by kerf / 2, a
// corner sharper than 60 degrees moving at most kerf. Past a sharp corner a
// tooth's or notch's lines are cut off two depths from it. For a panel of
// the bound set (not a merge candidate) the teeth whose outline, bare or
// grown, would cross itself or come within 1e-5 of itself are left flat, on
// both panels of their joint (the panel across has the same stretch flat, so
// no tooth meets a flat edge), and each such edge, like one whose room is too
// small, is reported once for the set (joinery_didnt_fit_error_t), by the
// first panel in number order that has it. Cost: the set's outlines are
// settled together when a panel of the set is first asked for (every panel
// walked once, again while a walk leaves more stretches flat), and kept
// until the set is bound again or the gear parameters change.
class gear_joinery_t : public sampled_joinery_t {
public:
  using sampled_joinery_t::sampled_joinery_t;
  void bind_panel_set(const panel_set_ptr& set, bool merging) override;
  poly_t border_profile(const panel_ptr& panel) override;

  // Where a sample lies on the mesh: the edge's vertices, the lower first,
  // and its fraction from the lower one (both the vertex's number and t 0
  // for a sample within 0.0001 of a vertex), the same for either panel of
  // the joint.
  struct sample_place_t {
    int a = -1, b = -1;
    double t = 0;
  };
  // A stretch left flat: the places of the two samples that bound it, and
  // the panel whose outline crossed itself there first.
  struct flat_stretch_t {
    sample_place_t from, to;
    const panel_t* found_by = nullptr;
  };
  // One panel's settled outline: the outline grown by half the kerf, the
  // points before growing, and the edges that panel reports.
  struct settled_outline_t {
    poly_t grown, points;
    std::vector<flat_edge_t> reported;
  };

private:
  // The flat stretches of the bound set and its settled outlines, for the
  // parameters they were made with (seam_tick_spacing, seam_tooth_radius,
  // seam_outer_tooth_scale, kerf).
  void settle_outlines();
  bool merging_ = false;
  std::vector<flat_stretch_t> flat_stretches_;
  std::map<const panel_t*, settled_outline_t> settled_;
  std::vector<double> settled_for_;
};

class laced_joinery_t : public trivial_joinery_t {
public:
  using trivial_joinery_t::trivial_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // A row of octagonal holes joint_spacing apart at depth(h) inside every
  // joint edge of height h, from end to end of the joint; a joint shorter
  // than the spacing whose two end holes would leave less than slot_web
  // between them gets one hole in its middle. Every hole keeps slot_web to
  // the outline and to the other holes: a row that does not is narrowed
  // along its edge (0.8 at a time), or left out after eight steps.
  void add_holes(const panel_ptr& panel, polys_t& holes) override;
  // Always a dash row: full_perforate is not read.
  void perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                           polys_t& holes) override;

private:
  // The depth of the hole row of a joint of height h: h, but at least 1.5
  // hole_radius, and deep enough for every hole to keep slot_web to the edge.
  double depth(double h) const;
  // From a hole's centre to its octagon's corners.
  double lace_hole_reach() const;
  // The holes of the joint of half-length r and height h on edge e; none
  // when it does not fit.
  polys_t lace_row(const flat_edge_t& e, double r, double h) const;
};

// The kinds with a male and a female half per joint. add_holes: tab and
// multitab a stock_depth slot along every female joint, tongue a slot at half
// the joint height inside, rivet octagons joint_spacing apart on both halves;
// the slots (web_holes) keep slot_web to their part's finished outline and to
// its other slots, each joint narrowed where it must.
// perforate_joint_edge: puzzle, multitab and rivet a dash row across a male
// joint's base (with the angle label); the puzzle also kerf slots beside the
// knob as wide as the bend needs. Joints that do not fit get no holes and no
// perforations.
class gender_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;
  // Pairs the two edges of every joint (gender_joinery.cpp): the half with the
  // larger joint area is female and both halves take its size, shrunk (by 0.8
  // at a time, width and height together) until the shapes of both halves
  // keep to their share of the room beside their edges (joint_room.h: across
  // a notch or slit outside, across the panel inside), or set to 0 when eight
  // steps do not suffice, so the edge stays straight and is reported; with
  // merging on every directed joint edge is male with the size computed from
  // the other side. Without merging, every joint whose slot (web_holes)
  // leaves less than slot_web to its part's finished outline or to another
  // slot of the part is then narrowed along its edge, both halves alike (by
  // 0.8 at a time, the depth kept), until the slot keeps it, or set to 0
  // after eight steps, so the edge stays straight and is reported.
  void bind_panel_set(const panel_set_ptr& set, bool merging) override;
  // The web_holes of every fitting joint of the panel.
  void add_holes(const panel_ptr& panel, polys_t& holes) override;
  // From the joint record (w, h, governed) of each joint edge (frame M, u, n
  // of joint_frame): diamond a triangle of base 2w and height h outside;
  // puzzle a knob on the governed side and a socket on the other, knobs then
  // grown by kerf / 2; tab a barbed tab on the governed side and a flap 4w
  // wide on the other (flaps on both in merging mode); multitab a row of
  // barbed tabs joint_spacing apart on the governed side; tongue a 2w × 1.5h
  // rectangle on the governed side; rivet a chamfered tab 2h deep on the
  // governed side, h at least 1.5 hole_radius (a rivet joint with w below 1.5
  // hole_radius does not fit).
  // A gender joint edge that does not fit (w or h 0, or the edge not longer
  // than 3w) stays straight and adds one joinery_didnt_fit_error_t to the
  // panel's errors per call.
  poly_t border_profile(const panel_ptr& panel) override;

  joint_map_t joint_map;

protected:
  // The joint record of an edge and its frame.
  struct joint_t {
    gender_info info;
    joint_frame_t frame;
  };
  virtual joint_t joint(const flat_edge_t& edge) const;
  // The joints of the panel's joint edges that fit, in border order.
  std::vector<joint_t> fitting_joints(const panel_t& panel) const;
  // On a male edge the dash row across the joint's base and the angle label.
  void perforate_male_base(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge,
                           const joint_t& j, polys_t& holes);
  // The border profile, reporting the edges that stay straight or not.
  poly_t joint_profile(const panel_ptr& panel, bool report);
  // Appends the kind's shape for a fitting joint edge.
  virtual void append_shape(poly_t& out, const joint_t& j) = 0;
  // After the walk (the puzzle grows its knobs).
  virtual void finish_profile(poly_t&) {}
  // The slots of a fitting joint, which keep slot_web to everything else
  // their part cuts; none by default.
  virtual polys_t web_holes(const joint_t&) const { return {}; }

private:
  void narrow_joints_to_slot_webs();
  // The female edge of the first slot, in border order, that leaves less than
  // its web to the panel's profile or to the panel's other slots.
  std::optional<flat_edge_t> first_thin_slot(const panel_ptr& panel);
  // The size of the joint E (in P) and T (in Q) at `size`, shrunk until both
  // halves' shapes keep to their share of the room beside their edges; (0, 0)
  // when even a small one does not (the profile then reports the edge).
  std::pair<double, double> fit_to_room(panel_outlines_t& outlines, const panel_ptr& P, const flat_edge_t& E,
                                        const panel_ptr& Q, const flat_edge_t& T, std::pair<double, double> size,
                                        bool male);
  bool keeps_to_room(const panel_outline_t& outline, const flat_edge_t& edge, const gender_info& info);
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
  // Dashes across a knob's base and the angle label on the male half.
  void perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge,
                            polys_t& holes) override;
  // On both halves, slots beside the knob as wide as the bend needs, centred
  // on the edge: the panel's own half comes out of its outline.
  polys_t bend_notches(const panel_ptr& panel) override;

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
  // Keeps the merging flag, then the gender pairing.
  void bind_panel_set(const panel_set_ptr& set, bool merging) override;

  // The merging mode of the last binding: flaps on both sides.
  bool merging = false;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
  // A stock_depth-wide slot along the joint of every female edge, centred on
  // the edge line where that leaves the flap a web as wide as the stock is
  // thick (a flap 1.5 stocks deep); else inside the panel with its outer side
  // on the edge line, the whole flap its web, or as far inside as leaves the
  // web slot_web beyond a shallower flap.
  polys_t web_holes(const joint_t& j) const override;
};

class multitab_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  void perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge,
                            polys_t& holes) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
  // A stock_depth-wide slot along the joint of every female edge, inside the
  // straight edge with a bridge of max(stock_depth / 2, slot_web) to it.
  polys_t web_holes(const joint_t& j) const override;
};

class tongue_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;

protected:
  // The tongue on a governed edge, 2w wide and 1.5h + shift long.
  void append_shape(poly_t& out, const joint_t& j) override;
  // On a female edge a slot for the tongue, 2w by 0.1h, at half the joint
  // height inside the panel, moved in by shift.
  polys_t web_holes(const joint_t& j) const override;

private:
  // How much further in than 0.45h a joint's slot lies so as to keep
  // slot_web to the edge; its tongue is that much longer, to reach through.
  double shift(const joint_t& j) const;
};

class rivet_joinery_t : public gender_joinery_t {
public:
  using gender_joinery_t::gender_joinery_t;
  vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) override;
  // Always a dash row: full_perforate is not read.
  void perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                           polys_t& holes) override;
  void bind_panel_set(const panel_set_ptr& set, bool merging) override;
  // Octagonal holes joint_spacing apart along the joint, at depth h inside a
  // female edge and on the tab outside a male one; each hole's web (to the
  // panel's profile and its other holes, hole_web) is measured for
  // thin_web_error.
  void add_holes(const panel_ptr& panel, polys_t& holes) override;
  // thin_joint_web_error_t when a hole of the parts made since the binding
  // left a web thinner than stock_depth.
  std::shared_ptr<error_t> thin_web_error() const override;
  void perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge,
                            polys_t& holes) override;

protected:
  void append_shape(poly_t& out, const joint_t& j) override;
  // A joint narrower than 1.5 hole_radius on each side of its middle cannot
  // hold its hole and its tab's corner cuts: it does not fit (stays straight,
  // reported, no holes).
  joint_t joint(const flat_edge_t& edge) const override;

private:
  // The depth h of a rivet joint: its record's height, but at least 1.5
  // hole_radius, so that a hole at depth h keeps material towards the edge
  // and towards the tab's top, and the tab's corner cuts (hole_radius each)
  // do not fold back.
  double depth(const joint_t& j) const;
  // The thinnest web measured since the binding (infinite before any hole).
  double thinnest_web_ = std::numeric_limits<double>::infinity();
};

// Whether the edge of panel number P with joint size sP (width, depth) is the
// male half against its partner of panel number Q with size sQ: the larger
// area is female; areas within 0.01 % tie, and then the smaller number is
// female (equal numbers too).
bool is_male_half(const std::pair<double, double>& sP, const std::pair<double, double>& sQ, int numberP, int numberQ);

// One sample of a joint run: a distance from the edge's first point along it
// (0 marks the edge's first corner).
struct edge_sample {
  double offset = 0;
  flat_edge_t edge;
};

// The maximal stretches of consecutive border edges with the same panel
// across and the same mesh-border state; the last run is joined in front of
// the first when there are two or more and the border's last and first edges
// have the same panel across. A dart (slit edges that leave and come back to
// one vertex) between two runs with the same other panel across joins the
// three into one run, as the panel across sees it. Linear in the border
// (times the darts).
std::vector<std::vector<flat_edge_t>> joint_runs(const panel_set_t& set, const panel_t& panel,
                                                 const std::vector<flat_edge_t>& border);
// The panel across a run: across its first edge that is not a slit of the
// panel itself; the panel itself for a run of slits; empty on the mesh border.
panel_ptr run_neighbour(const panel_set_t& set, const panel_t& panel, const std::vector<flat_edge_t>& run);
// Per run: (0, edge) at each edge's start, and samples every s along the run
// with the leftover shared between both ends, so the panel across meets the
// same points; the edges of a dart inside a run take no length of it and are
// sampled as a run of their own. s must be positive.
std::vector<std::vector<edge_sample>> sample_joint_runs(const panel_set_t& set, const panel_t& panel,
                                                        const std::vector<flat_edge_t>& border, double s);

// Shape builders.
// P0, P0 + O, P0 + O + 0.15 U0, P0 + D - 0.15 U0, P1 + D - 0.15 U1,
// P1 + O + 0.15 U1, P1 + O, P1 with O = hb along D; when hb is not below
// |D| (a barb at or above the top) O is |D| / 2 along D instead.
poly_t barbed_tab(const vec_t<2>& P0, const vec_t<2>& P1, double hb, const vec_t<2>& U1, const vec_t<2>& U0,
                  const vec_t<2>& D);
// P0, P0 + V, P1 + V, P1.
poly_t flap_outline(const vec_t<2>& P0, const vec_t<2>& P1, const vec_t<2>& V);

}  // namespace kerfwork::panel_joinery
