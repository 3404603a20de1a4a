#pragma once
// Line drawings of a layout sheet or of one flat part, for display: a
// zeGeom::CompactMesh of coloured segments in the plane z = 0 (line k joins
// vertices 2k and 2k + 1; no triangles; one colour per vertex).
//
// What is drawn of a part: each polygon whose colour has a red component of
// 0 or more, cut into its holding-gap pieces (kerfwork::gap_polygon), alpha
// 1; each label polyline in its colour, alpha 1; then markers for its
// errors: multiple notches (the error's points paired into segments, red,
// alpha 0.7), notch intersects hole (likewise, blue, alpha 0.7), joinery did
// not fit (one segment, red), hole intersects something (each hole's points
// paired, red); other errors draw nothing. Every colour goes through
// voDMD::fabConvertColor, so vertices are blue (cut) or red (everything
// else).

#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <memory>

namespace kerfwork {
class part_t;
}

namespace voDMD {

class FabLayout;

// Every entry of the sheet that has a part, drawn as the print path draws it:
// the part's box minimum at the entry's position, turned about that point by
// the entry's angle (degrees, counter-clockwise). A sheet outside the layout
// gives an empty mesh.
// Both this and meshFromPart throw kerfwork::data_error (condition
// "part->labels.size() == part->label_colors.size()", function
// Convert::outputPart, line 418) for a part whose label and label-colour lists
// differ in length; no mesh is returned then.
// Cost: linear in the points drawn.
ze::Reference<zeGeom::CompactMesh> meshFromLayout(const FabLayout* layout, int sheet);
// The part in its own coordinates.
ze::Reference<zeGeom::CompactMesh> meshFromPart(const std::shared_ptr<kerfwork::part_t>& part);
// Every vertex's x and y lie in the range (inclusive); true for a mesh without
// vertices.
bool meshWithinRange(const zeGeom::CompactMesh& mesh, const zeLinear::Range2d& range);

}  // namespace voDMD
