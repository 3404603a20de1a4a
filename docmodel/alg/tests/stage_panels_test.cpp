// The panels stages through the recompute driver: a closed box becomes panels
// with parts, display meshes and a layout that prints; the failure paths;
// and the display meshes of single engine panels.

#include "docmodel/alg/stage_panels.h"

#include "corekit/debug.h"
#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/layout_printing.h"
#include "docmodel/alg/stage_layout.h"
#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panel_tessellation.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_set.h"
#include "platform/basekit/istring.h"
#include "testing/captured_channel.h"
#include "testing/temp_folder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace algtest {
namespace {

using kerfwork::vec_t;
using kerfwork::mesh_t;

// A closed box [0, x] x [0, y] x [0, z] as 8 vertices and 12 outward triangles.
ze::Reference<zeGeom::CompactMesh> box(float x, float y, float z)
{
  ze::Reference<zeGeom::CompactMesh> m(new zeGeom::CompactMesh(8));
  for (int i = 0; i < 8; ++i) m->getVertices()[i] = zeLinear::PointFlt(i & 1 ? x : 0, i & 2 ? y : 0, i & 4 ? z : 0);
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  m->resizeTriangles(12);
  for (int t = 0; t < 12; ++t) m->getTriangle(t) = zeGeom::MeshTri(faces[t][0], faces[t][1], faces[t][2]);
  return m;
}

class PanelsStageTest : public PipelineTest {
public:
  // The mesh panelled by the driver in panels mode.
  void run(ze::Reference<zeGeom::CompactMesh> mesh) { runPanels(mesh); }
  std::string errorText(int i) const { return data->getError(i)->message(); }
};

TEST_F(PanelsStageTest, ABoxBecomesPanelsPartsMeshesAndALayoutThatPrints)
{
  const voDMA::ScopedEngineOptions options(std::vector<voDMA::EngineOption>{{"-target_num_tours", "6"}});
  run(box(4, 3, 2));
  ASSERT_EQ(driver->getDirtyStages() & voDMA::FabPipeline::initialStages, 0);
  EXPECT_EQ(data->getNumErrors(), 0);
  EXPECT_TRUE(driver->fabMesh()->decimatedMeshMade());  // panelling made the copy it works on
  EXPECT_FALSE(driver->fabMesh()->treeMade());          // and needs no slicing tree
  ASSERT_EQ(panels->getNumPanels(), 6);
  ASSERT_EQ(panels->allParts().size(), 6u);
  std::set<std::string> names;
  for (int i = 0; i < 6; ++i) {
    const auto panel = panels->getPanel(i);
    const auto part = panels->getPart(panel);
    ASSERT_TRUE(part);
    EXPECT_EQ(panels->getPanel(part), panel);
    EXPECT_EQ(part->name, std::to_string(i));
    names.insert(part->name);
    ASSERT_EQ(panels->panelTessellation(i).size(), 1u);
    const voDMD::FabPanelTessellation& t = *panels->panelTessellation(i)[0];
    EXPECT_EQ(t.tris().size(), 1u);
    EXPECT_EQ(t.outerLines().size(), 1u);
    EXPECT_EQ(t.innerLines().size(), panel->tris.size() > 1 ? 1u : 0u);
    EXPECT_FALSE(t.flatTris().empty());
  }
  EXPECT_EQ(names.size(), 6u);
  // The layout is the slices object's, which printing reads.
  ASSERT_GE(driver->layout()->getNumSheets(), 1);
  EXPECT_EQ(driver->layout(), slices->owner()->findAttribute<voDMD::FabLayout>());
  quillon::test::TempFolder folder;
  const std::string eps = (folder.path() / "panels.eps").string();
  EXPECT_TRUE(voDMA::fabPrintLayoutEPS(driver, zeString::IString(eps.c_str()), false));
  EXPECT_TRUE(std::filesystem::is_regular_file(eps));
}

TEST_F(PanelsStageTest, PerforationSpacingFollowsTheMeshAndTheEngineOptionsComeLast)
{
  run(box(4, 3, 2));
  const voDMD::FabMesh::MeshPtr decimated = driver->fabMesh()->decimatedMesh();
  ASSERT_TRUE(decimated);
  auto props = voDMA::fabPanelPropManager(driver, decimated.get());
  EXPECT_DOUBLE_EQ(props->get<double>("perforation_spacing"), 0.35 * kerfwork::mean_edge_length(*decimated));
  EXPECT_EQ(voDMA::fabPanelPropManager(driver, nullptr)->get<double>("perforation_spacing"), 0.5);
  const voDMA::ScopedEngineOptions options(std::vector<voDMA::EngineOption>{{"-perforation_spacing", "0.125"}});
  EXPECT_EQ(voDMA::fabPanelPropManager(driver, decimated.get())->get<double>("perforation_spacing"), 0.125);
}

TEST_F(PanelsStageTest, AFailingPanelSetLeavesOneErrorAndNoPanels)
{
  run(box(4, 3, 2));
  ASSERT_GT(panels->getNumPanels(), 0);
  // A single strip cannot be made of twelve tours.
  const voDMA::ScopedEngineOptions options(std::vector<voDMA::EngineOption>{{"-one_strip", "true"}, {"-target_num_tours", "20"}});
  step([&] { voDMA::fabUpdatePanels(driver); });
  ASSERT_EQ(data->getNumErrors(), 1);
  EXPECT_EQ(errorText(0).rfind("paneling error: one_strip: ", 0), 0u) << errorText(0);
  EXPECT_EQ(panels->getNumPanels(), 0);
  EXPECT_TRUE(panels->allParts().empty());
  EXPECT_FALSE(panels->getPanelSet());
  EXPECT_TRUE(panels->panelTessellation(0).empty());
}

TEST_F(PanelsStageTest, TheLayoutAppendsItsErrorsStoresAnEmptyLayoutOnFailureAndConstructionClears)
{
  run(box(4, 3, 2));
  ASSERT_GE(driver->layout()->getNumSheets(), 1);
  // A part without an outline among them: the physics layout fails.
  step([&] {
    voDMD::TypedMod<voDMD::FabPanels> mod(panels);
    voDMD::FabPanels::PanelList list;
    for (int i = 0; i < panels->getNumPanels(); ++i) list.push_back(panels->getPanel(i));
    voDMD::FabPanels::PartList parts = panels->allParts();
    parts.push_back(std::make_shared<kerfwork::part_t>(1.0, 0.0));
    voDMD::FabPanels::PanelSetPtr set = panels->getPanelSet();
    voDMD::FabPanels::PartToPanel toPanel;
    voDMD::FabPanels::PanelToPart toPart;
    panels->reset(list, set, parts, toPanel, toPart);
    data->appendErrors({std::make_shared<voDMD::part_too_large_error_t>()});
    mod.send();
  });
  {
    const voDMA::ScopedEngineOptions options(std::vector<voDMA::EngineOption>{{"-layout_algorithm", "advanced"}});
    step([&] { voDMA::fabUpdatePanelLayout(driver); });
  }
  ASSERT_EQ(data->getNumErrors(), 2);
  EXPECT_EQ(errorText(0), voDMD::part_too_large_error_t().message());
  EXPECT_EQ(errorText(1).rfind("part layout: ", 0), 0u) << errorText(1);
  EXPECT_EQ(driver->layout()->getNumSheets(), 0);
  step([&] { voDMA::fabUpdatePanels(driver); });
  EXPECT_EQ(data->getNumErrors(), 0);
}

TEST_F(PanelsStageTest, PanelErrorsArePrintedOnTheChannel)
{
  run(box(4, 3, 2));
  ASSERT_GT(panels->getNumPanels(), 1);
  const auto panel = panels->getPanel(1);
  panel->errors = {std::make_shared<voDMD::part_too_large_error_t>(), nullptr};
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  channel.take();
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  voDMA::reportPanelSpecificErrors({panels->getPanel(0), panel});
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  const std::string text = channel.take();
  EXPECT_NE(text.find("Panel " + std::to_string(panel->id) + " has 2 errors:\n"), std::string::npos) << text;
  EXPECT_NE(text.find(voDMD::part_too_large_error_t().message()), std::string::npos) << text;
  EXPECT_EQ(text.find("Panel " + std::to_string(panels->getPanel(0)->id) + " has"), std::string::npos) << text;
}

TEST(PanelLayoutMarks, APartLeavingTheStockByLessThanTheToleranceIsNotMarked)
{
  // A 2 x 1 rectangle turned a quarter: it covers x in [p.x - 1, p.x].
  const auto part = std::make_shared<kerfwork::part_t>(1.0, 0.01);
  part->install_polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {0, 0, 1}, 0);
  const vec_t<2> stock{10, 10};
  for (const auto& [x, marked] : {std::pair{1 - 0.5e-6, false}, std::pair{1 - 2e-6, true}, std::pair{1.0, false}}) {
    kerfwork::layout_t layout = {{kerfwork::LayoutInfo({x, 0}, 90, part, {})}};
    voDMA::leaveOutPartsOutsideStock({part}, layout, {0, 0}, stock);
    EXPECT_EQ(part->errors.size(), marked ? 1u : 0u) << x;
  }
  // A second layout leaves one mark at most.
  const kerfwork::layout_t away = {{kerfwork::LayoutInfo({0, 0}, 90, part, {})}};
  for (int run = 0; run < 2; ++run) {
    kerfwork::layout_t again = away;
    voDMA::leaveOutPartsOutsideStock({part}, again, {0, 0}, stock);
  }
  EXPECT_EQ(part->errors.size(), 1u);
}

TEST(PanelLayoutMarks, APartOffTheStockIsLeftOutOfTheSheetsThatFit)
{
  // On 10 x 10 stock: a 2 x 1 part inside, and one at x = 9 reaching 1 past
  // the edge; a sheet that only held the second goes with it.
  const auto make = [] {
    auto part = std::make_shared<kerfwork::part_t>(1.0, 0.01);
    part->install_polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {0, 0, 1}, 0);
    return part;
  };
  const auto inside = make(), off = make(), alone = make();
  kerfwork::layout_t layout = {{kerfwork::LayoutInfo({1, 1}, 0, inside, {}), kerfwork::LayoutInfo({9, 1}, 0, off, {})},
                               {kerfwork::LayoutInfo({-1, 5}, 0, alone, {})}};
  voDMA::leaveOutPartsOutsideStock({inside, off, alone}, layout, {0, 0}, {10, 10});
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].size(), 1u);
  EXPECT_EQ(layout[0][0].part, inside);
  EXPECT_TRUE(inside->errors.empty());
  EXPECT_TRUE(voDMD::isPartTooLarge(off->errors.at(0)));
  EXPECT_TRUE(voDMD::isPartTooLarge(alone->errors.at(0)));
}

// ---- Display meshes of single panels ----

// Three triangles in a row on the z = 0 plane: 0 and 1 share an edge, 1 and
// 2 too; triangle 0 has half the area of the others, which tie.
std::shared_ptr<mesh_t> strip()
{
  auto m = std::make_shared<mesh_t>();
  const mesh_t::Point p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  mesh_t::VertexHandle v[5];
  for (int i = 0; i < 5; ++i) v[i] = m->add_vertex(p[i]);
  m->add_face(v[0], v[1], v[2]);
  m->add_face(v[1], v[3], v[2]);
  m->add_face(v[2], v[3], v[4]);
  return m;
}

zeLinear::Point at(const zeGeom::CompactMesh& m, int i) { return m.getVertices()[i].toPoint(); }

TEST(PanelMeshes, TrisOuterAndInnerLines)
{
  const auto mesh = strip();
  const auto panel = std::make_shared<kerfwork::panel_t>(mesh, std::vector<int>{2, 1});
  const zeGeom::Rgba colour = voDMA::panelColour(0, 3);
  EXPECT_EQ(colour, (zeGeom::Rgba{0, 1, 1, 1}));
  const zeGeom::Rgba last = voDMA::panelColour(2, 3);
  EXPECT_FLOAT_EQ(last.r, float(71 * (2.0 / 3) / 255));
  EXPECT_FLOAT_EQ(last.g, float((255 - 149 * (2.0 / 3)) / 255));

  // Vertices 1..4 as 0..3; triangles in face order with their corners.
  const auto tris = voDMA::panelTrisMesh(*panel, colour);
  ASSERT_EQ(tris->numVertices(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto& q = mesh->point(mesh_t::VertexHandle(i + 1));
    EXPECT_EQ(at(*tris, i), zeLinear::Point(q[0], q[1], q[2])) << i;
    EXPECT_EQ(tris->getColours()[i], colour);
  }
  ASSERT_EQ(tris->numTriangles(), 2);
  for (int t = 0; t < 2; ++t) {
    const auto c = kerfwork::face_vertices(*mesh, mesh_t::FaceHandle(t + 1));
    const zeGeom::MeshTri tri = tris->getTriangle(t);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tri[k], c[k].idx() - 1);
  }
  EXPECT_TRUE(tris->hasTriStrips());
  EXPECT_FALSE(tris->hasNormals());

  // One two-vertex strip per cut edge: the four outer edges.
  const auto outer = voDMA::panelOuterLines(*panel);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->numVertices(), 2 * int(panel->boundary.size()));
  EXPECT_EQ(panel->boundary.size(), 4u);
  const zeGeom::MeshSequence& strips = outer->getLineStrips();
  ASSERT_EQ(strips.numSequences(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(strips.lengths[k], 2);
    EXPECT_EQ(strips.indices[2 * k], 2 * k);
    EXPECT_EQ(strips.indices[2 * k + 1], 2 * k + 1);
    EXPECT_EQ(outer->getColours()[2 * k], (zeGeom::Rgba{1, 1, 1, 1}));
  }
  // The one fold, once from each side.
  const auto inner = voDMA::panelInnerLines(*panel);
  ASSERT_TRUE(inner);
  ASSERT_EQ(inner->numVertices(), 4);
  EXPECT_EQ(at(*inner, 0), at(*inner, 3));
  EXPECT_EQ(at(*inner, 1), at(*inner, 2));
  EXPECT_EQ(inner->getColours()[0], (zeGeom::Rgba{1, 1, 1, 0.05f}));
  // A single triangle has no fold.
  EXPECT_FALSE(voDMA::panelInnerLines(kerfwork::panel_t(mesh, 0)));
}

TEST(PanelMeshes, LabelTransformOnTheLargestTriangle)
{
  const auto mesh = strip();
  const auto place = [](const zeLinear::AffineMatrix& m, const zeLinear::Point& p) { return p * m; };
  // The identity without triangles.
  const zeLinear::AffineMatrix none = voDMA::panelLabelTransform(kerfwork::panel_t(7));
  EXPECT_EQ(place(none, {1, 2, 3}), zeLinear::Point(1, 2, 3));

  struct Case {
    std::vector<int> faces;
    int label;
  };
  // The largest wins; of two equal ones, the first in face order.
  for (const Case& c : {Case{{0}, 0}, Case{{0, 1}, 1}, Case{{1, 2}, 1}}) {
    const kerfwork::panel_t panel(mesh, c.faces);
    const zeLinear::AffineMatrix m = voDMA::panelLabelTransform(panel);
    const auto corners = kerfwork::face_vertices(*mesh, mesh_t::FaceHandle(c.label));
    zeLinear::Point p[3];
    for (int k = 0; k < 3; ++k) {
      const auto& q = mesh->point(corners[k]);
      p[k] = zeLinear::Point(q[0], q[1], q[2]);
    }
    const double a = (p[1] - p[2]).length(), b = (p[2] - p[0]).length(), d = (p[0] - p[1]).length();
    const zeLinear::Point centre((a * p[0].x + b * p[1].x + d * p[2].x) / (a + b + d),
                                 (a * p[0].y + b * p[1].y + d * p[2].y) / (a + b + d), 0);
    const double area = 0.5 * zeLinear::cross(p[1] - p[0], p[2] - p[0]).length();
    // The origin goes to the incentre lifted along the normal (+z here).
    const zeLinear::Point origin = place(m, {0, 0, 0});
    EXPECT_NEAR(origin.x, centre.x, 1e-12);
    EXPECT_NEAR(origin.y, centre.y, 1e-12);
    EXPECT_NEAR(origin.z, std::sqrt(2 * area) * 0.004, 1e-12);
    // Unturned (the normal is +z), scaled by a hundredth of the incentre's
    // distance to the line of corners 0 and 1: the inradius.
    const double inradius = 2 * area / (a + b + d);
    const zeLinear::Point x = place(m, {1, 0, 0});
    EXPECT_NEAR(x.x - origin.x, 0.01 * inradius, 1e-12) << c.label;
    EXPECT_NEAR(x.y - origin.y, 0.0, 1e-12);
  }
  // A triangle facing +x: the label's z axis turns onto its normal.
  auto wall = std::make_shared<mesh_t>();
  wall->add_face(wall->add_vertex({0, 0, 0}), wall->add_vertex({0, 1, 0}), wall->add_vertex({0, 0, 1}));
  const zeLinear::AffineMatrix m = voDMA::panelLabelTransform(kerfwork::panel_t(wall, 0));
  const zeLinear::Vector up = place(m, {0, 0, 1}) - place(m, {0, 0, 0});
  EXPECT_GT(up.x, 0);
  EXPECT_NEAR(up.y, 0, 1e-12);
  EXPECT_NEAR(up.z, 0, 1e-12);
}

}  // namespace
}  // namespace algtest
