#pragma once
// What the shell adds to a run's messages so that a user can act on them:
// mesh defects grouped by kind, the holes behind a slicing error, the stock
// that is too small for the connectors of split parts, and how many parts
// were split to fit the stock, the parts left off the sheets and how much of
// the sheets the parts use. Every line begins with "plystack: ".

#include "kerfwork/base/vec.h"
#include "kerfwork/layout/layout_info.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kerfwork {
class part_t;
class error_t;
}

namespace voQUI {

inline constexpr int kMeshDefectPlaces = 3;

// The defects a mesh reader collected, one line per kind (the reader's own
// text, in the order the kinds first appear) with the count when there are
// several and where the first kMeshDefectPlaces of them lie (a point, an edge's
// two points, the first point of a hole), every one of them with `verbose`. A
// kind that carries no place (unusable coordinates) is printed as it is.
// Nothing for an empty list.
// Cost: O(errors).
void printMeshDefects(const std::string& file, const kerfwork::mesh_errors_t& errors, bool verbose,
                      std::ostream& err);

// The edges of the mesh with a face on one side only (the rims of its holes).
// Cost: O(edges).
int boundaryEdgeCount(const kerfwork::mesh_t& mesh);

// The edges the reader found with more than two faces (its "a nonmanifold
// edge" defects; edges between faces of opposite orientation, which it turns
// back, are not counted).
// Cost: O(errors).
int nonmanifoldEdgeCount(const kerfwork::mesh_errors_t& errors);

// The line that names what keeps the cross-sections from closing, the holes
// (`boundaryEdges`) and the non-manifold edges (`nonmanifoldEdges`, where
// parts of the surface touch), and --repair; when both are 0, that the mesh
// is closed and manifold and its faces meet in a degenerate way, and
// --repair.
std::string openMeshHint(int boundaryEdges, int nonmanifoldEdges);

// A pipeline error's text without the pairing's guess at its cause ("; input
// mesh must be nonmanifold or have a boundary" after "failed to pair up
// points"), for a mesh that has neither; any other text as it is.
std::string withoutOpenMeshGuess(const std::string& message);

// An engine error's text as the run prints it: a failed internal check of
// the engine ("<file>:<function>:<line>: assertion failed, condition = C",
// after a step's "CONTEXT: " or alone) becomes "CONTEXT: an internal check
// failed (C): ..." with what to try instead, without the source path and the
// function; any other text as it is.
std::string engineErrorText(const std::string& message);

// What the slicer splits parts by, in engine lengths: the page it packs (the
// stock less its margins), the stock, the largest connector
// (max_connector_size), and the factor from engine lengths to the run's unit.
struct SplitSizes {
  kerfwork::vec_t<2> page, stock;
  double connector = 0;
  double toRunUnit = 1;
};

// When `message` is the slicer's refusal to split a part into a grid
// ("splitting error: refusing to chop part '<name>' into <nx> by <ny> grid")
// for a reason the counts do not tell, the line to print instead: the page is
// on its shorter side no larger than the room a connector takes across a cut
// (1.01 x the connector), said with the stock's side, by how much it is too
// small and what it needs; or the part is no wider than a connector across a
// side (a count of 0 or below). Lengths in the run's unit, named `unit`, to
// three digits. Empty otherwise (a grid of too many chunks, or another
// message), so the engine's text stands: no count below 1 is ever printed.
std::string explainRefusedSplit(const std::string& message, const SplitSizes& sizes, const std::string& unit);

inline constexpr std::size_t kOversizePartsNamed = 5;

// When parts were left off the sheets for their size (`oversize`), the line
// that names them (the first kOversizePartsNamed) with their size against
// the stock's (engine lengths, said in the run's unit `unit` by
// sizes.toRunUnit, to three digits) and what to change. For `panels`: the
// engine key max_area, the largest area of one panel, at half the square of
// the page's shorter side (below half of `maxArea`, the key's value in engine
// lengths squared, when that is set), rounded down to two digits in the
// run's unit squared, which makes panels that fit; or larger stock or a
// smaller --size, since no panel splits a face of the mesh. Otherwise (the
// interlocked and radial parts, which are not split to fit) larger stock or
// a smaller --size. For a `document`, which takes neither engine options nor
// --size, larger stock or a smaller model. Empty when there are none.
// Cost: O(oversize parts' points).
std::string oversizePartsLine(const std::vector<const kerfwork::part_t*>& oversize, const SplitSizes& sizes,
                              bool panels, double maxArea, const std::string& unit,
                              bool document = false);

// When some of `parts` are pieces of a part split to fit the stock, the line
// that says how many parts were split and into how many pieces; empty
// otherwise.
// Cost: O(parts).
std::string splitPartsLine(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts);

// Where a part lies on the plans: its sheet (0-based) and the placement the
// layout gave it (the box minimum's position on the sheet, engine lengths,
// and the turn in degrees about it), or no sheet (sheet -1).
struct PartPlacement {
  int sheet = -1;
  kerfwork::vec_t<2> position;
  double angle = 0;
};

// The text of one of a part's own errors as the run prints it: its places
// (a thin region's middle, a notch error's first point, a panel edge's ends)
// on the part's sheet ("on sheet N", counted from 1) in the run's unit
// (`toRunUnit` times engine lengths) rather than in the engine's own frame,
// and for a notch that meets a hole or a second crossing the partner part it
// concerns; any other error in the engine's words.
std::string partErrorText(const kerfwork::part_t& part, const kerfwork::error_t& error, const PartPlacement& placement,
                          double toRunUnit);

// When some of `parts` lie on no sheet of `sheets` (left off: larger than the
// stock, or not finite), the line "plystack: K of N parts are left off the
// sheets, which hold M" (N the parts' count, as the summary gives it; "1 of N
// parts is left off"); empty when every part is on a sheet.
// Cost: O(parts + placements).
std::string leftOffLine(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts,
                        const std::vector<std::vector<kerfwork::LayoutInfo>>& sheets);

// "plystack: sheet use P % (the parts' area over the area of S sheets of W x H
// UNIT)": the summed area of the placed parts (their polygons) over S times
// the stock's area, P to three digits, the stock (engine lengths) given in the
// run's unit by `toRunUnit`. Empty without sheets.
// Cost: O(placed polygon points).
std::string sheetUseLine(const std::vector<std::vector<kerfwork::LayoutInfo>>& sheets, const kerfwork::vec_t<2>& stock,
                         double toRunUnit, const std::string& unit);

}  // namespace voQUI
