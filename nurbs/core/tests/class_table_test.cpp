/*
 * Pins down the class table and the services built on it: the number, name and parent of each
 * listed class, ancestry, message texts and the nesting check switches. The tests compare against
 * literal tables, so renumbering or moving a class shows up here.
 */
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClassTable, IdsNamesAndParents)
{
  nu_init();
  // Run before the first lookup in this test.
  const struct {
    int id;
    const char* name;
    int parent;
  } classes[] = {
      {1, "NU_OB", 0},          {2, "NU_GOB", 1},          {3, "NU_POB", 2},
      {4, "NU_POB1", 3},        {5, "NU_POB2", 3},         {6, "NU_LIST", 2},
      {7, "NU_POINT", 2},       {8, "NU_CP_LIST", 2},      {9, "NU_CPL_LIST", 2},
      {10, "NU_SP_ARRAY", 2},   {11, "NU_SPLINE", 4},      {12, "NU_CURVE", 4},
      {13, "NU_CRVS_LIST", 2},  {14, "NU_XCC_HEADER", 1},  {15, "NU_MESH", 2},
      {16, "NU_MESHVERTEX", 2}, {17, "NU_MESHEDGE", 4},    {18, "NU_MESHFACE", 5},
      {19, "NU_TRIBEZIER", 5},  {20, "NU_SURFACE", 5},     {21, "NU_SRFS_LIST", 2},
      {22, "NU_XCS_HEADER", 1}, {23, "NU_XSS_3D_HEADER", 1}, {24, "NU_XSS_HEADER", 1},
      {25, "NU_TEDGE", 4},      {26, "NU_BOUNDARY", 2},    {27, "NU_FACE", 5},
      {28, "NU_SHELL", 2},      {29, "NU_PART", 2},        {30, "NU_ASSEMBLY", 2},
      {31, "NU_XFF_HEADER", 1}, {32, "NU_PLATE", 2},       {33, "NU_TSS_MESH", 2},
      {34, "NU_COMPACT_SURFACE", 5}, {35, "NU_COMPACT_SPLINE", 4},
  };
  for (const auto& c : classes) {
    EXPECT_EQ(nu_id(c.name), c.id) << c.name;
    // Stops on a null name, which the string comparison below could not take.
    ASSERT_NE(nu_name(c.id), nullptr) << c.id;
    EXPECT_STREQ(nu_name(c.id), c.name);
    EXPECT_EQ(nu_get_class_record(c.id)->parent, c.parent) << c.name;
  }
  // Names are matched with their case; an unknown or null name gives 0.
  EXPECT_EQ(nu_id("nu_spline"), 0);
  EXPECT_EQ(nu_id(nullptr), 0);
  for (int id : {0, 36, 63, 64, -1}) EXPECT_EQ(nu_name(id), nullptr) << id;
  EXPECT_EQ(nu_get_class_record(-1), nullptr);
  EXPECT_EQ(nu_get_class_record(64), nullptr);
}

// Ancestry follows the parent links and counts a class as its own child: 11 leads to 4, 3, 2 and
// 1, but not to 5. Parent 0 is no ancestor, and an id without a class, such as 40, is not even its
// own child.
TEST(ClassTable, Inheritance)
{
  const struct {
    int id, ancestor, expected;
  } cases[] = {
      {11, 4, 1}, {11, 3, 1}, {11, 1, 1}, {11, 11, 1}, {11, 5, 0},
      {20, 0, 0}, {64, 1, 0}, {40, 40, 0}, {14, 2, 0}, {27, 3, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nu_child(c.id, c.ancestor), c.expected) << c.id << " " << c.ancestor;
}

TEST(ClassTable, MessagesByNumber)
{
  nu_ob spline{NU_SPLINE_ID};
  EXPECT_EQ(std::string(nu_message(&spline, 0)),
            "No errors or differences detected in NU_SPLINE object.\n");
  EXPECT_EQ(std::string(nu_message(&spline, 1)), "1: The NU_SPLINE object class record is corrupt.");
  EXPECT_EQ(std::string(nu_message(&spline, 500)),
            "No errors or differences detected in NU_SPLINE object.\n");
  // Numbers from 500 on select the compare messages, so 977 is looked up as 477, and 500 gives the
  // same text as 0.
  EXPECT_EQ(std::string(nu_message(&spline, 977)), "No NU_SPLINE message for number 477.\n");
  EXPECT_EQ(std::string(nu_message(nullptr, 1)), "Unknown object ID.\n");
  nu_ob unknown{99};
  EXPECT_EQ(std::string(nu_message(&unknown, 1)), "Unknown object ID.\n");
}

TEST(ClassTable, PrintMessageIndentsAndEndsTheLine)
{
  nu_ob spline{NU_SPLINE_ID};
  testing::internal::CaptureStdout();
  // An indent of 2 prints four spaces before the tab. The first message has no line end of its own
  // and the second has one, yet each output line ends in exactly one.
  nu_print_message(&spline, 1, 2);
  nu_print_message(nullptr, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    \t1: The NU_SPLINE object class record is corrupt.\n"
            "\tUnknown object ID.\n");
}

// The switches behave as counters. Two allows bring the count to 2, so the first disallow still
// returns 1 and only the second returns 0.
TEST(ClassTable, CheckSwitchesNestAndNeverGoNegative)
{
  EXPECT_EQ(nu_o_check_srf_kinks_allowed(), 0);
  nu_o_check_allow_srf_kinks(1);
  nu_o_check_allow_srf_kinks(1);
  EXPECT_EQ(nu_o_check_allow_srf_kinks(0), 1);
  EXPECT_EQ(nu_o_check_allow_srf_kinks(0), 0);
  // A disallow without a matching allow does not turn into a permission.
  EXPECT_EQ(nu_o_check_allow_srf_kinks(0), 0);
  // Had the extra disallow taken the count to -1, this allow would reach just 0.
  EXPECT_EQ(nu_o_check_allow_srf_kinks(1), 1);
  // Takes back the last allow, so the switch ends as it began.
  nu_o_check_allow_srf_kinks(0);

  // The two switches that start allowed.
  EXPECT_EQ(nu_o_check_edge_srf_tolerance_allowed(), 1);
  EXPECT_EQ(nu_o_check_pedge_outside_test(), 1);
  // A switch that starts allowed is shut by a single disallow; a second one keeps it at 0, and the
  // one allow after that restores the starting state.
  EXPECT_EQ(nu_o_check_allow_pedge_outside_test(0), 0);
  EXPECT_EQ(nu_o_check_allow_pedge_outside_test(0), 0);
  EXPECT_EQ(nu_o_check_allow_pedge_outside_test(1), 1);
}

}  // namespace
