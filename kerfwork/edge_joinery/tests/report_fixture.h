#pragma once
// What the tests of the kinds' printing share: a folder for the files, a
// manager with the joinery and general keys (verbose off), and the checks of
// written plans.

#include "testing/joinery_fixtures.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kerfwork::edge_joinery::testing_fixtures {

using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::pdfProblems;
using quillon::test::readText;
using quillon::test::toolInstalled;

class report_test : public ::testing::Test {
protected:
  report_test()
  {
    add_general_properties(*props_);
    props_->set("verbose", false);
  }

  // The path of a basename in the test's folder.
  std::string base(const std::string& name) const { return (folder_.path() / name).string(); }

  quillon::test::TempFolder folder_;
  std::shared_ptr<prop_manager> props_ = joinery_manager();
};

}  // namespace kerfwork::edge_joinery::testing_fixtures
