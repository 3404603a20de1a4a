#pragma once
// The ranges of the values a pipeline's attributes hold, as the command line
// takes them: every number finite, the stock sizes above 0, kerf and tool
// diameter 0 or more, the panels' tick radius 0 or more, a page size -1 (not
// given) or above 0, the units of the lengths one of "in", "mm", "cm" and
// "ft" (exactly, as --units takes them), display units one of
// voSupport::Units::LengthUnits, the model size 0 or more, the slice normal
// and up vector directions of length 1 at right angles, the assembly's
// material one of the material file's, and the enumerations one of their
// values: slicing mode 0 to 4, distribution 0 to 3, notch relief 0 to 3,
// dowel kind 0 to 5, panel mode 0 to 6, panel cost type 0 to 2, joint type 0
// to 9. A document read from a file holds what the file says (the reader
// does not judge values); the recompute driver asks here before a stage
// reads an attribute, and names what is out of range instead of computing
// from it.
//
// outOfRange(attribute): the first value outside its range, in the order of
// the attribute's members, or nothing. For the model mesh: its transform
// (every number finite), then the points of its first sub-mesh, which the
// prepared mesh is made of: each coordinate finite, and finite in single
// precision once the transform has placed it. Lists (slice positions, spline
// points) and the slice frame count as one value each: the first element
// that is not finite is the one told. O(values).

#include <optional>
#include <string>

namespace voDMD {

class FabParams;
class Mesh;
class FabPipeline;
class FabPrepParams;
class FabSliceParams;
class FabPanelParams;
class FabAssembly;

struct ValueOutOfRange {
  std::string name;   // "stock width"
  std::string value;  // as "%g" writes it: "nan", "-inf", "-1"; whole numbers whole
  std::string range;  // "a number above 0"
};

// A number as the messages tell it ("%g": "0.155", "1e+308", "nan").
std::string numberText(double v);

std::optional<ValueOutOfRange> outOfRange(const FabParams& general);
std::optional<ValueOutOfRange> outOfRange(const FabPipeline& pipeline);
std::optional<ValueOutOfRange> outOfRange(const Mesh& model);
std::optional<ValueOutOfRange> outOfRange(const FabPrepParams& preparation);
std::optional<ValueOutOfRange> outOfRange(const FabSliceParams& slicing);
std::optional<ValueOutOfRange> outOfRange(const FabPanelParams& panels);
// The material name, against the names of the material file (any name when
// the file names none); read by the OBJ export, not by a stage. Reads the
// material file (fab_materials.h).
std::optional<ValueOutOfRange> outOfRange(const FabAssembly& assembly);

}  // namespace voDMD
