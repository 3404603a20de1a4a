/*
 * Checks that twelve drawing forwarders hand their record to the matching operation of the
 * interface registered under "getNUIFace". Recorder plays the host and logs operation name and
 * pointer, while drawAll calls each forwarder once, so entry k of the log can be compared with
 * name k and address k. Registrations outlast a single call, so the phases of the test depend on
 * their order: nothing registered, another name registered, the right name registered, the name
 * withdrawn.
 */
#include "nurbs/wrappers/debug_draw_forwarders.h"

#include "platform/basekit/debug_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records which operation received which record.
class Recorder : public zeDebugDraw::BaseIFace {
public:
  // In call order. The pointers are kept as const void* so that the four record types share one
  // list; they are compared, never dereferenced.
  std::vector<std::pair<std::string, const void*>> calls;

  void drawSpline(const nu_spline* p) override { calls.emplace_back("drawSpline", p); }
  void drawAddSpline(const nu_spline* p) override { calls.emplace_back("drawAddSpline", p); }
  void drawAddSplinePtr(const nu_spline* p) override { calls.emplace_back("drawAddSplinePtr", p); }
  void drawSurface(const nu_surface* p) override { calls.emplace_back("drawSurface", p); }
  void drawAddSurface(const nu_surface* p) override { calls.emplace_back("drawAddSurface", p); }
  void drawAddSurfacePtr(const nu_surface* p) override { calls.emplace_back("drawAddSurfacePtr", p); }
  void drawFace(const nu_face* p) override { calls.emplace_back("drawFace", p); }
  void drawAddFace(const nu_face* p) override { calls.emplace_back("drawAddFace", p); }
  void drawAddFacePtr(const nu_face* p) override { calls.emplace_back("drawAddFacePtr", p); }
  void drawShell(const nu_shell* p) override { calls.emplace_back("drawShell", p); }
  void drawAddShell(const nu_shell* p) override { calls.emplace_back("drawAddShell", p); }
  void drawAddShellPtr(const nu_shell* p) override { calls.emplace_back("drawAddShellPtr", p); }
};

// base must point to at least 12 chars, and the order of the calls must match the names array in
// the test.
void drawAll(const char* base)
{
  // The forwarders never look at the records: distinct addresses suffice.
  zeDebugDraw::drawSpline(reinterpret_cast<const nu_spline*>(base + 0));
  zeDebugDraw::drawAddSpline(reinterpret_cast<const nu_spline*>(base + 1));
  zeDebugDraw::drawAddSplinePtr(reinterpret_cast<const nu_spline*>(base + 2));
  zeDebugDraw::drawSurface(reinterpret_cast<const nu_surface*>(base + 3));
  zeDebugDraw::drawAddSurface(reinterpret_cast<const nu_surface*>(base + 4));
  zeDebugDraw::drawAddSurfacePtr(reinterpret_cast<const nu_surface*>(base + 5));
  zeDebugDraw::drawFace(reinterpret_cast<const nu_face*>(base + 6));
  zeDebugDraw::drawAddFace(reinterpret_cast<const nu_face*>(base + 7));
  zeDebugDraw::drawAddFacePtr(reinterpret_cast<const nu_face*>(base + 8));
  zeDebugDraw::drawShell(reinterpret_cast<const nu_shell*>(base + 9));
  zeDebugDraw::drawAddShell(reinterpret_cast<const nu_shell*>(base + 10));
  zeDebugDraw::drawAddShellPtr(reinterpret_cast<const nu_shell*>(base + 11));
}

// One test, since the interface found first stays for the life of the
// process: without a host the forwarders do nothing and keep asking; once
// the host registered its interface each forwarder reaches its own
// operation with its record, and keeps it after the host withdrew the name.
TEST(DebugDrawForwardersTest, DoNothingUntilTheHostRegistersThenForward)
{
  // An interface registered earlier in the process would make the silent phases below meaningless,
  // so the test stops here.
  ASSERT_EQ(zeDebugDraw::loadIFace("getNUIFace"), nullptr);
  static char records[12];
  drawAll(records);

  static Recorder* recorder = new Recorder;  // outlives every forwarder call
  static Recorder* other = new Recorder;
  // An interface under a different name must not be picked up.
  zeDebugDraw::registerIFace("someOtherIFace", other);
  drawAll(records);
  EXPECT_TRUE(other->calls.empty());

  zeDebugDraw::registerIFace("getNUIFace", recorder);
  // The two earlier rounds found no interface, so success here shows that a failed lookup is not
  // remembered.
  drawAll(records);
  const char* names[12] = {"drawSpline", "drawAddSpline", "drawAddSplinePtr", "drawSurface",
                           "drawAddSurface", "drawAddSurfacePtr", "drawFace", "drawAddFace",
                           "drawAddFacePtr", "drawShell", "drawAddShell", "drawAddShellPtr"};
  // Exactly 12 also shows that the earlier calls were dropped, not queued; the loop below indexes
  // on the strength of it.
  ASSERT_EQ(recorder->calls.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(recorder->calls[static_cast<std::size_t>(k)].first, names[k]);
    // For k = 3 this expects drawSurface with records + 3.
    EXPECT_EQ(recorder->calls[static_cast<std::size_t>(k)].second, records + k);
  }
  zeDebugDraw::registerIFace("getNUIFace", nullptr);
  EXPECT_EQ(zeDebugDraw::loadIFace("getNUIFace"), nullptr);
  // The name is gone, yet this forwarder still reaches the recorder it found before, and passes
  // null on unchanged as entry 13.
  zeDebugDraw::drawFace(nullptr);
  ASSERT_EQ(recorder->calls.size(), 13u);
  EXPECT_EQ(recorder->calls.back().second, nullptr);
  zeDebugDraw::registerIFace("someOtherIFace", nullptr);
}

}  // namespace
