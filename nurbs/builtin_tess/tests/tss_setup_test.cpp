/*
 * Checks the tessellation settings record: its setters, its text file and the reader's error
 * handling. Settings are written to a temporary file, read into a second record and compared with
 * the first. The file has a labelled part that the reader uses, then a raw dump behind a dashed
 * marker that it ignores. Some values are stored in a derived form, such as a squared length or a
 * cosine, so the tests look at both the stored field and the printed text. A file used for writing
 * and then reading must be rewound in between.
 */
#include "nurbs/builtin_tess/tss_setup.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TssSetupTest = nurbs_test::KernelTest;

// A temporary file holding text, rewound for reading.
struct TextFile {
  // Opened by the member initializer, which runs before the constructor body writes the text.
  std::FILE* f = std::tmpfile();
  explicit TextFile(const std::string& text = "")
  {
    std::fputs(text.c_str(), f);
    std::rewind(f);
  }
  ~TextFile() { std::fclose(f); }
  // Leaves the position at the end of the file, so a caller must rewind before passing the file to
  // the reader.
  std::string all()
  {
    std::rewind(f);
    std::string s;
    // The character is kept as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) s.push_back(static_cast<char>(c));
    return s;
  }
};

// Field-by-field equality of the plain fields (the borrowed pointers and
// the forced arrays compared by value).
void expectSameSettings(const nu_tss_setup* a, const nu_tss_setup* b)
{
  // Work on copies, because the pointers are cleared below and the caller's records must keep
  // theirs.
  nu_tss_setup x = *a, y = *b;
  // The counts are asserted first so that the loops below stay within both arrays.
  ASSERT_EQ(x.num_forced_u_isos, y.num_forced_u_isos);
  ASSERT_EQ(x.num_forced_v_isos, y.num_forced_v_isos);
  for (int k = 0; k < x.num_forced_u_isos; ++k) EXPECT_NEAR(x.u_isos[k], y.u_isos[k], 1e-10);
  for (int k = 0; k < x.num_forced_v_isos; ++k) EXPECT_NEAR(x.v_isos[k], y.v_isos[k], 1e-10);
  // Two records hold their forced lines in separate arrays, so the addresses differ even when the
  // values agree. With them cleared, the rest must match byte for byte, without any tolerance.
  x.u_isos = y.u_isos = x.v_isos = y.v_isos = nullptr;
  EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0);
}

TEST_F(TssSetupTest, FreshRecordRoundTripsThroughItsFile)
{
  nu_tss_setup* a = nu_tss_fetch_setup();
  EXPECT_EQ(a->imesh_type, 1);
  EXPECT_EQ(a->unum, 5);
  EXPECT_EQ(a->norm_dev, 0.99);
  TextFile file;
  ASSERT_EQ(nu_tss_write_setup(file.f, a), 0);
  const std::string text = file.all();
  // Three lines of 33 characters each: a label padded to 31 columns, one digit and the newline.
  EXPECT_EQ(text.substr(0, 99),
            "output_type:                   0\n"
            "imesh_type:                    1\n"
            "utype:                         2\n");
  EXPECT_NE(text.find("udist:                         0.0000000000\n"), std::string::npos);
  EXPECT_NE(text.find("\n--- raw dump of setup structure follows ---\noutput_type:"), std::string::npos);
  EXPECT_NE(text.find("use_chord_height_ratio         0\n"), std::string::npos) << "labels without colons";
  // The first and the last match coincide, so the label occurs once. The tolerance is unset here
  // and the labelled part leaves it out.
  EXPECT_EQ(text.find("\nftol:"), text.rfind("\nftol:")) << "ftol only in the dump";
  nu_tss_setup* b = nu_tss_fetch_setup();
  // Gives the target a setting that the file does not mention. The comparison passes only if
  // reading clears it, rather than laying the file's values over the old ones.
  nu_tss_setup_subd_crit_ftol(b, 5.0);
  std::rewind(file.f);
  ASSERT_EQ(nu_tss_read_setup(file.f, b), 0);
  expectSameSettings(a, b);
  EXPECT_EQ(nu_tss_write_setup(nullptr, a), -1);
  EXPECT_EQ(nu_tss_write_setup(file.f, nullptr), -1);
  nu_tss_return_setup(&a);
  nu_tss_return_setup(&b);
  EXPECT_EQ(a, nullptr);
}

TEST_F(TssSetupTest, EverySettingComesBack)
{
  nu_tss_setup* a = nu_tss_fetch_setup();
  nu_tss_setup_output_type(a, 1);
  nu_tss_setup_ini_mesh_isoparam(a, 0, 9, 0.25, 3, 7, 9.0);
  // Descending on purpose: a first call keeps the given order, so the file has to preserve it too.
  const double u[2] = {0.75, 0.25};
  nu_tss_setup_forced_u_isos(a, 2, u);
  nu_tss_setup_forced_v_isos(a, 1, u);
  nu_tss_setup_subd_crit_ftol(a, 0.125);
  nu_tss_setup_subd_crit_chord_height_ratio(a, 0.2);
  nu_tss_setup_subd_crit_min_edge_length(a, 0.01);
  nu_tss_setup_subd_crit_max_edge_length(a, 2.0);
  // The limit is stored squared, while the file shows the plain length 2, so the writer takes the
  // root and the reader squares it again.
  EXPECT_EQ(a->max_edge_length, 4.0);
  nu_tss_setup_subd_crit_max_num_poly(a, 300);
  nu_tss_setup_subd_crit_max_subd_level(a, 9);
  nu_tss_setup_subd_crit_max_uv_size(a, 0.5, 0.25);
  nu_tss_setup_subd_crit_min_uv_size(a, 0.001, 0.002);
  nu_tss_setup_triangle_edge_swapping(a);
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(a, 1, 12, 0.5, 1, 0.003, 1, 0.25);
  nu_tss_setup_subd_crit_nurbs_edge_smooth(a, 0.75);
  nu_tss_setup_subd_crit_use_nupp(a, 3);
  TextFile file;
  ASSERT_EQ(nu_tss_write_setup(file.f, a), 0);
  const std::string text = file.all();
  EXPECT_NE(text.find("max_edge_length:               2.0000000000\n"), std::string::npos);
  // In the labelled part the forced values follow their count on lines without a label; the dump
  // names them one by one, as in u_isos[1].
  EXPECT_NE(text.find("num_forced_u_isos:             2\n                               0.7500000000\n"),
            std::string::npos);
  EXPECT_NE(text.find("u_isos[1]:                     0.2500000000\n"), std::string::npos);
  nu_tss_setup* b = nu_tss_fetch_setup();
  std::rewind(file.f);
  ASSERT_EQ(nu_tss_read_setup(file.f, b), 0);
  expectSameSettings(a, b);
  nu_tss_return_setup(&a);
  nu_tss_return_setup(&b);
}

TEST_F(TssSetupTest, DerivedValuesAndForcedLines)
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  // A larger input stores a smaller value, and inputs beyond 0 or 1 store the same as the nearer
  // end: 7 like 1, and -1 like 0.
  const struct {
    double given, stored;
  } smooth[] = {{1.0, 0.01}, {7.0, 0.01}, {-1.0, 0.5}, {0.0, 0.5}};
  for (const auto& c : smooth) {
    nu_tss_setup_subd_crit_trim_edge_smooth(s, c.given);
    EXPECT_DOUBLE_EQ(s->trim_edge_smooth, c.stored) << c.given;
  }
  // The angle is stored as its cosine, so pi / 3 becomes 0.5.
  nu_tss_setup_subd_crit_norm_dev(s, M_PI / 3);
  EXPECT_NEAR(s->norm_dev, 0.5, 1e-15);
  // Forced lines: the first call keeps the given order; later calls merge
  // values farther than the knot tolerance and sort.
  const double first[2] = {0.25, 0.75}, more[3] = {0.5, 0.25, 0.75 + 1e-12};
  nu_tss_setup_forced_u_isos(s, 2, first);
  // Of the three new values only 0.5 is added. 0.25 is already there and 0.75 + 1e-12 is within
  // the tolerance of 0.75, whose stored value stays exactly as it was.
  nu_tss_setup_forced_u_isos(s, 3, more);
  ASSERT_EQ(s->num_forced_u_isos, 3);
  EXPECT_EQ(std::vector<double>(s->u_isos, s->u_isos + 3), (std::vector<double>{0.25, 0.5, 0.75}));
  const double once[2] = {0.5, 0.25};
  nu_tss_setup_forced_v_isos(s, 2, once);
  EXPECT_EQ(std::vector<double>(s->v_isos, s->v_isos + 2), (std::vector<double>{0.5, 0.25}));
  nu_tss_setup_ini_mesh_equil(s, 10, 0.5);
  nu_tss_setup_forced_v_isos(s, 1, once);
  EXPECT_EQ(s->num_forced_v_isos, 2) << "ignored for an equilateral first mesh";
  nu_tss_setup_subd_crit_ftol(s, 1.0);
  nu_tss_setup_triangle_edge_swapping(s);
  nu_tss_setup_subd_crit_grid_eval_iso(s);
  nu_tss_setup_zero_flags(s);
  EXPECT_EQ(s->use_ftol, 0);
  EXPECT_EQ(s->use_triangle_edge_swapping, 0);
  EXPECT_EQ(s->use_grid_evaluator, 1) << "the grid evaluator stays";
  nu_tss_return_setup(&s);
}

TEST_F(TssSetupTest, RelativeToleranceFollowsTheSurfaceSize)
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("plane", 1, 1, 3, 0, {0, 1}, {0, 1});
  // A 3 by 4 rectangle with the box diagonal 5, so the relative tolerance 0.01 becomes the
  // absolute tolerance 0.05.
  f.points = {0, 0, 0, 3, 0, 0, 0, 4, 0, 3, 4, 0};
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_tss_setup_subd_crit_rtol(s, O(srf), 0.01);
  EXPECT_EQ(s->use_ftol, 1);
  EXPECT_NEAR(s->ftol, 0.05, 1e-12);  // D = 5 above the polygon lengths 3 and 4: f = 1
  nurbs_test::drop(srf);
  f.points = {0, 0, 0, 1e-8, 0, 0, 0, 1e-8, 0, 1e-8, 1e-8, 0};
  srf = nurbs_test::buildSurface(f);
  // A fresh record is needed, since s already has use_ftol set and could not show that the call
  // left the flag alone.
  nu_tss_setup* t = nu_tss_fetch_setup();
  nu_tss_setup_subd_crit_rtol(t, O(srf), 0.01);
  EXPECT_EQ(t->use_ftol, 0) << "a box diagonal below the distance tolerance";
  nurbs_test::drop(srf);
  nu_tss_return_setup(&s);
  nu_tss_return_setup(&t);
}

TEST_F(TssSetupTest, ReaderErrorsLeaveTheRecordAsItWas)
{
  // Forced values are numbered from 0 in the messages, so a count of 3 with two values fails at
  // iso 2. The count of two billion must fail at the first missing value, iso 1. Names are not
  // trimmed, which makes the indented ftol an unknown setting.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"unum: many\n", "nu_tss_read_setup: Error--could not convert ` many' to integer."},
      {"ftol: small\n", "nu_tss_read_setup: Error--could not convert ` small' to double."},
      {"max_uv_size: 1.0\n", "nu_tss_read_setup: Error--could not convert ` 1.0' to two doubles."},
      {"num_forced_u_isos: 3\n 0.1 0.2\n", "nu_tss_read_setup: Error--could not read forced iso 2."},
      {"num_forced_v_isos: 2000000000\n 0.5\n", "nu_tss_read_setup: Error--could not read forced iso 1."},
      {"min_screen_size: 1 1\n", "nu_tss_read_setup: Error--reading world-to-screen transform not yet implemented."},
      {"  ftol: 0.5\n", "nu_tss_read_setup: Error--unrecognized setting name `  ftol'."},
  };
  for (const auto& c : cases) {
    nu_tss_setup* s = nu_tss_fetch_setup();
    nu_tss_setup_subd_crit_ftol(s, 0.25);
    nu_tss_setup* before = nu_tss_fetch_setup();
    nu_tss_setup_subd_crit_ftol(before, 0.25);
    // Each text starts with a valid line that differs from the fresh value 0. A reader that stored
    // settings as it went would leave output_type at 1 after the error, and the comparison with
    // the untouched record would fail.
    TextFile file(std::string("output_type: 1\n") + c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(nu_tss_read_setup(file.f, s), -1) << c.text;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    expectSameSettings(before, s);
    nu_tss_return_setup(&s);
    nu_tss_return_setup(&before);
  }
  // Warnings only: a line without a colon, an unknown evaluator code.
  nu_tss_setup* s = nu_tss_fetch_setup();
  // The last line would make the read fail if it were parsed, as the unreadable ftol above does,
  // so the return value 0 also shows that reading stops at the dashes.
  TextFile file("imesh_type: 0\nno colon here\n\n   \t\ngrid_eval: 999\n---\nftol: nonsense\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(nu_tss_read_setup(file.f, s), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Warning--skipping line without a colon"), std::string::npos);
  EXPECT_EQ(s->imesh_type, 0);
  EXPECT_EQ(s->num_equi_tri, 0);
  EXPECT_EQ(s->len_equi_edge, 0.0);
  EXPECT_EQ(s->use_grid_evaluator, 0);
  EXPECT_EQ(s->use_ftol, 0) << "nothing after the dump marker is read";
  nu_tss_return_setup(&s);
}

}  // namespace
