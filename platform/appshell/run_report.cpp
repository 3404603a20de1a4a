/*
 * Words what a run reports to its user: mesh defects, engine errors, parts that were split, left
 * off or too large, and how full the sheets are. The functions that return a line give an empty
 * string when there is nothing to say, so a caller can test for that before printing. Geometry
 * comes in the engine's unit and is multiplied by toRunUnit only where a length is put into text.
 * Errors are told apart by their dynamic type where they have one, and otherwise by the fixed
 * phrases in the engine's messages.
 */
#include "platform/appshell/run_report.h"

#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace voQUI {
namespace {

// `digits` significant digits (lengths said to a user take three).
std::string number(double v, int digits = 6)
{
  char text[32];
  // Adding 0.0 turns a negative zero into a plain one, so no "-0" is printed. With three digits
  // 12.3456 becomes "12.3", and 1234.5 becomes "1.23e+03".
  std::snprintf(text, sizeof text, "%.*g", digits, v + 0.0);
  return text;
}

std::string point(const kerfwork::vec_t<3>& p)
{
  return "(" + number(p.x()) + ", " + number(p.y()) + ", " + number(p.z()) + ")";
}

// Where a defect lies; empty for a kind that carries no place.
std::string placeOf(const kerfwork::mesh_error_t& error)
{
  if (const auto* v = dynamic_cast<const kerfwork::nonmanifold_vertex_error_t*>(&error)) return point(v->position);
  if (const auto* e = dynamic_cast<const kerfwork::nonmanifold_edge_error_t*>(&error))
    return point(e->a) + "-" + point(e->b);
  // A hole is placed by its first point alone; one without points has no place.
  if (const auto* h = dynamic_cast<const kerfwork::hole_error_t*>(&error))
    return h->points.empty() ? "" : point(h->points.front());
  if (const auto* i = dynamic_cast<const kerfwork::intersection_error_t*>(&error)) return point(i->position);
  return "";
}

// The defects of one kind, in the reader's order.
struct Kind {
  std::string message;
  std::vector<const kerfwork::mesh_error_t*> errors;
};

// Groups by message text, with kinds in the order they first appear and null entries skipped. The
// result points into `errors` and must not outlive it.
std::vector<Kind> groupByKind(const kerfwork::mesh_errors_t& errors)
{
  std::vector<Kind> kinds;
  for (const auto& error : errors) {
    if (!error) continue;
    const std::string message = error->message();
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.message == message; });
    // Inserting may move the vector's storage, so the iterator is taken from insert() and not
    // reused from the search.
    if (kind == kinds.end()) kind = kinds.insert(kinds.end(), Kind{message, {}});
    kind->errors.push_back(error.get());
  }
  return kinds;
}

// The slicer's refusal to split a part into a grid: the part's name and the
// two counts of the refused grid.
bool refusedSplit(const std::string& message, std::string& name, long long& nx, long long& ny)
{
  static const std::string head = "splitting error: refusing to chop part '";
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  if (message.rfind(head, 0) != 0) return false;
  // Searching from the back keeps a part name whole even if it contains "' into " itself. The
  // quote that ends `head` could also begin a match, one character before the name; the second
  // test below rules that out.
  const auto end = message.rfind("' into ");
  if (end == std::string::npos || end < head.size()) return false;
  name = message.substr(head.size(), end - head.size());
  // Skips the 7 characters of "' into ". From "3 by 2" the extraction takes 3, "by" and 2;
  // anything after the second count is ignored.
  std::istringstream counts(message.substr(end + 7));
  std::string by;
  return bool(counts >> nx >> by >> ny) && by == "by";
}

}  // namespace

void printMeshDefects(const std::string& file, const kerfwork::mesh_errors_t& errors, bool verbose,
                      std::ostream& err)
{
  // Writes one line per kind of defect, however many defects it has, so a badly broken mesh does
  // not flood the output.
  for (const Kind& kind : groupByKind(errors)) {
    const int count = int(kind.errors.size());
    err << "plystack: " << file << ": " << kind.message;
    if (count > 1) err << ", " << count << " in all";
    std::vector<std::string> places;
    for (const kerfwork::mesh_error_t* error : kind.errors) {
      if (!verbose && int(places.size()) == kMeshDefectPlaces) break;
      const std::string place = placeOf(*error);
      // Defects of one kind normally all have a place or all lack one, so the first without one
      // ends the list.
      if (place.empty()) break;
      places.push_back(place);
    }
    for (std::size_t i = 0; i < places.size(); ++i) err << (i == 0 ? ", at " : ", ") << places[i];
    // Counts what the list left out: 9 defects with 4 places shown end in "and 5 more". A kind
    // with no places gets only its total.
    if (!places.empty() && int(places.size()) < count)
      err << " and " << count - int(places.size()) << " more (--verbose lists every one)";
    err << '\n';
  }
}

int boundaryEdgeCount(const kerfwork::mesh_t& mesh)
{
  int count = 0;
  for (const auto edge : mesh.edges()) count += mesh.is_boundary(edge) ? 1 : 0;
  return count;
}

int nonmanifoldEdgeCount(const kerfwork::mesh_errors_t& errors)
{
  return int(std::count_if(errors.begin(), errors.end(), [](const auto& error) {
    // An edge error that is also a misoriented_edge_error_t is not counted, as its trouble is the
    // direction of its faces and not their number.
    return dynamic_cast<const kerfwork::nonmanifold_edge_error_t*>(error.get()) &&
           !dynamic_cast<const kerfwork::misoriented_edge_error_t*>(error.get());
  }));
}

std::string openMeshHint(int boundaryEdges, int nonmanifoldEdges)
{
  const auto edges = [](int n, const char* one, const char* more) {
    return std::to_string(n) + (n == 1 ? one : more);
  };
  // The two counts select the text. (0, 0) blames degenerate faces, (3, 0) speaks of "3 boundary
  // edges", and any non-manifold edge takes the lead, with the holes added only when there are
  // boundary edges as well.
  if (nonmanifoldEdges == 0)
    return boundaryEdges == 0 ? "plystack: the mesh is closed and manifold (no boundary edge, no edge of more than two "
                                "faces), yet a cross-section does not close where its faces meet in a degenerate way "
                                "(faces of no area, faces through each other); --repair rebuilds the surface"
                              : "plystack: the mesh has " + edges(boundaryEdges, " boundary edge", " boundary edges") +
                                  " (holes in its surface), so its cross-sections do not close; --repair closes the holes";
  std::string text = "plystack: the mesh is non-manifold: " +
                     edges(nonmanifoldEdges, " edge has", " edges have") + " more than two faces (parts of it touch there)";
  if (boundaryEdges > 0)
    text += ", and " + edges(boundaryEdges, " boundary edge", " boundary edges") + " (holes in its surface)";
  return text + ", so its cross-sections do not close; --repair makes it manifold" +
         (boundaryEdges > 0 ? " and closes the holes" : "");
}

std::string withoutOpenMeshGuess(const std::string& message)
{
  static const std::string unpaired = "failed to pair up points",
                           guess = "; input mesh must be nonmanifold or have a boundary";
  const std::size_t at = message.find(unpaired);
  // The guess is cut only where it directly follows the phrase. A message that ends early simply
  // compares unequal, because the start position is at most the message's length.
  if (at == std::string::npos || message.compare(at + unpaired.size(), guess.size(), guess) != 0) return message;
  // Joins what stands before and after the guess, so context on either side survives.
  return message.substr(0, at + unpaired.size()) + message.substr(at + unpaired.size() + guess.size());
}

std::string engineErrorText(const std::string& message)
{
  static const std::string failed = ": assertion failed, condition = ";
  // Example: "part layout: src/pack.cpp:120: assertion failed, condition = n > 0" becomes "part
  // layout: an internal check failed (n > 0); " and the advice on the simple layout. The source
  // path and its number are dropped.
  const std::size_t at = message.find(failed);
  if (at == std::string::npos) return message;
  // The check's place ends in ":<line>"; a step's context before it holds
  // neither a colon nor a path.
  std::size_t line = at;
  while (line > 0 && std::isdigit(static_cast<unsigned char>(message[line - 1]))) --line;
  // Without digits directly before the phrase and a colon before those, this is not the expected
  // form, and the message is passed on unchanged.
  if (line == at || line == 0 || message[line - 1] != ':') return message;
  const std::size_t head = message.find(": ");
  // The text before the first ": " counts as a step only if it holds no colon or slash and ends
  // before the number. In "src/pack.cpp:120: assertion failed" the first ": " comes after the
  // number, so there is no step.
  const bool inStep = head != std::string::npos && head < line &&
                      message.find_first_of(":/", 0) == head;
  const std::string context = inStep ? message.substr(0, head) : "";
  const std::string condition = message.substr(at + failed.size());
  const std::string advice = context == "part layout"
                               ? "the simple layout (-- -layout_algorithm simple) lays the parts out another way"
                               : "this model or these settings meet a case the step cannot handle; --repair, "
                                 "another --size or other stock may get past it";
  return (inStep ? context + ": " : "") + "an internal check failed (" + condition + "); " + advice;
}

// Answers only for the slicer's split refusal, and only when one of the two causes below fits;
// otherwise it returns an empty string and the caller still has the original message.
std::string explainRefusedSplit(const std::string& message, const SplitSizes& sizes, const std::string& unit)
{
  std::string name;
  long long nx = 0, ny = 0;
  if (!refusedSplit(message, name, nx, ny)) return "";
  const auto length = [&](double v) { return number(v * sizes.toRunUnit, 3) + " " + unit; };
  const std::string head = "plystack: part '" + name + "' is larger than the stock and cannot be split to fit it: ";
  const std::string change = "; use larger stock, or smaller connectors (-- -max_connector_size)";
  // A cut keeps 1.01 connector sizes of the page for the dovetail and its
  // clearance; the page is the stock less its margins.
  const double room = 1.01 * sizes.connector;
  // Picks the axis of the page's shorter side, x on a tie, since that side runs out of room first.
  const int a = sizes.page.x() <= sizes.page.y() ? 0 : 1;
  if (sizes.page[a] <= room) {
    // The margins are the stock less the page, and the needed side is those plus the room for one
    // cut. With stock 10, page 9.5 and connector 10, the room is 10.1, the needed side 10.6 and
    // the shortfall 0.6.
    const double stock = sizes.stock[a], needed = stock - sizes.page[a] + room;
    return head + "the stock's shorter side (" + length(stock) + ") is " + length(needed - stock) +
           " smaller than a split needs (" + length(needed) + ": the largest connector between pieces, " +
           length(room) + " with its clearance, and the sheet's margins)" + change;
  }
  // Reached only when the page has room for a cut, so a count of zero or less points to the part
  // and not to the sheet.
  if (nx <= 0 || ny <= 0)
    return head + "across one side it is no wider than the largest connector between split pieces (" +
           length(sizes.connector) + ")" + change;
  return "";
}

std::string splitPartsLine(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts)
{
  // A part with a parent is a piece. The set counts each parent once while `pieces` counts them
  // all: three pieces of one part and two of another read "2 parts were" and "5 pieces".
  std::set<const kerfwork::part_t*> split;
  int pieces = 0;
  for (const auto& part : parts)
    if (part && part->parent) {
      split.insert(part->parent.get());
      ++pieces;
    }
  if (split.empty()) return "";
  const bool one = split.size() == 1;
  return "plystack: " + std::to_string(split.size()) + (one ? " part was" : " parts were") +
         " larger than the stock and " + (one ? "was" : "were") + " split into " + std::to_string(pieces) +
         " pieces to fit it";
}

namespace {

// A point of the part's frame where it lies on its sheet, in the run's unit.
kerfwork::vec_t<2> onSheet(const kerfwork::part_t& part, const PartPlacement& placement, double toRunUnit,
                           const kerfwork::vec_t<2>& p)
{
  kerfwork::vec_t<2> q = p;
  // A negative sheet means the part was not placed; its point stays in the part's own frame and is
  // only scaled.
  if (placement.sheet >= 0) {
    const double a = placement.angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The part turns about the lower corner of its box, by degrees, and that corner lands on the
    // placement's position. With corner (1, 1), angle 90 and position (5, 5), the point (3, 1) has
    // offset (2, 0), which turns to (0, 2) and lies at (5, 7).
    const kerfwork::vec_t<2> d = p - part.box.min;
    q = placement.position + kerfwork::vec_t<2>(c * d.x() - s * d.y(), s * d.x() + c * d.y());
  }
  return q * toRunUnit;
}

std::string pointText(const kerfwork::vec_t<2>& p)
{
  std::ostringstream text;
  text.precision(5);
  text << '(' << p.x() << ", " << p.y() << ')';
  return text.str();
}

// " on sheet N", or " of the part (not on a sheet)" for a part left off.
std::string sheetText(const PartPlacement& placement)
{
  // Sheets are counted from 0 inside and from 1 in the text.
  return placement.sheet >= 0 ? " on sheet " + std::to_string(placement.sheet + 1) : " of the part (not on a sheet)";
}

// The partner part; for a notch into a hole, its slice when the part is
// gone (a second crossing names its slice in its own words).
std::string partnerText(const kerfwork::slicer::notch_error_t& error)
{
  // lock() gives nothing once the part is freed, and otherwise keeps it alive while its name is
  // read.
  if (const auto partner = error.crossing_part.lock()) return " (partner " + partner->name + ")";
  const auto slice = error.crossing_slice.lock();
  if (slice && dynamic_cast<const kerfwork::slicer::notch_intersects_hole_error_t*>(&error))
    return " (partner slice " + slice->name() + ")";
  return "";
}

}  // namespace

// Adds a place to the kinds of error that carry one, going through the same onSheet() mapping for
// each, so a reader can find it on the cut sheet. Any other kind gives its own message unchanged.
std::string partErrorText(const kerfwork::part_t& part, const kerfwork::error_t& error, const PartPlacement& placement,
                          double toRunUnit)
{
  const auto place = [&](const kerfwork::vec_t<2>& p) { return pointText(onSheet(part, placement, toRunUnit, p)); };
  if (const auto* thin = dynamic_cast<const kerfwork::thin_part_error_t*>(&error)) {
    std::string text = "part is thin near";
    // At most three regions are placed, each by the centre of its bounding box; five regions give
    // three places "and 2 more places".
    const std::size_t shown = std::min<std::size_t>(thin->thin_regions.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
      kerfwork::box_t<2> box;
      for (const kerfwork::vec_t<2>& p : thin->thin_regions[i]) box.extend(p);
      text += (i == 0 ? " " : ", ") + place(box.center());
    }
    if (shown < thin->thin_regions.size())
      text += " and " + std::to_string(thin->thin_regions.size() - shown) + " more places";
    return text + sheetText(placement);
  }
  if (const auto* edge = dynamic_cast<const kerfwork::panel_joinery::joinery_didnt_fit_error_t*>(&error))
    return "edge " + place(edge->from) + "-" + place(edge->to) + sheetText(placement) + " too small for joinery";
  if (const auto* notch = dynamic_cast<const kerfwork::slicer::notch_error_t*>(&error)) {
    std::string text = error.message() + partnerText(*notch);
    // Only the first point is shown, and a notch error without points gets no place and no sheet.
    if (!notch->points.empty()) text += " near " + place(notch->points.front()) + sheetText(placement);
    return text;
  }
  return error.message();
}

std::string oversizePartsLine(const std::vector<const kerfwork::part_t*>& oversize, const SplitSizes& sizes,
                              bool panels, double maxArea, const std::string& unit, bool document)
{
  if (oversize.empty()) return "";
  const auto size = [&](const kerfwork::vec_t<2>& d) {
    return number(d.x() * sizes.toRunUnit, 3) + " x " + number(d.y() * sizes.toRunUnit, 3) + " " + unit;
  };
  const std::string noun = panels ? " panel" : " part";
  std::string text = "plystack: " + std::to_string(oversize.size()) + noun +
                     (oversize.size() == 1 ? " is" : "s are") + " larger than the stock (" + size(sizes.stock) +
                     ") and left off: ";
  // Sizes are those of the outline's bounding box as the part is drawn, without the layout's turn.
  // Past the limit the rest are only counted.
  for (std::size_t i = 0; i < std::min(oversize.size(), kOversizePartsNamed); ++i)
    text += (i == 0 ? "" : ", ") + oversize[i]->name + " (" +
            size(kerfwork::bounding_box(oversize[i]->polygons).dims()) + ")";
  if (oversize.size() > kOversizePartsNamed)
    text += " and " + std::to_string(oversize.size() - kOversizePartsNamed) + " more";
  // A document takes neither --size nor engine options: what it can change is
  // its own stock and model.
  if (document) return text + "; use larger stock or a smaller model";
  if (!panels) return text + "; interlocked and radial parts are not split to fit: use larger stock or a smaller --size";
  // A compact panel of half the square of the page's shorter side fits it
  // with room for its joinery.
  const double side = std::min(sizes.page.x(), sizes.page.y()) * sizes.toRunUnit;
  double area = side * side / 2;
  // Halving an existing limit makes each suggestion smaller than the last. With a shorter page
  // side of 12 the area is 144 / 2 = 72; a limit of 100 already in force lowers it to 50.
  if (maxArea > 0) area = std::min(area, maxArea * sizes.toRunUnit * sizes.toRunUnit / 2);
  // Rounds down to two significant digits, so the suggestion does not exceed the computed area:
  // 1234 has step 100 and gives 1200, and 0.0875 has step 0.001 and gives 0.087.
  const double step = std::pow(10.0, std::floor(std::log10(area)) - 1);
  area = std::floor(area / step) * step;
  char value[48];
  // The decimals follow from the step: none for 1 or more, three for 0.001.
  std::snprintf(value, sizeof value, "%.*f", step >= 1 ? 0 : int(std::lround(-std::log10(step))), area);
  return text + "; smaller panels fit it: -- -max_area " + value + " (the largest area of one panel, in " +
         unit + "\u00b2) splits the surface into them, or use larger stock or a smaller --size";
}

std::string leftOffLine(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts,
                        const std::vector<std::vector<kerfwork::LayoutInfo>>& sheets)
{
  std::set<const kerfwork::part_t*> placed;
  for (const auto& sheet : sheets)
    for (const kerfwork::LayoutInfo& placement : sheet) placed.insert(placement.part.get());
  std::size_t on = 0;
  // Each part adds 0 or 1 however many placements it has, and a placed part that is not in `parts`
  // adds nothing, so `on` cannot exceed the number of parts.
  for (const auto& part : parts) on += placed.count(part.get());
  const std::size_t off = parts.size() - on;
  if (off == 0) return "";
  return "plystack: " + std::to_string(off) + " of " + std::to_string(parts.size()) + " parts " +
         (off == 1 ? "is" : "are") + " left off the sheets, which hold " + std::to_string(on);
}

std::string sheetUseLine(const std::vector<std::vector<kerfwork::LayoutInfo>>& sheets, const kerfwork::vec_t<2>& stock,
                         double toRunUnit, const std::string& unit)
{
  // Without sheets or with a side of zero there is no area to divide by. Written as a negated
  // test, it also refuses a NaN side.
  if (sheets.empty() || !(stock.x() > 0 && stock.y() > 0)) return "";
  // The sign is dropped part by part, so a negative area cannot cancel another part's; placements
  // without a part add nothing.
  double area = 0;
  for (const auto& sheet : sheets)
    for (const kerfwork::LayoutInfo& placement : sheet)
      if (placement.part) area += std::abs(kerfwork::polys_area(placement.part->polygons));
  // Both areas are in the engine's unit, so the ratio needs no conversion; only the printed sides
  // do. Parts of 60 in all on two sheets of 10 x 5 give 100 * 60 / 100 = 60 %.
  const double use = 100 * area / (double(sheets.size()) * stock.x() * stock.y());
  return "plystack: sheet use " + number(use, 3) + " % (the parts' area over the area of " +
         std::to_string(sheets.size()) + (sheets.size() == 1 ? " sheet" : " sheets") + " of " +
         number(stock.x() * toRunUnit, 4) + " x " + number(stock.y() * toRunUnit, 4) + " " + unit + ")";
}

}  // namespace voQUI
