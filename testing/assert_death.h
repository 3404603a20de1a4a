#pragma once
// QUILLON_SKIP_WITHOUT_ASSERTS(): the first statement of a death test that
// expects an assert() to end the child. Built with NDEBUG (the release build
// compiles the tests too) there is no assertion to die on, so the test is
// skipped with a note saying so instead of failing.

#include <gtest/gtest.h>

#ifdef NDEBUG
#define QUILLON_SKIP_WITHOUT_ASSERTS() GTEST_SKIP() << "assertions are compiled out (NDEBUG)"
#else
#define QUILLON_SKIP_WITHOUT_ASSERTS() static_cast<void>(0)
#endif
