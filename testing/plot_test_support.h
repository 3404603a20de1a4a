#pragma once
// Test helpers: an in-memory output stream, and a plotter that records what
// the drawing code asks of it.

#include "kerfwork/layout/plotter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kerfwork::test {

// A FILE* whose bytes can be read back.
class memory_file {
public:
  memory_file() : file_(open_memstream(&buffer_, &size_)) {}
  ~memory_file()
  {
    if (file_ != nullptr)
      std::fclose(file_);
    std::free(buffer_);
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  std::FILE* get() const { return file_; }
  std::string text()
  {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// One stroked path with the colour in force when it was started.
struct recorded_path {
  vec_t<3> color;
  poly_t points;
};

class recording_plotter : public plotter_t {
public:
  void begin(int, int, const vec_t<2>&, const vec_t<2>&, double, double) override { calls.push_back("begin"); }
  void end(const vec_t<2>&, double) override { calls.push_back("end"); }
  void push() override { calls.push_back("push"); }
  void pop() override { calls.push_back("pop"); }
  void set_line_width(int) override { calls.push_back("set_line_width"); }
  void set_color(const vec_t<3>& c) override
  {
    calls.push_back("set_color");
    color = c;
  }
  void rotate(double) override { calls.push_back("rotate"); }
  void translate(const vec_t<2>&) override { calls.push_back("translate"); }
  void new_path(const poly_t&) override
  {
    calls.push_back("new_path");
    paths.push_back({color, {}});
  }
  void point(const vec_t<2>& p) override
  {
    calls.push_back("point");
    if (!paths.empty())
      paths.back().points.push_back(p);
  }
  void stroke() override { calls.push_back("stroke"); }

  std::vector<std::string> calls;
  std::vector<recorded_path> paths;
  vec_t<3> color;
};

}  // namespace kerfwork::test
