#pragma once
// The mesh export tests' session: a document with a pipeline (fabCreate),
// slices and panels filled by hand with their display meshes, the test's own
// output folder, and the process's temporary folder pointed into the test's
// folder so that any temporary file an export leaves behind shows. Also the
// readers the tests share: whole files, zip entries and members, and the
// OBJ time line masked, and the Fabrication channel captured.

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/part_meshes.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/stages.h"
#include "docmodel/alg/tests/model_fixture.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_panel_tessellation.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/slicer/slice.h"
#include "platform/appshell/session.h"
#include "testing/captured_channel.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace algtest {

namespace fs = std::filesystem;
using PartPtr = std::shared_ptr<kerfwork::part_t>;

// A part of one counter-clockwise rectangle (and a clockwise hole in it when
// hole is set, or beside it a second square when twin is set).
inline PartPtr rectanglePart(double x, double y, double w, double h, bool hole = false, bool twin = false)
{
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.001);
  part->install_polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, {0, 0, 1}, 0);
  if (hole)
    part->install_polygon({{x + w / 4, y + h / 4}, {x + w / 4, y + 3 * h / 4}, {x + 3 * w / 4, y + 3 * h / 4},
                           {x + 3 * w / 4, y + h / 4}},
                          {0, 0, 1}, 0);
  if (twin)
    part->install_polygon({{x + w + 1, y}, {x + w + 2, y}, {x + w + 2, y + 1}, {x + w + 1, y + 1}}, {0, 0, 1}, 0);
  return part;
}

inline std::string readText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string commandOutput(const std::string& command)
{
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The entry names of a zip archive, one a line, in order.
inline std::string zipEntries(const fs::path& archive)
{
  return commandOutput("unzip -Z1 '" + archive.string() + "' 2>/dev/null");
}

inline std::string zipMember(const fs::path& archive, const std::string& entry)
{
  return commandOutput("unzip -p '" + archive.string() + "' '" + entry + "' 2>/dev/null");
}

// The time stamps of the OBJ and MTL headers replaced by "<time>".
inline std::string maskTime(std::string text)
{
  // A stamp's shape, a character for each of its characters: 'A' an
  // upper-case letter, 'a' a lower-case one, '9' a digit, '_' a digit or a
  // space, any other itself.
  static const std::string shape = "Aaa Aaa _9 99:99:99 9999";
  const auto fits = [&](char c, char pattern) {
    switch (pattern) {
      case 'A': return std::isupper(static_cast<unsigned char>(c)) != 0;
      case 'a': return std::islower(static_cast<unsigned char>(c)) != 0;
      case '9': return std::isdigit(static_cast<unsigned char>(c)) != 0;
      case '_': return c == ' ' || std::isdigit(static_cast<unsigned char>(c)) != 0;
      default: return c == pattern;
    }
  };
  for (const std::string label : {"Time(GMT): ", "File Created : "})
    for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
      const std::size_t from = at + label.size();
      if (text.size() - from >= shape.size() &&
          std::equal(shape.begin(), shape.end(), text.begin() + from, [&](char p, char c) { return fits(c, p); }))
        text.replace(from, shape.size(), "<time>");
    }
  return text;
}

// What `run` prints on the Fabrication channel, switched on meanwhile.
inline std::string fabricationLines(const std::function<void()>& run)
{
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  channel.take();
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  run();
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  return channel.take();
}

inline std::set<std::string> filesIn(const fs::path& folder)
{
  std::set<std::string> names;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The session and its pipeline. Stage functions are the caller's choice:
// NotingStages (nothing computed) unless the test drops `stages` before
// create().
class ExportTest : public ::testing::Test {
public:
  ExportTest()
  {
    fs::create_directories(tmp());
    fs::create_directories(out());
    if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
    ::setenv("TMPDIR", tmp().c_str(), 1);
    session.newDocument();
  }
  ~ExportTest() override
  {
    if (oldTmp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
  }

  voDMA::FabPipeline* create(ze::Reference<zeGeom::CompactMesh> mesh = boxMesh(2, 2, 2))
  {
    session.transaction([&] { driver = voDMA::fabCreate(mesh); });
    return driver;
  }

  voDMD::FabSlices* slices() const { return driver->slices(); }
  voDMD::FabPanels* panels() const { return driver->panels(); }

  // Slices k = 0, 1, ... at depth k along z, named "Z-<firstIndex + k>",
  // holding the given parts with their display meshes (caps with
  // boundaries, ribbons at half the stock depth).
  void setSlices(const std::vector<std::vector<PartPtr>>& parts, int firstIndex = 1)
  {
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabSlices> mod(slices());
      voDMD::FabSlices::SliceList list;
      voDMD::FabSlices::PartList all, biscuits;
      voDMD::FabSlices::PartToSlice map;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        list.push_back(std::make_shared<kerfwork::slice_t>("Z", kerfwork::mat_t<3>::id(), firstIndex + int(k),
                                                           double(k), parts[k]));
        for (const PartPtr& p : parts[k]) {
          all.push_back(p);
          map[p] = list.back();
        }
      }
      slices()->reset(list, all, biscuits, map);
      const double h = slices()->scalarHalfThickness();
      for (int k = 0; k < slices()->getNumSlices(); ++k) {
        voDMD::FabSlices::Tessellations tessellations;
        for (std::size_t j = 0; j < parts[k].size(); ++j) {
          const voDMA::TessellatePart part(slices()->getSlice(k), int(j), 1e-6);
          voDMD::FabPartTessellation::Meshes caps, lines, ribbons;
          part.computeCapsWithBoundaries(caps);
          part.computeRibbons(h, ribbons);
          tessellations.push_back(voDMD::FabPartTessellation::create(caps, lines, ribbons));
        }
        slices()->resetSliceTessellation(k, tessellations);
      }
      mod.send();
    });
  }

  // Panels 0, 1, ... each with one tessellation whose triangle meshes are
  // the given ones; the panels listed in `withErrors` carry an engine error.
  void setPanels(const std::vector<voDMD::MeshList>& tris, const std::set<int>& withErrors = {})
  {
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabPanels> mod(panels());
      voDMD::FabPanels::PanelList list;
      for (std::size_t i = 0; i < tris.size(); ++i) {
        list.push_back(std::make_shared<kerfwork::panel_t>(int(i)));
        if (withErrors.count(int(i)))
          list.back()->errors.push_back(
              std::make_shared<kerfwork::exceptional_error_t>("joinery", std::runtime_error("did not fit")));
      }
      voDMD::FabPanels::PanelSetPtr set;
      voDMD::FabPanels::PartList parts;
      voDMD::FabPanels::PartToPanel partToPanel;
      voDMD::FabPanels::PanelToPart panelToPart;
      panels()->reset(list, set, parts, partToPanel, panelToPart);
      for (std::size_t i = 0; i < tris.size(); ++i) {
        voDMD::MeshList meshes = tris[i], outer, inner, flat;
        voDMD::FabPanels::Tessellations one{voDMD::FabPanelTessellation::create(meshes, outer, inner, flat)};
        panels()->resetPanelTessellation(int(i), one);
      }
      mod.send();
    });
  }

  void setMaterial(const char* name)
  {
    session.transaction([&] {
      voDMD::FabAssembly* assembly = driver->assembly();
      voDMD::TypedMod<voDMD::FabAssembly> mod(assembly, 2);
      assembly->setMaterialName(name);
      mod.send();
    });
  }

  // The model's sub-meshes replaced by `meshes`, as they are (no
  // normalisation), in the display unit `unit`.
  void setModel(const std::vector<ze::Reference<zeGeom::CompactMesh>>& meshes, int unit)
  {
    session.transaction([&] {
      voDMD::Mesh* model = driver->originalMesh();
      voDMD::TypedMod<voDMD::Mesh> mod(model);
      model->setSubMesh(0, meshes.front());
      for (std::size_t i = 1; i < meshes.size(); ++i) model->addSubMesh(meshes[i]);
      mod.send();
      driver->pipelineData()->modelUnits().set(unit);
    });
  }

  fs::path out() const { return folder.path() / "out"; }
  fs::path tmp() const { return folder.path() / "tmp"; }

  quillon::test::TempFolder folder;
  std::unique_ptr<NotingStages> stages = std::make_unique<NotingStages>();
  voQUI::Session session;
  voDMA::FabPipeline* driver = nullptr;

private:
  std::string oldTmp_;
};

}  // namespace algtest
