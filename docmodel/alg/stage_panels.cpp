/*
 * Turns the decimated mesh into panels, flat parts and display meshes, then lays the parts out on
 * stock sheets. fabUpdatePanels grows the panel set, makes the parts, pairs both by tour and
 * stores them with the errors and tessellations in one modification. fabUpdatePanelLayout later
 * reads the stored parts, so it depends on that stage having run. Both take their parameters from
 * fabPanelPropManager, and the drawing helpers read the panels' mesh without changing it. Failures
 * become pipeline errors where they can be recorded, and exceptions stop inside the stages.
 */
#include "docmodel/alg/stage_panels.h"

#include "corekit/debug.h"
#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/part_meshes.h"
#include "docmodel/alg/stage_layout.h"
#include "docmodel/alg/stages.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panel_tessellation.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_manager.h"
#include "kerfwork/paneler/panel_set.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_strips.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace voDMA {

namespace {

using kerfwork::vec_t;
using kerfwork::mesh_t;
using PanelList = voDMD::FabPanels::PanelList;
using PartList = voDMD::FabPanels::PartList;

// Carries the outcome of panel() to fabUpdatePanels, so that the engine work is finished before
// the panels attribute is opened for modification. The list parts runs parallel to partTours:
// entry k of one belongs to entry k of the other.
struct PanelingResult {
  PanelList panels;
  voDMD::FabPanels::PanelSetPtr panelSet;
  PartList parts;
  // The tour each part was made from, part by part.
  PanelList partTours;
  kerfwork::errors_t errors;
};

// Failures are split by what can be kept. A failed decimation returns an empty result with its
// error, a failed part step keeps the panels already grown, and an exception while the parameters
// or the panel set are made passes to fabUpdatePanels, which stores no panels.
PanelingResult panel(FabPipeline* driver)
{
  PanelingResult r;
  const voDMD::FabMesh* fab = driver->fabMesh();
  voDMD::FabMesh::MeshPtr mesh;
  try {
    // The preparation leaves the decimated copy to its first reader.
    mesh = fab ? fab->decimatedMesh() : nullptr;
  } catch (const std::exception& e) {
    r.errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("preparation error", e));
    return r;
  }
  // No mesh is not an error: the empty result is still stored, which clears the panels of an
  // earlier run.
  if (!mesh) return r;
  std::shared_ptr<kerfwork::prop_manager> props = fabPanelPropManager(driver, mesh.get());
  kerfwork::paneler::panel_manager(props, mesh).compute_panel_set(mesh, &r.panelSet, 0);
  // The panels are the set's own tours in the set's order, so fabPanelsToMeshes can look them up
  // in the set again.
  r.panels.assign(r.panelSet->tours.begin(), r.panelSet->tours.end());
  try {
    // The call stands in its own try because the panel set is complete by now; panels without
    // parts can still be shown.
    kerfwork::paneler::panel_manager(props, mesh).compute_parts(r.panelSet, &r.parts, &r.errors, &r.partTours);
  } catch (const std::exception& e) {
    r.errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("part error", e));
  }
  props->clear_changes();
  return r;
}

void reportErrors(const PanelingResult& r)
{
  reportPanelSpecificErrors(r.panels);
  voSupport::DebugPrint print("voDMA::fabUpdatePanels", voSupport::DebugCode::Fabrication);
  for (const auto& e : r.errors) print("Paneling error: %s", e->message().c_str());
}

// The corners of a face in face order: to-vertices of h0, next(h0), next(next(h0)).
std::array<mesh_t::VertexHandle, 3> corners(const mesh_t& mesh, int face)
{
  return kerfwork::face_vertices(mesh, mesh_t::FaceHandle(face));
}

// Sorting by face index makes vertex numbering, line order and the choice of the label triangle
// independent of the order in which tris is iterated.
std::vector<int> facesInOrder(const kerfwork::panel_t& panel)
{
  std::vector<int> faces;
  faces.reserve(panel.tris.size());
  for (const auto& entry : panel.tris) faces.push_back(entry.first);
  std::sort(faces.begin(), faces.end());
  return faces;
}

zeLinear::PointFlt pointFlt(const mesh_t& mesh, mesh_t::VertexHandle v)
{
  const mesh_t::Point& p = mesh.point(v);
  return zeLinear::PointFlt(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

zeLinear::Vector vectorOf(const mesh_t::Point& p) { return zeLinear::Vector(p[0], p[1], p[2]); }

// A line mesh of the segments (two vertices and one strip each) in `colour`.
ze::Reference<zeGeom::CompactMesh> lineMesh(const mesh_t& mesh,
                                            const std::vector<std::pair<mesh_t::VertexHandle, mesh_t::VertexHandle>>& segments,
                                            const zeGeom::Rgba& colour)
{
  // Segments share no vertices: segment k owns vertices 2k and 2k + 1, so segment 3 uses 6 and 7.
  // This lets an end point that several segments meet in appear once for each of them.
  const int n = static_cast<int>(segments.size());
  ze::Reference<zeGeom::CompactMesh> lines(new zeGeom::CompactMesh(2 * n));
  zeLinear::PointFlt* points = lines->getVertices();
  zeGeom::Rgba* colours = lines->allocColours();
  zeGeom::MeshSequence& strips = lines->getLineStrips();
  for (int k = 0; k < n; ++k) {
    points[2 * k] = pointFlt(mesh, segments[k].first);
    points[2 * k + 1] = pointFlt(mesh, segments[k].second);
    colours[2 * k] = colours[2 * k + 1] = colour;
    strips.lengths.push_back(2);
    strips.indices.push_back(2 * k);
    strips.indices.push_back(2 * k + 1);
  }
  return lines;
}

// The area is signed: positive for counterclockwise corners, negative for clockwise ones. Points
// (0, 0), (3, 0), (0, 4) give 6.
double flatArea(const kerfwork::flat_tri_t& tri)
{
  return 0.5 * kerfwork::cross(tri.points[1] - tri.points[0], tri.points[2] - tri.points[0]);
}

// A null part, as for a panel whose part could not be made, gives an empty list, so the panel is
// still drawn without caps.
voDMD::FabPanelTessellation::Meshes meshesOfPart(const voDMD::FabPanels::PartPtr& part)
{
  voDMD::FabPanelTessellation::Meshes caps;
  if (part) TessellatePart(part, zeLinear::epsilonTol).computeCaps(true, caps);
  return caps;
}

}  // namespace

std::shared_ptr<kerfwork::prop_manager> fabPanelPropManager(FabPipeline* driver, const kerfwork::mesh_t* decimated)
{
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  driver->panelParams()->addProperties(props);
  // A mean edge length of 2 gives a spacing of 0.7. It is set before the engine options, so that
  // an option of the same name replaces it; the layout stage passes null and leaves the declared
  // value.
  if (decimated) props->set("perforation_spacing", 0.35 * kerfwork::mean_edge_length(*decimated));
  fabApplyEngineOptions(*props);
  return props;
}

// Index 2 of 4 gives x = 0.5, so red is 35.5/255 (about 0.14) and green 180.5/255 (about 0.71). A
// count of 0 gives x = 0 instead of a division by zero.
zeGeom::Rgba panelColour(int index, int count)
{
  const double x = count > 0 ? static_cast<double>(index) / count : 0.0;
  return {static_cast<float>(71 * x / 255), static_cast<float>((255 - 149 * x) / 255), 1.0f, 1.0f};
}

ze::Reference<zeGeom::CompactMesh> panelTrisMesh(const kerfwork::panel_t& panel, const zeGeom::Rgba& colour)
{
  const mesh_t& mesh = *panel.mesh;
  const std::vector<int> faces = facesInOrder(panel);
  // The zeros are placeholders: numbers can be given out once all vertices are collected. Mesh
  // vertices 12, 5 and 9 become 5 -> 0, 9 -> 1 and 12 -> 2, and a vertex shared by several
  // triangles is stored once.
  std::map<int, int> number;  // vertex index -> its number here, ascending
  for (int f : faces)
    for (const auto v : corners(mesh, f)) number.emplace(v.idx(), 0);
  int next = 0;
  for (auto& entry : number) entry.second = next++;

  ze::Reference<zeGeom::CompactMesh> tris(new zeGeom::CompactMesh(next));
  for (const auto& [v, i] : number) tris->getVertices()[i] = pointFlt(mesh, mesh_t::VertexHandle(v));
  tris->resizeTriangles(static_cast<int>(faces.size()));
  for (std::size_t t = 0; t < faces.size(); ++t) {
    const auto c = corners(mesh, faces[t]);
    tris->getTriangle(static_cast<int>(t)) =
        zeGeom::MeshTri(number.at(c[0].idx()), number.at(c[1].idx()), number.at(c[2].idx()));
  }
  if (mesh.has_vertex_normals()) {
    zeGeom::NormalFlt* normals = tris->allocNormals();
    for (const auto& [v, i] : number) normals[i] = zeGeom::NormalFlt(vectorOf(mesh.normal(mesh_t::VertexHandle(v))));
  }
  if (mesh.has_vertex_texcoords2D()) {
    zeLinear::Point2Flt* uvs = tris->allocUVs();
    for (const auto& [v, i] : number) {
      const mesh_t::TexCoord2D& q = mesh.texcoord2D(mesh_t::VertexHandle(v));
      uvs[i] = zeLinear::Point2Flt(q[0], q[1]);
    }
  }
  // Adjacency is built from the triangles, so they have to be filled in before this step, and the
  // strips follow from both.
  const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(*tris);
  zeGeom::MeshTriStrip(*tris, adjacency).computeStrips(128, false);
  zeGeom::Rgba* colours = tris->allocColours();
  std::fill(colours, colours + next, colour);
  return tris;
}

ze::Reference<zeGeom::CompactMesh> panelOuterLines(const kerfwork::panel_t& panel)
{
  const mesh_t& mesh = *panel.mesh;
  std::vector<int> edges(panel.boundary.begin(), panel.boundary.end());
  std::sort(edges.begin(), edges.end());
  std::vector<std::pair<mesh_t::VertexHandle, mesh_t::VertexHandle>> segments;
  for (int e : edges) {
    // The mesh stores the two halfedges of edge e at 2e and 2e + 1, so edge 7 is read through
    // halfedge 14.
    const mesh_t::HalfedgeHandle h(2 * e);
    segments.emplace_back(mesh.from_vertex_handle(h), mesh.to_vertex_handle(h));
  }
  if (segments.empty()) return ze::Reference<zeGeom::CompactMesh>();
  return lineMesh(mesh, segments, zeGeom::Rgba{1, 1, 1, 1});
}

ze::Reference<zeGeom::CompactMesh> panelInnerLines(const kerfwork::panel_t& panel)
{
  const mesh_t& mesh = *panel.mesh;
  std::vector<std::pair<mesh_t::VertexHandle, mesh_t::VertexHandle>> segments;
  // The test uses the same boundary set that panelOuterLines draws, so an edge of a panel triangle
  // is not drawn by both functions.
  for (int f : facesInOrder(panel))
    for (const auto h : mesh.fh_range(mesh_t::FaceHandle(f)))
      if (!panel.boundary.count(mesh.edge_handle(h).idx()))
        segments.emplace_back(mesh.from_vertex_handle(h), mesh.to_vertex_handle(h));
  if (segments.empty()) return ze::Reference<zeGeom::CompactMesh>();
  return lineMesh(mesh, segments, zeGeom::Rgba{1, 1, 1, 0.05f});
}

// Chooses the triangle by its flat area, but places the label on that triangle in space, using the
// mesh's points.
zeLinear::AffineMatrix panelLabelTransform(const kerfwork::panel_t& panel)
{
  zeLinear::AffineMatrix transform;
  int label = -1;
  double largest = 0;
  for (int f : facesInOrder(panel)) {
    const double area = flatArea(panel.tris.at(f));
    // The first face is taken whatever its area, since a signed area may be zero or negative. The
    // strict comparison keeps the lower face index on ties.
    if (label < 0 || area > largest) {
      label = f;
      largest = area;
    }
  }
  if (label < 0) return transform;

  const mesh_t& mesh = *panel.mesh;
  const auto c = corners(mesh, label);
  const zeLinear::Vector p0 = vectorOf(mesh.point(c[0])), p1 = vectorOf(mesh.point(c[1])),
                         p2 = vectorOf(mesh.point(c[2]));
  const zeLinear::Vector normalDirection = zeLinear::cross(p1 - p0, p2 - p0);
  const double area = 0.5 * normalDirection.length();
  const double a = (p1 - p2).length(), b = (p2 - p0).length(), d = (p0 - p1).length();
  // Weighting each corner by the length of the opposite side gives the incentre. For p0 (0, 0), p1
  // (3, 0), p2 (0, 4) the weights are 5, 4 and 3, and the centre is (12/12, 12/12) = (1, 1).
  const zeLinear::Vector centre = (p0 * a + p1 * b + p2 * d) * (1.0 / (a + b + d));
  zeLinear::Vector n = normalDirection;
  n.normalize();
  // The lift grows with the triangle's size and keeps the label off the surface it lies on. An
  // area of 6 gives about 0.0139.
  const double s = std::sqrt(2 * area) * 0.004;
  transform.translate(centre + n * s);

  const zeLinear::Vector up(0, 0, 1);
  const double cosine = zeLinear::dot(up, n);
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN,
  // hence the clamp. A normal of (1, 0, 0) gives 90 degrees about the axis (0, 1, 0).
  double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  if (angle < 0.0001) angle = 0;
  zeLinear::Vector axis = zeLinear::cross(up, n);
  if (axis.normalize()) transform.rotate(angle, axis);

  // The incentre's distance to the line through corners 0 and 1.
  const zeLinear::Vector along = p1 - p0;
  const double lineLength = along.length();
  // The cross product's length is base times height, so dividing by the base leaves the height. If
  // corners 0 and 1 coincide there is no line, and the distance to the corner stands in for it.
  const double distance = lineLength > 0 ? zeLinear::cross(along, centre - p0).length() / lineLength
                                         : (centre - p0).length();
  transform.scale(0.01 * distance);
  return transform;
}

void reportPanelSpecificErrors(const PanelList& panels)
{
  voSupport::DebugPrint print("voDMA::reportPanelSpecificErrors", voSupport::DebugCode::Fabrication);
  for (const auto& p : panels) {
    if (!p || p->errors.empty()) continue;
    print("Panel %d has %d errors:", p->id, static_cast<int>(p->errors.size()));
    for (const auto& e : p->errors)
      if (e) print("%s", e->message().c_str());
  }
}

// Reads panels, set and parts back from the attribute, so the caller must have run reset on it
// first. Sending the modification is left to the caller.
void fabPanelsToMeshes(FabPipeline* driver, voDMD::TypedMod<voDMD::FabPanels>&)
{
  voDMD::FabPanels* panels = driver->panels();
  const voDMD::FabPanels::PanelSetPtr set = panels->getPanelSet();
  // Colours are spread over the tours of the whole set when there is one, and over the stored
  // panels otherwise. The two must match the number chosen below, which is the tour's index or the
  // panel's position.
  const int count = set ? static_cast<int>(set->tours.size()) : panels->getNumPanels();
  for (int i = 0; i < panels->getNumPanels(); ++i) {
    const voDMD::FabPanels::PanelPtr panel = panels->getPanel(i);
    voDMD::FabPanelTessellation::Meshes tris, outer, inner;
    // Membership is checked before tour_index is asked, so a panel that the set does not number
    // falls back to its position.
    const int number = set && set->tour_numbers.count(panel) ? set->tour_index(panel) : i;
    tris.push_back(panelTrisMesh(*panel, panelColour(number, count)));
    // A null reference means there was nothing to draw; it is kept out of the list, which then
    // stays empty.
    if (auto lines = panelOuterLines(*panel)) outer.push_back(lines);
    if (auto lines = panelInnerLines(*panel)) inner.push_back(lines);
    voDMD::FabPanelTessellation::Meshes flat = meshesOfPart(panels->getPart(panel));
    ze::Reference<voDMD::FabPanelTessellation> tessellation =
        voDMD::FabPanelTessellation::create(tris, outer, inner, flat);
    tessellation->setLabelTransform(panelLabelTransform(*panel));
    voDMD::FabPanels::Tessellations list;
    list.push_back(tessellation);
    panels->resetPanelTessellation(i, list);
  }
}

// The inner try blocks separate two outcomes. A failure in the engine work is stored as an empty
// result with its error, while a failure in storing or tessellating leaves the modification
// unsent. The outer one swallows what remains, such as an exception from reporting or from the
// send.
void fabUpdatePanels(FabPipeline* driver)
{
  try {
    PanelingResult r;
    try {
      r = panel(driver);
    } catch (const std::exception& e) {
      r = PanelingResult{};
      r.errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("paneling error", e));
    }
    reportErrors(r);
    // Each part goes with the tour it was made from, so a panel whose part
    // failed keeps the others paired with their own.
    voDMD::FabPanels::PartToPanel partToPanel;
    voDMD::FabPanels::PanelToPart panelToPart;
    // Stopping at the shorter list keeps a part without a recorded tour out of both maps.
    for (std::size_t k = 0; k < r.parts.size() && k < r.partTours.size(); ++k) {
      partToPanel[r.parts[k]] = r.partTours[k];
      // Here emplace keeps the first part listed for a panel, so the result depends on the largest
      // piece coming first. Tours A, A, B with parts p0, p1, p2 map both p0 and p1 to A, but A to
      // p0 alone.
      panelToPart.emplace(r.partTours[k], r.parts[k]);  // a panel parted at a neck is shown by its largest piece
    }
    voDMD::FabPanels* panels = driver->panels();
    voDMD::TypedMod<voDMD::FabPanels> mod(panels);
    try {
      panels->reset(r.panels, r.panelSet, r.parts, partToPanel, panelToPart);
      // This stage starts the error list afresh; clearing has to come before appending, and the
      // layout stage later adds to what is stored here.
      driver->pipelineData()->clearErrors();
      driver->pipelineData()->appendErrors(r.errors);
      fabPanelsToMeshes(driver, mod);
    } catch (const std::exception& e) {
      // Nothing is sent: the next stage keeps to what it had.
      driver->pipelineData()->appendErrors({std::make_shared<kerfwork::exceptional_error_t>("paneling error", e)});
      return;
    }
    mod.send();
  } catch (...) {
  }
}

void fabUpdatePanelLayout(FabPipeline* driver)
{
  try {
    // A copy, because layout_parts takes the list by a non-const pointer; the check against the
    // stock further down reads the driver's own list again.
    PartList parts = driver->panels()->allParts();
    std::shared_ptr<kerfwork::prop_manager> props = fabPanelPropManager(driver, nullptr);
    const voDMD::FabMesh* fab = driver->fabMesh();
    std::vector<kerfwork::layout_t> frames;
    kerfwork::errors_t errors;
    try {
      kerfwork::paneler::panel_manager(props, fab ? fab->mesh() : nullptr).layout_parts(&parts, &frames, &errors);
    } catch (const std::exception& e) {
      errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("panel layout error", e));
      voSupport::DebugPrint print("voDMA::fabUpdatePanelLayout", voSupport::DebugCode::Fabrication);
      print("LAYOUT FAILED");
    }
    // After a failure there is no frame: an empty layout, so that no earlier
    // layout is printed for these panels.
    kerfwork::layout_t last;
    // Moving from back() needs a frame to exist, hence the test; the last one is the layout that
    // is kept.
    if (!frames.empty()) last = std::move(frames.back());
    const vec_t<2> stock{props->get<double>("stock_width"), props->get<double>("stock_height")};
    // The page size comes from the panel manager and not from the slicer's sheet size, so the
    // margin fits the page these parts were laid out on. A 24 wide stock with a 20 wide page gives
    // 2 on each side.
    const vec_t<2> margin = (stock - kerfwork::paneler::panel_manager::page_size(*props)) * 0.5;
    leaveOutPartsOutsideStock(driver->panels()->allParts(), last, margin, stock);
    fabStoreLayout(driver, last);
    // Appended and not replaced, so the paneling errors stored by fabUpdatePanels stay beside
    // these.
    driver->pipelineData()->appendErrors(errors);
  } catch (const std::exception&) {
    // The layout stays as it was.
  }
}

}  // namespace voDMA
