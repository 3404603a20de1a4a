/*
 * Checks the two ways mesh problems are reported: as error objects gathered in a list, each with a
 * fixed message and the data that locates the problem, and as exceptions that callers can catch
 * through the common data_error type.
 */
#include "kerfwork/mesh/mesh_error.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

TEST(MeshError, EachKindHasItsFixedMessageAndKeepsItsFields)
{
  const mesh_errors_t errors = {
    std::make_shared<nonmanifold_vertex_error_t>(vec_t<3>(1, 2, 3)),
    std::make_shared<nonmanifold_edge_error_t>(vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)),
    std::make_shared<hole_error_t>(std::vector<vec_t<3>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
    std::make_shared<intersection_error_t>(vec_t<3>(0.5, 0.5, 0), 7, 11),
  };
  const char* messages[] = {"a nonmanifold vertex", "a nonmanifold edge", "a hole", "an intersection"};
  for (std::size_t i = 0; i < errors.size(); ++i)
    EXPECT_EQ(errors[i]->message(), messages[i]);

  // static_pointer_cast checks nothing at run time, so each index here must match the kind's place
  // in the list above.
  EXPECT_EQ(std::static_pointer_cast<nonmanifold_vertex_error_t>(errors[0])->position, vec_t<3>(1, 2, 3));
  const auto edge = std::static_pointer_cast<nonmanifold_edge_error_t>(errors[1]);
  EXPECT_EQ(edge->a, vec_t<3>(1, 0, 0));
  EXPECT_EQ(edge->b, vec_t<3>(0, 1, 0));
  EXPECT_EQ(std::static_pointer_cast<hole_error_t>(errors[2])->points.size(), 3u);
  const auto crossing = std::static_pointer_cast<intersection_error_t>(errors[3]);
  EXPECT_EQ(crossing->edge, 7);  // edge before face
  EXPECT_EQ(crossing->face, 11);
}

TEST(MeshError, ThrownKindsAreDataErrors)
{
  // Catching by the base type is the point: a kind not derived from data_error would escape the
  // handler and fail the test.
  try {
    throw nonmanifold_error(nonmanifold_conversion_message);
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "Mesh is non-manifold when converting to half-edge structure.");
  }
  try {
    throw nonclosed_error("Intersections will only work on closed meshes.");
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "Intersections will only work on closed meshes.");
  }
}

}  // namespace
}  // namespace kerfwork
