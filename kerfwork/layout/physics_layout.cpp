// The physics layout: parts become rigid bodies of convex pieces, dropped
// into sheets that have walls, a floor and a ceiling, and left to settle.

#include "kerfwork/layout/physics_layout.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/boost_geometry.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/layout/convex_decomposition.h"
#include "kerfwork/layout/finite_parts.h"

#include <box2d/box2d.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kerfwork {

namespace {

using part_ptr = std::shared_ptr<part_t>;

enum category_index { wall = 0, ceiling = 1, falling = 2, settled = 3 };

struct category_filter {
  std::uint16_t bits, mask;
  std::int16_t group;
};
// Parts share group 2, so they always collide with each other; a falling
// part misses the ceiling and so enters the sheet from above.
constexpr category_filter categories[4] = {
    {0x0002, 0xFFFF, -3}, {0x0004, 0xFFF7, -4}, {0x0008, 0xFFFB, 2}, {0x0010, 0xFFFF, 2}};

// The size of a part as far as fitting goes: its outer box's shorter and
// longer side and its area (world units, grown).
struct fit_key_t {
  double shorter, longer, area;
  // A part no smaller in any of the three than one that failed to fit.
  bool covers(const fit_key_t& k) const { return shorter >= k.shorter && longer >= k.longer && area >= k.area; }
};

// A part that failed to come to rest inside a sheet, and whether the trial
// fill (every column, both turns) or the initial fill (one random drop) tried it.
struct failure_t {
  fit_key_t key;
  bool trial;
};

// What the layout keeps per part.
struct part_shape_t {
  polys_t pieces;                           // world units, from the outer box corner, not grown
  std::vector<std::vector<b2Vec2>> fixtures;  // the pieces Box2D can take, as floats
  vec_t<2> corner;                          // inches: the corner of the outer box
  fit_key_t key;
  double first_area = 0;                    // signed area of the part's first polygon (inches), the order of fills
};

// A part on a sheet and the body that stands for it.
struct placement_t {
  part_ptr part;
  b2Body* body;
};

using overlap_map = std::vector<std::pair<const part_t*, std::vector<std::pair<const part_t*, polys_t>>>>;

// The simulation state of one call. Sheets list their parts in the order
// they were placed, so no output depends on heap addresses.
class universe_t {
public:
  universe_t(double scale_, double width, double height, prop_manager& props, bool animation_)
      : slow_threshold(props.get<double>("layout_slow_threshold")),
        slow_angular_threshold(props.get<double>("layout_slow_angular_threshold")),
        slow_count(props.get<int>("layout_slow_count")),
        offset(props.get<double>("layout_offset")),
        steps_per_frame(props.get<int>("layout_steps_per_frame")),
        overlap_threshold(props.get<double>("overlap_threshold")),
        scale(scale_),
        W(width),
        H(height),
        animation(animation_)
  {
  }

  int add_page()
  {
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    make_page_walls(*world, W, H);
    pages.push_back(std::move(world));
    parts.emplace_back();
    failures.emplace_back();
    return int(pages.size()) - 1;
  }

  b2Body* CreateBody(int page, const vec_t<2>& position, const part_ptr& part)
  {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(float(position.x()), float(position.y()));
    def.angle = 0;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(part.get());
    b2Body* body = pages[page]->CreateBody(&def);
    for (const std::vector<b2Vec2>& points : shape(*part).fixtures) {
      b2PolygonShape polygon;
      polygon.Set(points.data(), int32(points.size()));
      b2FixtureDef fixture;
      fixture.shape = &polygon;
      fixture.density = 1;
      fixture.friction = 0;
      fixture.restitution = 0;
      body->CreateFixture(&fixture);
    }
    parts[page].push_back({part, body});
    bodies[part.get()] = {page, body};
    slow_counts[body] = 0;
    return body;
  }

  void DestroyBody(int page, const part_ptr& part)
  {
    auto it = std::find_if(parts[page].begin(), parts[page].end(),
                           [&](const placement_t& p) { return p.part == part; });
    KERFWORK_ASSERT(it != parts[page].end());
    pages[page]->DestroyBody(it->body);
    parts[page].erase(it);
    bodies.erase(part.get());
  }

  // The body of a part on the sheet; null when the part lies elsewhere or nowhere.
  b2Body* body_of(int page, const part_ptr& part) const
  {
    const auto it = bodies.find(part.get());
    return it != bodies.end() && it->second.first == page ? it->second.second : nullptr;
  }

  std::vector<part_ptr> parts_on_page(int page) const
  {
    std::vector<part_ptr> list;
    for (const placement_t& p : parts[page])
      list.push_back(p.part);
    return list;
  }

  const part_shape_t& shape(const part_t& part) const { return decompositions.at(&part); }

  // Whether the part covers one that failed on the sheet since the sheet
  // last lost a part; the trial fill heeds only its own failures.
  bool hopeless(int page, const part_t& part, bool trial) const
  {
    const fit_key_t& key = shape(part).key;
    return std::any_of(failures[page].begin(), failures[page].end(),
                       [&](const failure_t& f) { return (f.trial || !trial) && key.covers(f.key); });
  }
  bool is_unfittable(const part_t& part) const { return unfittable.count(&part) != 0; }

  int frame_interval() const { return std::max(1, steps_per_frame); }

  const double& slow_threshold;
  const double& slow_angular_threshold;
  const int& slow_count;
  const double& offset;
  const int& steps_per_frame;
  const double& overlap_threshold;
  double scale;
  double W, H;
  double spacing = 0;  // part_offset in world units: the least room between two parts' outlines
  std::unordered_map<const part_t*, part_shape_t> decompositions;
  std::vector<std::unique_ptr<b2World>> pages;
  std::vector<std::vector<placement_t>> parts;
  // Each placed part's sheet and body, beside the sheets' lists.
  std::unordered_map<const part_t*, std::pair<int, b2Body*>> bodies;
  // Per sheet, the parts that failed on it. A sheet only fills up while its
  // parts stay, so a part covering one of them is not tried there again.
  std::vector<std::vector<failure_t>> failures;
  std::unordered_map<const b2Body*, int> slow_counts;
  int step_count = 0;
  std::unordered_set<const part_t*> unfittable;
  bool animation;  // record a frame every frame_interval() steps
};

const part_t& part_of(const b2Body* body)
{
  // Box2D 2.4 offers the user data only through a non-const accessor.
  const std::uintptr_t data = const_cast<b2Body*>(body)->GetUserData().pointer;
  KERFWORK_ASSERT(data);
  return *reinterpret_cast<const part_t*>(data);
}

// Records the last reported fixture; the flag turns 3 once any reported
// fixture belongs to a settled part, and stays so.
class MyQueryCallback : public b2QueryCallback {
public:
  bool ReportFixture(b2Fixture* f) override
  {
    fixture = f;
    if (collision_category(f->GetBody()) == settled)
      flag = 3;
    return true;
  }
  b2Fixture* fixture = nullptr;
  int flag = 1;
};

// Clips the ray to every hit, so the last fraction is the nearest one's.
class MyRayCastCallback : public b2RayCastCallback {
public:
  float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float f) override
  {
    fraction = f;
    return f;
  }
  float fraction = 1;
};

box_t<2> body_bounding_box(const b2Body* body)
{
  box_t<2> box;
  const b2Transform& xf = body->GetTransform();
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_polygon)
      continue;
    const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < polygon->m_count; ++i) {
      const b2Vec2 p = b2Mul(xf, polygon->m_vertices[i]);
      box.extend(vec_t<2>(p.x, p.y));
    }
  }
  return box;
}

// A part's outline in world coordinates, as the body carries it.
poly_t world_outline(const universe_t& u, const b2Body* body, const poly_t& outline)
{
  const vec_t<2> corner = u.shape(part_of(body)).corner;
  const b2Transform& xf = body->GetTransform();
  poly_t out;
  out.reserve(outline.size());
  for (const vec_t<2>& p : outline) {
    const vec_t<2> q = (p - corner) * u.scale;
    const b2Vec2 w = b2Mul(xf, b2Vec2(float(q.x()), float(q.y())));
    out.emplace_back(w.x, w.y);
  }
  return out;
}

box_t<2> tight_box(const b2Body* body, const universe_t& u)
{
  box_t<2> box;
  for (const poly_t& poly : part_of(body).polygons)
    box.extend(bounding_box(world_outline(u, body, poly)));
  return box;
}

// The box of the body's label strokes, which may reach past its outlines
// (numbers on a seam); empty for none.
box_t<2> label_box(const b2Body* body, const universe_t& u)
{
  box_t<2> box;
  for (const poly_t& stroke : part_of(body).labels)
    if (!stroke.empty())
      box.extend(bounding_box(world_outline(u, body, stroke)));
  return box;
}

std::vector<box_t<2>> part_boxes(const universe_t& u, int page, const std::vector<part_ptr>& list)
{
  std::vector<box_t<2>> boxes;
  for (const part_ptr& part : list)
    boxes.push_back(tight_box(u.body_of(page, part), u));
  return boxes;
}

// For each part of the list, the earlier parts whose boxes, grown by `reach`
// on every side, meet its box so grown, by rising index. Every two boxes
// that meet are found (a tree of the boxes' diagonals would miss boxes that
// meet away from them, as those of two parts side by side do): a sweep
// along x compares each box with those that start no further right than it
// ends, then the box test itself decides.
std::vector<std::vector<int>> overlap_candidates(const universe_t& u, int page, const std::vector<part_ptr>& list,
                                                 double reach = 0)
{
  std::vector<box_t<2>> boxes = part_boxes(u, page, list);
  if (reach > 0)
    for (box_t<2>& b : boxes)
      b = box_t<2>(b.min - vec_t<2>(reach, reach), b.max + vec_t<2>(reach, reach));
  std::vector<int> by_left(boxes.size());
  for (std::size_t k = 0; k < boxes.size(); ++k)
    by_left[k] = int(k);
  std::stable_sort(by_left.begin(), by_left.end(), [&](int a, int b) { return boxes[a].min.x() < boxes[b].min.x(); });
  std::vector<std::vector<int>> candidates(list.size());
  for (std::size_t i = 0; i < by_left.size(); ++i) {
    const box_t<2>& a = boxes[by_left[i]];
    for (std::size_t j = i + 1; j < by_left.size() && !(boxes[by_left[j]].min.x() > a.max.x()); ++j)
      if (boxes[by_left[j]].intersects(a)) {
        const auto [lo, hi] = std::minmax(by_left[i], by_left[j]);
        candidates[hi].push_back(lo);
      }
  }
  for (std::vector<int>& c : candidates)
    std::sort(c.begin(), c.end());
  return candidates;
}

// Where B overlaps A, in inches in A's own frame (from the corner of A's
// outer box); empty when the area is at most the threshold.
polys_t body_overlap(const universe_t& u, const b2Body* a, const b2Body* b)
{
  const part_t& pa = part_of(a);
  const part_t& pb = part_of(b);
  poly_t local_a;
  for (const vec_t<2>& p : pa.polygons[0])
    local_a.push_back(p - u.shape(pa).corner);
  poly_t local_b;
  const b2Transform& xa = a->GetTransform();
  for (const vec_t<2>& p : world_outline(u, b, pb.polygons[0])) {
    const b2Vec2 q = b2MulT(xa, b2Vec2(float(p.x()), float(p.y())));
    local_b.push_back(vec_t<2>(q.x, q.y) / u.scale);
  }
  polys_t overlap = polygon_intersection({local_a}, {local_b});
  if (signed_area(overlap) <= u.overlap_threshold)
    return {};
  return overlap;
}

// The outer outlines of the body's part (its first polygon and every other
// one turning the same way), in world units where the body lies.
polys_t world_outer_outlines(const universe_t& u, const b2Body* body)
{
  const part_t& part = part_of(body);
  polys_t out;
  for (std::size_t i = 0; i < part.polygons.size(); ++i)
    if (!part.polygons[i].empty() && (i == 0 || signed_poly_area(part.polygons[i]) > 0))
      out.push_back(world_outline(u, body, part.polygons[i]));
  return out;
}

double segments_distance(const vec_t<2>& a0, const vec_t<2>& a1, const vec_t<2>& b0, const vec_t<2>& b1)
{
  vec_t<2> crossing;
  if (segment_intersection(a0, a1, b0, b1, crossing) != 0)
    return 0;
  const segment_t a{a0, a1}, b{b0, b1};
  return std::min({segment_distance(a, b0), segment_distance(a, b1), segment_distance(b, a0), segment_distance(b, a1)});
}

// The edges of the outlines whose boxes meet `near`, as segments.
std::vector<segment_t> edges_near(const polys_t& outlines, const box_t<2>& near)
{
  std::vector<segment_t> edges;
  for (const poly_t& poly : outlines)
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const vec_t<2>&p = poly[i], &q = poly[(i + 1) % poly.size()];
      if (std::max(p.x(), q.x()) >= near.min.x() && std::min(p.x(), q.x()) <= near.max.x() &&
          std::max(p.y(), q.y()) >= near.min.y() && std::min(p.y(), q.y()) <= near.max.y())
        edges.push_back({p, q});
    }
  return edges;
}

// Whether the outlines of two bodies come nearer than `gap` (world units)
// less the float precision of the bodies' places: they cross or touch, one
// lies inside the other, or two of their edges are that close. Holes count
// as material: no part is laid inside another's hole.
bool closer_than(const universe_t& u, const b2Body* a, const b2Body* b, double gap)
{
  const polys_t A = world_outer_outlines(u, a), B = world_outer_outlines(u, b);
  for (const poly_t& pa : A)
    for (const poly_t& pb : B)
      if (point_inside_polygon(pb, pa.front()) || point_inside_polygon(pa, pb.front()))
        return true;
  const double least = std::max(gap - 1e-6 * std::max(u.W, u.H), 0.0);
  const vec_t<2> reach(least, least);
  const box_t<2> box_a = bounding_box(A), box_b = bounding_box(B);
  const std::vector<segment_t> ea = edges_near(A, box_t<2>(box_b.min - reach, box_b.max + reach));
  const std::vector<segment_t> eb = edges_near(B, box_t<2>(box_a.min - reach, box_a.max + reach));
  for (const segment_t& s : ea)
    for (const segment_t& t : eb) {
      // Edges whose boxes lie that far apart cannot be nearer.
      const double dx = std::max({0.0, std::min(t.p0.x(), t.p1.x()) - std::max(s.p0.x(), s.p1.x()),
                                  std::min(s.p0.x(), s.p1.x()) - std::max(t.p0.x(), t.p1.x())});
      const double dy = std::max({0.0, std::min(t.p0.y(), t.p1.y()) - std::max(s.p0.y(), s.p1.y()),
                                  std::min(s.p0.y(), s.p1.y()) - std::max(t.p0.y(), t.p1.y())});
      if (dx > least || dy > least)
        continue;
      const double d = segments_distance(s.p0, s.p1, t.p0, t.p1);
      if (d <= 0 || d < least)
        return true;
    }
  return false;
}

// Parts by the signed area of their first polygon, falling or rising; parts
// of equal area keep their order.
void sort_by_first_area(const universe_t& u, std::vector<part_ptr>& list, bool falling = true)
{
  std::stable_sort(list.begin(), list.end(), [&](const part_ptr& a, const part_ptr& b) {
    const double x = u.shape(*a).first_area, y = u.shape(*b).first_area;
    return falling ? x > y : x < y;
  });
}

int measure_overlaps(universe_t& u, overlap_map& out)
{
  printf_flush("getting overlaps\n");
  int count = 0;
  for (int page = 0; page < int(u.pages.size()); ++page) {
    const std::vector<part_ptr> list = u.parts_on_page(page);
    const std::vector<std::vector<int>> candidates = overlap_candidates(u, page, list);
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (candidates[k].empty())
        continue;
      out.emplace_back(list[k].get(), std::vector<std::pair<const part_t*, polys_t>>());
      for (int j : candidates[k]) {
        polys_t overlap = body_overlap(u, u.body_of(page, list[k]), u.body_of(page, list[j]));
        const double area = std::abs(signed_area(overlap));
        debug_printf_flush("overlap area: %g\n", area);
        if (!overlap.empty() && area < u.overlap_threshold)
          overlap.clear();
        if (!overlap.empty())
          ++count;
        out.back().second.emplace_back(list[j].get(), std::move(overlap));
      }
    }
  }
  return count;
}

void record_layout_frame(std::vector<layout_t>& result, universe_t& u, bool final)
{
  overlap_map overlaps;
  if (final) {
    const int count = measure_overlaps(u, overlaps);
    if (count != 0)
      printf_flush("final part overlaps = %d\n", count);
  }
  // Each part's entries of the overlap list, in list order.
  std::unordered_map<const part_t*, std::vector<std::size_t>> entries_of;
  for (std::size_t i = 0; i < overlaps.size(); ++i)
    entries_of[overlaps[i].first].push_back(i);
  layout_t frame;
  for (const std::vector<placement_t>& page : u.parts) {
    std::vector<LayoutInfo> sheet;
    for (const placement_t& p : page) {
      const b2Vec2 position = p.body->GetPosition();
      polys_t polygons;
      if (auto it = entries_of.find(p.part.get()); it != entries_of.end())
        for (std::size_t i : it->second)
          for (const auto& entry : overlaps[i].second)
            polygons.insert(polygons.end(), entry.second.begin(), entry.second.end());
      // The body turns about the corner of the part's outer outlines; a
      // placement is drawn about the corner of the part's box, which may lie
      // elsewhere (a box kept from before the part was notched, labels): the
      // position moves by that difference, turned with the body, so that the
      // plan draws the part where the body lies.
      const double angle = p.body->GetAngle();
      const vec_t<2> shift = p.part->box.min - u.shape(*p.part).corner;
      const vec_t<2> turned(std::cos(angle) * shift.x() - std::sin(angle) * shift.y(),
                            std::sin(angle) * shift.x() + std::cos(angle) * shift.y());
      sheet.emplace_back(vec_t<2>(position.x, position.y) / u.scale + turned, layout_angle_degrees(angle), p.part,
                         std::move(polygons));
    }
    std::stable_sort(sheet.begin(), sheet.end(),
                     [](const LayoutInfo& a, const LayoutInfo& b) { return a.part->name < b.part->name; });
    // A sheet whose parts were all taken out again holds nothing to cut.
    if (!sheet.empty())
      frame.push_back(std::move(sheet));
  }
  result.push_back(std::move(frame));
}

void simulate_page(int page, universe_t& u, int limit, std::vector<layout_t>& result)
{
  b2World& world = *u.pages[page];
  for (int step = 0; step < limit; ++step) {
    if (u.animation && u.step_count % u.frame_interval() == 0)
      record_layout_frame(result, u, false);
    int awake = 0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody || !body->IsAwake())
        continue;
      const b2Vec2 v = body->GetLinearVelocity();
      const double w = body->GetAngularVelocity();
      int& slow = u.slow_counts[body];
      const double t = u.slow_threshold;
      if (double(v.x) * v.x + double(v.y) * v.y <= t * t && std::abs(w) <= u.slow_angular_threshold)
        ++slow;
      else
        slow = 0;
      if (slow >= u.slow_count)
        body->SetType(b2_staticBody);
      else
        ++awake;
    }
    if (awake == 0)
      return;
    world.Step(1.0f / 30.0f, 8, 4);
    world.ClearForces();
    ++u.step_count;
  }
}

void move_body(b2Body* body, const vec_t<2>& position, double angle)
{
  body->SetTransform(b2Vec2(float(position.x()), float(position.y())), float(angle));
}

// Lowers a new body, straight down, as far as the parts below allow: a ray
// from its box corner to the floor bounds the drop, a bisection with box
// queries finds where it would meet a settled part.
void drop_body(b2World& world, b2Body* body, double tolerance)
{
  const box_t<2> box = body_bounding_box(body);
  // Box2D takes no ray of no length: a body whose box reaches down to the
  // floor's top (its labels may hang below its outline) is not lowered.
  if (!(float(box.min.y()) > 0.0f))
    return;
  MyRayCastCallback ray;
  world.RayCast(&ray, b2Vec2(float(box.min.x()), float(box.min.y())), b2Vec2(float(box.min.x()), 0.0f));
  const double limit = box.min.y() * ray.fraction;
  MyQueryCallback query;
  double lo = 0, hi = limit;
  while (hi - lo >= tolerance) {
    const double mid = (lo + hi) / 2;
    b2AABB probe;
    probe.lowerBound.Set(float(box.min.x()), float(box.min.y() - mid));
    probe.upperBound.Set(float(box.max.x()), float(box.max.y() - mid));
    world.QueryAABB(&query, probe);
    if (query.flag == 3)
      hi = mid;
    else
      lo = mid;
  }
  const b2Vec2 p = body->GetPosition();
  move_body(body, vec_t<2>(p.x, p.y - lo), body->GetAngle());
}

vec_t<2> piece_extent(const universe_t& u, const part_t& part) { return bounding_box(u.shape(part).pieces).dims(); }

// The decomposition moves points by up to about 1e-9 of a part's size (the
// Booleans' jitter), so a part exactly as wide as the sheet must still count
// as fitting.
constexpr double fit_tolerance = 1e-7;

bool fits_page(const universe_t& u, const part_t& part)
{
  const vec_t<2> e = piece_extent(u, part);
  return e.x() <= u.W + fit_tolerance && e.y() <= u.H + fit_tolerance;
}

// A part that cannot lie inside a sheet: frozen at the sheet's corner.
void place_static_at_corner(universe_t& u, int page, const part_ptr& part)
{
  b2Body* body = u.CreateBody(page, vec_t<2>(0, u.H), part);
  set_collision_category(body, falling);
  move_body(body, vec_t<2>(), 0);
  body->SetType(b2_staticBody);
}

void report_unfittable(universe_t& u, const part_ptr& part)
{
  printf_flush("Can't fit part.  Increase stock size.\n");
  u.unfittable.insert(part.get());
}

void initial_fill(universe_t& u, std::vector<layout_t>& result, std::vector<part_ptr>& remaining,
                  boost::random::mt19937& gen)
{
  const int page = int(u.pages.size()) - 1;
  std::vector<part_ptr> later;
  int placed = 0;
  for (const part_ptr& part : remaining) {
    const double slack = std::max(0.0, u.W - piece_extent(u, *part).x());
    if (!fits_page(u, *part)) {
      report_unfittable(u, part);
      if (!u.parts[page].empty()) {
        later.push_back(part);
        continue;
      }
      place_static_at_corner(u, page, part);
      ++placed;
      continue;
    }
    const double x = slack > 0 ? boost::random::uniform_real_distribution<double>(0, slack)(gen) : 0.0;
    if (u.hopeless(page, *part, false)) {
      later.push_back(part);
      continue;
    }
    b2Body* body = u.CreateBody(page, vec_t<2>(x, u.H), part);
    set_collision_category(body, falling);
    drop_body(*u.pages[page], body, 0.01);
    // A body the slow rule has frozen sticking out never moves again: the
    // drop has failed, whatever else on the sheet is still moving.
    bool settled_inside = false;
    for (int round = 0; round < 10 && !settled_inside; ++round) {
      simulate_page(page, u, 100, result);
      settled_inside = body_bounding_box(body).max.y() < u.H;
      if (!settled_inside && body->GetType() == b2_staticBody)
        break;
    }
    if (settled_inside) {
      set_collision_category(body, settled);
      ++placed;
    } else {
      later.push_back(part);
      u.DestroyBody(page, part);
      u.failures[page].push_back({u.shape(*part).key, false});
    }
  }
  printf_flush("initial fill: %d out of %d parts placed\n", placed, int(remaining.size()));
  remaining = std::move(later);
}

// Drops the body into a column of the sheet; true when it comes to rest
// below the sheet top.
bool drop_in_column(universe_t& u, int page, b2Body* body, double x, std::vector<layout_t>& result)
{
  const box_t<2> box = body_bounding_box(body);
  const b2Vec2 p = body->GetPosition();
  move_body(body, vec_t<2>(p.x + x - box.min.x(), p.y + u.H - box.min.y()), body->GetAngle());
  if (body->GetType() != b2_staticBody)
    body->SetLinearVelocity(b2Vec2(0, -10));
  for (int round = 0; round < 50; ++round) {
    const b2Vec2 v = body->GetLinearVelocity();
    if (double(v.x) * v.x + double(v.y) * v.y <= 5)
      return false;
    simulate_page(page, u, 20, result);
    if (body_bounding_box(body).max.y() < u.H)
      return true;
  }
  return false;
}

// Drops the part into the sheet at up to four columns, turned both ways;
// true when it comes to rest inside (it stays, settled, and leaves the
// waiting list), else it is taken out again and its failure recorded.
bool try_columns(universe_t& u, int page, const part_ptr& part, std::vector<layout_t>& result,
                 std::vector<part_ptr>& remaining_parts)
{
  b2Body* body = u.CreateBody(page, vec_t<2>(0, u.H), part);
  set_collision_category(body, falling);
  bool done = false;
  for (double angle : {0.0, std::numbers::pi}) {
    move_body(body, vec_t<2>(), angle);
    const double w = body_bounding_box(body).dims().x();
    const int columns = w > 0 ? int(std::min(std::trunc(u.W / w), 4.0)) : 4;
    for (int j = 0; j < columns && !done; ++j)
      done = drop_in_column(u, page, body, (u.W - w) * (j + 0.5) / columns, result);
    if (done)
      break;
  }
  if (!done) {
    u.DestroyBody(page, part);
    u.failures[page].push_back({u.shape(*part).key, true});
    return false;
  }
  set_collision_category(body, settled);
  simulate_page(page, u, 100, result);
  auto it = std::find(remaining_parts.begin(), remaining_parts.end(), part);
  KERFWORK_ASSERT(it != remaining_parts.end());
  remaining_parts.erase(it);
  return true;
}

// The failed drops in a row after which the trial fill tries the rest of its
// parts smallest first.
constexpr int probe_after_failures = 8;

void trial_fill(universe_t& u, int page, std::vector<layout_t>& result, std::vector<part_ptr>& remaining_parts)
{
  if (remaining_parts.empty())
    return;
  // Largest first. On a full sheet every drop fails and no failure rules
  // out a smaller part after it, so after a run of failures the parts still
  // open are tried smallest first, while they fit: when the first of them
  // fails, the sheet is full; a later failure rules out every part that
  // covers it (hopeless). A full sheet costs a few drops, not one per
  // waiting part.
  std::vector<part_ptr> order = remaining_parts;
  sort_by_first_area(u, order);
  std::vector<bool> tried(order.size(), false);
  const auto open = [&](std::size_t i) {
    return !tried[i] && fits_page(u, *order[i]) && !u.hopeless(page, *order[i], true);
  };
  int placed = 0, failures_in_a_row = 0;
  const auto attempt = [&](std::size_t i) {
    tried[i] = true;
    const bool kept = try_columns(u, page, order[i], result, remaining_parts);
    placed += kept;
    return kept;
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!open(i))
      continue;
    failures_in_a_row = attempt(i) ? 0 : failures_in_a_row + 1;
    if (failures_in_a_row < probe_after_failures)
      continue;
    failures_in_a_row = 0;
    // The rest smallest first, as long as they fit; when the first of them
    // fails already, the sheet is full.
    bool first = true, full = false;
    for (std::size_t j = order.size(); j-- > i + 1;)
      if (open(j)) {
        const bool kept = attempt(j);
        full = first && !kept;
        first = false;
        if (!kept)
          break;
      }
    if (full)
      break;
  }
  printf_flush("trial fill: %d out of %d parts placed\n", placed, int(order.size()));
}

void freeze_bodies(universe_t& u)
{
  for (const std::vector<placement_t>& page : u.parts)
    for (const placement_t& p : page)
      p.body->SetType(b2_staticBody);
}

// Takes out every part that leaves its sheet, or overlaps a larger part kept
// on it or comes nearer to one than part_offset; returns them in sheet
// order.
std::vector<part_ptr> collect_overlapped_parts(universe_t& u)
{
  const box_t<2> page_box(vec_t<2>(0, 0), vec_t<2>(u.W, u.H));
  std::vector<part_ptr> removed;
  for (int page = 0; page < int(u.pages.size()); ++page) {
    std::vector<part_ptr> list = u.parts_on_page(page);
    sort_by_first_area(u, list);
    const std::vector<std::vector<int>> candidates = overlap_candidates(u, page, list, u.spacing / 2);
    std::vector<bool> kept(list.size(), false);
    for (std::size_t k = 0; k < list.size(); ++k) {
      const b2Body* body = u.body_of(page, list[k]);
      // Labels may reach into the sheet's margin, not past it.
      const box_t<2> labels = label_box(body, u);
      bool remove = !u.is_unfittable(*list[k]) &&
                    (!page_box.contains(tight_box(body, u)) ||
                     (!labels.empty() && !page_box.thickened(u.spacing / 2).contains(labels)));
      for (std::size_t c = 0; !remove && c < candidates[k].size(); ++c) {
        const int j = candidates[k][c];
        if (!kept[j])
          continue;
        const b2Body* other = u.body_of(page, list[j]);
        remove = !body_overlap(u, body, other).empty() || closer_than(u, body, other, u.spacing);
      }
      if (remove) {
        removed.push_back(list[k]);
        u.DestroyBody(page, list[k]);
        u.failures[page].clear();  // room was made
      } else {
        kept[k] = true;
      }
    }
  }
  return removed;
}

// The points of a piece as Box2D takes them: as floats, without those it
// would weld to one kept before (nearer than half its slop).
std::vector<b2Vec2> welded_points(const poly_t& piece)
{
  const float weld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> points;
  for (const vec_t<2>& p : piece) {
    const b2Vec2 q(float(p.x()), float(p.y()));
    if (std::none_of(points.begin(), points.end(), [&](const b2Vec2& r) { return b2DistanceSquared(q, r) < weld * weld; }))
      points.push_back(q);
  }
  return points;
}

// Whether Box2D leaves a body of these fixtures (density 1) some rotational
// inertia after each one is added. b2Body::ResetMassData sums the fixtures'
// moments about the body's origin in floats and takes the mass times the
// squared distance of their centre back off; when the mass lies in a region
// small against its distance from the origin (a sliver piece at the far end
// of a part many times the sheet's size), nothing is left of the moment but
// rounding, and Box2D aborts on a moment not above 0. The fixtures pass when
// the moment about their centre keeps a thousandth of a percent of that
// about the origin, far above the floats' rounding, for the first one, the
// first two, and so on, as CreateFixture adds them.
bool keeps_inertia(const std::vector<std::vector<b2Vec2>>& fixtures)
{
  double mass = 0, moment = 0;
  vec_t<2> first_moment(0, 0);
  for (const std::vector<b2Vec2>& points : fixtures) {
    b2PolygonShape polygon;
    polygon.Set(points.data(), int32(points.size()));
    b2MassData data;
    polygon.ComputeMass(&data, 1);
    mass += data.mass;
    moment += data.I;
    first_moment += vec_t<2>(data.center.x, data.center.y) * double(data.mass);
    if (!(mass > 0))
      return false;
    const vec_t<2> centre = first_moment / mass;
    if (!(moment - mass * dot(centre, centre) > 1e-5 * moment))
      return false;
  }
  return true;
}

// The Box2D fixtures of the pieces: points Box2D would weld dropped, pieces
// of more points than a Box2D polygon takes split in fans (pieces grown by a
// margin gain corners), pieces that would degenerate (fewer than three
// points, no area, or slivers whose area floats do not hold) left out, since
// Box2D would put a 2 x 2 box in their place or abort. When the pieces leave
// the body no rotational inertia in Box2D's floats (keeps_inertia) the
// larger pieces go first; when they still do, or none is left, the pieces'
// box, at least a slop across, stands for the part: it holds the body's
// origin (the corner of the outlines' box), and a box about its origin keeps
// a quarter of its moment at least.
std::vector<std::vector<b2Vec2>> make_fixtures(const polys_t& pieces)
{
  std::vector<std::vector<b2Vec2>> fixtures;
  std::vector<double> areas;
  for (const poly_t& piece : pieces) {
    const std::vector<b2Vec2> points = welded_points(piece);
    polys_t fans(1);
    for (const b2Vec2& q : points)
      fans[0].emplace_back(q.x, q.y);
    if (points.size() > b2_maxPolygonVertices)
      fans = split_convex_polygon(fans[0], b2_maxPolygonVertices);
    for (const poly_t& fan : fans) {
      std::vector<b2Vec2> kept = welded_points(fan);
      if (kept.size() < 3 || kept.size() > b2_maxPolygonVertices)
        continue;
      poly_t area_of;
      for (const b2Vec2& q : kept)
        area_of.emplace_back(q.x, q.y);
      // Box2D finds the area again in floats, from the first point, and
      // aborts on one not above its epsilon: a sliver long against its width
      // (a millionth of the square of its extent) has no area it can rely on.
      const double area = std::abs(signed_poly_area(area_of));
      const vec_t<2> extent = bounding_box(area_of).dims();
      if (area <= double(b2_linearSlop) * b2_linearSlop || area <= 1e-6 * length_squared(extent))
        continue;
      fixtures.push_back(std::move(kept));
      areas.push_back(area);
    }
  }
  if (!fixtures.empty() && !keeps_inertia(fixtures)) {
    std::vector<std::size_t> order(fixtures.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return areas[a] > areas[b]; });
    std::vector<std::vector<b2Vec2>> largest_first;
    for (std::size_t i : order)
      largest_first.push_back(std::move(fixtures[i]));
    fixtures = std::move(largest_first);
    if (!keeps_inertia(fixtures))
      fixtures.clear();
  }
  if (fixtures.empty() && !pieces.empty()) {
    // Nothing Box2D can take: the part is a sliver; its box stands for it.
    const box_t<2> box = bounding_box(pieces);
    const float w = std::max(float(box.dims().x()), b2_linearSlop), h = std::max(float(box.dims().y()), b2_linearSlop);
    const b2Vec2 o(float(box.min.x()), float(box.min.y()));
    fixtures.push_back({o, o + b2Vec2(w, 0), o + b2Vec2(w, h), o + b2Vec2(0, h)});
  }
  return fixtures;
}

// The convex hull of the outlines (which hold a point at least),
// counter-clockwise, in fans of at most 8 vertices (split_convex_polygon);
// without area (points on a line, or fewer than three), their box at least a
// Box2D slop across, as make_fixtures makes for a sliver.
polys_t hull_pieces(const polys_t& outlines)
{
  namespace bg = boost::geometry;
  using point = bg::model::d2::point_xy<double>;
  bg::model::multi_point<point> points;
  for (const poly_t& poly : outlines)
    for (const vec_t<2>& p : poly)
      bg::append(points, point(p.x(), p.y()));
  bg::model::polygon<point, false> hull;
  bg::convex_hull(points, hull);
  poly_t piece;
  const auto& ring = hull.outer();
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    piece.emplace_back(ring[i].x(), ring[i].y());
  if (piece.size() >= 3 && signed_poly_area(piece) > double(b2_linearSlop) * b2_linearSlop)
    return split_convex_polygon(piece, b2_maxPolygonVertices);
  const box_t<2> box = bounding_box(outlines);
  const double slop = b2_linearSlop;
  const double w = std::max(box.dims().x(), slop), h = std::max(box.dims().y(), slop);
  const vec_t<2>& lo = box.min;
  return {{lo, lo + vec_t<2>(w, 0), lo + vec_t<2>(w, h), lo + vec_t<2>(0, h)}};
}

// The label strokes of the part that reach further outside its outer
// outlines than half of part_offset, each as its convex hull in pieces, in
// world units from `corner`: the body carries them, so that what is drawn
// beside the part stays on the sheet as its outline does. Nearer strokes
// stay inside the sheet's margin, as the outline lies part_offset from the
// sheet's edge.
polys_t overhanging_label_pieces(const universe_t& u, const part_t& part, const polys_t& outer,
                                 const vec_t<2>& corner)
{
  const double reach = u.spacing / 2 / u.scale;
  polys_t pieces;
  for (const poly_t& stroke : part.labels) {
    const bool outside = std::any_of(stroke.begin(), stroke.end(), [&](const vec_t<2>& p) {
      return std::none_of(outer.begin(), outer.end(), [&](const poly_t& poly) { return point_inside_polygon(poly, p); }) &&
             point_polygons_distance(outer, p) > reach;
    });
    if (!outside)
      continue;
    poly_t local;
    for (const vec_t<2>& p : stroke)
      local.push_back((p - corner) * u.scale);
    const polys_t hull = hull_pieces({local});
    pieces.insert(pieces.end(), hull.begin(), hull.end());
  }
  return pieces;
}

// The convex pieces of the part's outer outlines and of its label strokes
// reaching past them, grown by `margin`, in world units from the corner of
// the outlines' box; the part keeps them grown by layout_offset too and in
// inches.
void decompose_part(universe_t& u, const part_ptr& part, double margin)
{
  polys_t outer;
  for (std::size_t i = 0; i < part->polygons.size(); ++i)
    if (i == 0 || signed_poly_area(part->polygons[i]) > 0)
      outer.push_back(part->polygons[i]);
  const box_t<2> box = bounding_box(outer);
  polys_t locals;
  for (const poly_t& poly : outer) {
    poly_t local;
    for (const vec_t<2>& p : poly)
      local.push_back((p - box.min) * u.scale);
    locals.push_back(std::move(local));
  }
  polys_t final_convex_decomp;
  try {
    for (poly_t local : locals) {
      simplify_outline(local);
      convexDecompExperimental(local, final_convex_decomp);
    }
  } catch (const data_error&) {
    final_convex_decomp.clear();
  }
  // An outline that encloses nothing the decomposition keeps (one thinner
  // than its Boolean clean-up, or wound backwards), or one it fails on: the
  // part's convex hull stands for it. A part without any outline has nothing
  // to place and fails the check below.
  if (final_convex_decomp.empty() && !box.empty())
    final_convex_decomp = hull_pieces(locals);
  if (!box.empty()) {
    const polys_t labels = overhanging_label_pieces(u, *part, outer, box.min);
    final_convex_decomp.insert(final_convex_decomp.end(), labels.begin(), labels.end());
  }
  // The miter reaches the full margin off every corner sharper than about
  // six degrees too.
  if (margin > 0)
    for (poly_t& piece : final_convex_decomp)
      piece = miter_offset_polygon(piece, margin, 10);
  part->aux_polygons.clear();
  for (const poly_t& piece : final_convex_decomp) {
    poly_t grown = miter_offset_polygon(piece, u.offset, 2);
    for (vec_t<2>& p : grown)
      p /= u.scale;
    part->aux_polygons.push_back(std::move(grown));
  }
  KERFWORK_ASSERT(final_convex_decomp.size());
  part_shape_t& shape = u.decompositions[part.get()];
  shape.fixtures = make_fixtures(final_convex_decomp);
  shape.pieces = std::move(final_convex_decomp);
  shape.corner = box.min;
  shape.first_area = part->polygons.empty() ? 0.0 : signed_poly_area(part->polygons[0]);
  const vec_t<2> extent = bounding_box(shape.pieces).dims();
  shape.key = {std::min(extent.x(), extent.y()), std::max(extent.x(), extent.y()), std::abs(signed_area(shape.pieces))};
}

}  // namespace

double layout_angle_degrees(double radians) { return std::fmod(radians * 180 / std::numbers::pi, 360.0); }

void set_collision_category(b2Body* body, int index)
{
  if (index < 0 || index > 3)
    return;
  b2Filter filter;
  filter.categoryBits = categories[index].bits;
  filter.maskBits = categories[index].mask;
  filter.groupIndex = categories[index].group;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    f->SetFilterData(filter);
}

int collision_category(const b2Body* body)
{
  const b2Fixture* f = body->GetFixtureList();
  const std::uint16_t bits = f ? f->GetFilterData().categoryBits : 0;
  for (int i = 0; i < 4; ++i)
    if (categories[i].bits == bits)
      return i;
  throw data_error("unknown collision category");
}

void make_page_walls(b2World& world, double width, double height)
{
  const float W = float(width), H = float(height);
  b2BodyDef def;
  auto add_box = [](b2Body* body, float hx, float hy, b2Vec2 centre) {
    b2PolygonShape box;
    box.SetAsBox(hx, hy, centre, 0);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0;
    fixture.friction = 0.2f;
    fixture.restitution = 0;
    body->CreateFixture(&fixture);
  };
  b2Body* walls = world.CreateBody(&def);
  add_box(walls, W / 2, H, b2Vec2(-W / 2, H / 2));
  add_box(walls, W / 2, H, b2Vec2(3 * W / 2, H / 2));
  add_box(walls, W, H / 2, b2Vec2(W / 2, -H / 2));
  set_collision_category(walls, wall);
  b2Body* top = world.CreateBody(&def);
  add_box(top, W, H / 2, b2Vec2(W / 2, 3 * H / 2));
  set_collision_category(top, ceiling);
}

std::vector<layout_t> layout_parts_box2d(std::vector<std::shared_ptr<part_t>> parts, const vec_t<2>& page_size,
                                         prop_manager& props, layout_frames frames)
{
  parts = drop_non_finite_parts(std::move(parts));
  std::vector<layout_t> result;
  // Parts keep part_offset apart and from the sheet's edge: each is grown by
  // half of it and packed into the sheet less half of it on every side.
  double margin = props.has_prop("part_offset") ? std::max(0.0, props.get<double>("part_offset") / 2) : 0.0;
  if (!(std::min(page_size.x(), page_size.y()) > 2 * margin))
    margin = 0;
  const vec_t<2> inner = page_size - vec_t<2>(2 * margin, 2 * margin);
  const double s = 10 / std::max(inner.x(), inner.y());
  boost::random::mt19937 gen(730074);
  for (int i = 0; i < int(parts.size()); ++i) {
    const int j = boost::random::uniform_int_distribution<int>(0, i)(gen);
    std::swap(parts[i], parts[j]);
  }
  universe_t u(s, inner.x() * s, inner.y() * s, props, frames == layout_frames::animation);
  u.spacing = 2 * margin * s;
  for (const part_ptr& part : parts)
    decompose_part(u, part, margin * s);

  // A part taken out of the sheets this often (say one jammed between the
  // walls, whose box the solver keeps pushing past them) gets a sheet of its
  // own, so that the call always ends.
  constexpr int max_removals = 3;
  std::unordered_map<const part_t*, int> removals;
  auto count_removals = [&](std::vector<part_ptr>& list) {
    std::vector<part_ptr> kept;
    for (part_ptr& part : list) {
      if (++removals[part.get()] < max_removals) {
        kept.push_back(std::move(part));
        continue;
      }
      u.unfittable.insert(part.get());
      place_static_at_corner(u, u.add_page(), part);
    }
    list = std::move(kept);
  };

  std::vector<part_ptr> remaining = parts;
  while (!remaining.empty()) {
    printf_flush("\nnew page: %d parts remaining\n", int(remaining.size()));
    const int page = u.add_page();
    initial_fill(u, result, remaining, gen);
    trial_fill(u, page, result, remaining);
    if (u.parts[page].empty()) {
      // Nothing rests inside a fresh sheet: each part left gets a sheet of
      // its own, frozen at the corner, instead of opening sheets for ever.
      for (std::size_t k = 0; k < remaining.size(); ++k) {
        report_unfittable(u, remaining[k]);
        place_static_at_corner(u, k == 0 ? page : u.add_page(), remaining[k]);
      }
      remaining.clear();
    }
    if (!remaining.empty())
      continue;
    freeze_bodies(u);
    remaining = collect_overlapped_parts(u);
    count_removals(remaining);
    if (remaining.empty())
      break;
    printf_flush("\nfound %d overlapped part%s\n", int(remaining.size()), remaining.size() == 1 ? "" : "s");
    for (int p = 0; p < int(u.pages.size()); ++p)
      trial_fill(u, p, result, remaining);
    // Parts the trial fills could not place stay in the list with those
    // that now overlap, so none is lost.
    std::vector<part_ptr> overlapped = collect_overlapped_parts(u);
    count_removals(overlapped);
    for (part_ptr& part : overlapped)
      remaining.push_back(std::move(part));
    if (remaining.empty())
      break;
    printf_flush("\n%d %s\n", int(remaining.size()),
                 remaining.size() == 1 ? "part is still overlapping" : "parts are still overlapping");
  }
  record_layout_frame(result, u, true);
  for (layout_t& frame : result)
    for (std::vector<LayoutInfo>& sheet : frame)
      for (LayoutInfo& placed : sheet)
        placed.position += vec_t<2>(margin, margin);
  return result;
}

}  // namespace kerfwork
