#pragma once
// A kernel test (counting allocator, hooks) that also captures the
// application output for the test's lifetime, in `output`.

#include "tessellator/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <memory>

namespace tessTest {

class CapturedKernelTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    nurbs_test::KernelTest::SetUp();
    output = std::make_unique<CapturedOutput>();
  }
  void TearDown() override
  {
    output.reset();
    nurbs_test::KernelTest::TearDown();
  }

  std::unique_ptr<CapturedOutput> output;
};

}  // namespace tessTest
