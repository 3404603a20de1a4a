#pragma once
// The "advanced" sheet layout: parts packed by rigid-body simulation.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/layout/layout_info.h"

#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace kerfwork {

// Which frames the physics layout returns.
enum class layout_frames { final_only, animation };

// Packs the parts on sheets of the page size (inches) and returns the frames.
// Parts that drop_non_finite_parts leaves out (finite_parts.h) are not
// placed. Every part's outer outlines (holes dropped, so no part can land in a hole)
// are simplified and cut into convex pieces of at most 8 vertices
// (convex_decomposition.h); label strokes reaching further than half of
// part_offset past those outlines (numbers on a seam) add their convex hulls,
// so that they stay on the sheet with their part, within its margin; the
// pieces become one Box2D body per part. Bodies
// are dropped into a sheet with walls, a floor and a ceiling, fall, collide
// and come to rest; bodies that stay slow are frozen. A part resting inside
// the sheet stays; the others are tried, largest first, at other columns
// and turned by half a turn (the trial fill), then on new sheets. Parts that overlap once every sheet is filled,
// or whose outlines come nearer to a larger part's than part_offset, are
// taken out and tried again, so that the final layout holds the spacing
// between every two parts of a sheet (the convex pieces only stand for the
// outlines, and the solver lets bodies sink a little into each other).
//
// Spacing: with a `part_offset` in the parameters, every part is grown by
// half of it and packed into the sheet less half of it on every side, so
// parts stay part_offset apart and from the sheet's edge (none when the
// sheet is no wider or taller than part_offset).
//
// Units: the world is that inner sheet scaled so its longer side is 10
// units; results are in inches on the whole sheet. Each part's
// `aux_polygons` (its convex pieces, grown) is set to the pieces grown by
// `layout_offset` (world units) and scaled back to inches; nothing else of a
// part changes.
//
// Parameters (add_layout_properties, and part_offset when declared): layout_slow_threshold,
// layout_slow_angular_threshold, layout_slow_count, layout_offset,
// layout_steps_per_frame (below 1 counts as 1), overlap_threshold. They are
// looked up once and read live at every use.
//
// Result: frames, each a layout_t (sheets in order, each its placements
// sorted by part name, stable); the last frame is the layout. With
// layout_frames::final_only (the default) it is the only one. With
// layout_frames::animation, for showing the parts settle, a frame is also
// recorded every layout_steps_per_frame world steps (the first at step 0);
// the last frame is the same either way. Positions are where the corner of
// the part's box (part_t::box, as printing places a part) lies, in inches:
// the body position (the corner of the part's outer outlines) moved by the
// difference of the two corners, turned with the body; angles are degrees, the
// remainder of the body angle by 360 (layout_angle_degrees). In the last
// frame a placement's polygons are the overlap regions found for its part
// (empty when the layout succeeded).
//
// A part wider or taller than the sheet is reported ("Can't fit part.
// Increase stock size.") and lies frozen at the inner sheet's corner, angle 0, alone on a sheet
// when its turn comes on an empty sheet. Should a fresh sheet take no part at
// all, each remaining part is reported and placed that way on a sheet of its
// own; a part taken out of the sheets three times (one exactly as wide as the
// sheet, which the solver keeps pushing into the walls) is placed that way
// without a report. So the call always ends. Frames leave out sheets that
// hold no part; an empty list gives one frame without sheets.
// Every part gets a body Box2D accepts: convex fixtures of at most
// b2_maxPolygonVertices points, none welded or of an area below its slop or
// its floats' reach, that leave the body some rotational inertia as Box2D
// adds them; when the pieces give none such, the box of the pieces (at least
// a slop across) stands for the part.
// Throws data_error from the engine's assertions (a part without convex pieces,
// the decomposition's checks) and from unknown collision categories; the parts'
// aux_polygons may then be partly written.
// A sheet only fills up while its parts stay, so a part is not dropped into
// a sheet where one that failed there since it last lost a part is no larger
// (outer box sides and area); the trial fill heeds only its own failures.
// Cost: the simulation steps (bodies at rest are frozen and a sheet with
// nothing awake is not stepped) plus an exact intersection per pair of parts
// whose boxes meet (found by a sweep of the boxes along x). Each new sheet is
// offered every part still waiting, but drops only those no failed part
// rules out; a drop whose body the slow rule freezes sticking out of the
// sheet ends then (it can no longer come inside), not after its ten rounds
// of simulation. On a full sheet the trial fill's drops all fail, and no
// failure rules out a smaller part: after 8 failed drops in a row it tries
// the parts still open smallest first, as long as they come to rest inside;
// when the first of them fails already, the sheet is full and the fill ends,
// else the failure rules out every part that covers it and the fill goes on
// largest first. So a full sheet costs a few drops rather than one per
// waiting part. The initial fill's failed drops still grow slowly with
// the parts waiting (those no earlier failure covers). Memory stays linear. An animation adds a copy of every placement per recorded frame, in
// time and memory (parts x steps).
// Deterministic: one MT19937 seeded 730074 shuffles the parts and picks drop
// columns; sheets list their parts in the order they were placed, never in an
// address order, so the same input gives the same frames in every run. Progress
// goes to standard output.
std::vector<layout_t> layout_parts_box2d(std::vector<std::shared_ptr<part_t>> parts, const vec_t<2>& page_size,
                                         prop_manager& props, layout_frames frames = layout_frames::final_only);

// The angle in degrees of a body turned by `radians`: fmod(degrees, 360),
// keeping the sign.
double layout_angle_degrees(double radians);

// Collision categories of the sheet bodies: 0 wall, 1 ceiling, 2 falling
// part, 3 settled part. Falling parts pass through the ceiling; parts always
// collide with each other. set_collision_category writes the filter of every
// fixture of the body (an index above 3 changes nothing);
// collision_category reads the first fixture's category and throws
// data_error "unknown collision category" for any other.
void set_collision_category(b2Body* body, int index);
int collision_category(const b2Body* body);

// The two static bodies of a W x H sheet: left and right wall and floor
// (wall category), and the ceiling filling y from H to 2H.
void make_page_walls(b2World& world, double width, double height);

}  // namespace kerfwork
