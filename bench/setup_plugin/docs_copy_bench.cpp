// The documentation copy (blocks of 1 MiB) of a tree of 10^4 files of
// 50 KiB in 100 directories (about 500 MB), beside `cp -r` of the same tree
// in the same run, both within one scratch folder under $TMPDIR.
// QUILLON_DOCS_BENCH_KIB sets each file's size in KiB (default 50) for a
// quicker run.

#include "setup/plugin/docs_handler.h"
#include "setup/plugin/setup_manager.h"
#include "testing/scratch_folder.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int directoryCount = 100;
constexpr int filesPerDirectory = 100;

std::size_t fileBytes()
{
  const char* kib = std::getenv("QUILLON_DOCS_BENCH_KIB");
  return (kib && std::atoi(kib) > 0 ? static_cast<std::size_t>(std::atoi(kib)) : 50) << 10;
}

struct Corpus {
  quillon::test::ScratchFolder folder{"quillon-docs-bench-"};
  std::string source = folder.path().string() + "/Help";

  Corpus()
  {
    std::mt19937 random(11);
    std::vector<char> bytes(fileBytes());
    for (int d = 0; d < directoryCount; ++d) {
      const std::string directory = source + "/d" + std::to_string(d);
      std::filesystem::create_directories(directory);
      for (int f = 0; f < filesPerDirectory; ++f) {
        for (char& b : bytes) b = static_cast<char>(random());
        std::ofstream(directory + "/f" + std::to_string(f), std::ios::binary).write(bytes.data(), bytes.size());
      }
    }
  }
  std::string destination() const { return folder.path().string() + "/out"; }
  static Corpus& get()
  {
    static Corpus corpus;
    return corpus;
  }
};

void setBytes(benchmark::State& state)
{
  state.SetBytesProcessed(state.iterations() * directoryCount * filesPerDirectory * static_cast<int64_t>(fileBytes()));
}

void DocsCopy(benchmark::State& state)
{
  const Corpus& corpus = Corpus::get();
  TStpManager manager(nullptr, QString());
  TStpSorvikDocsHandler docs(nullptr, &manager);
  for (auto _ : state) {
    if (!docs.copyDir(QString::fromStdString(corpus.source), QString::fromStdString(corpus.destination())))
      state.SkipWithError("copy failed");
    state.PauseTiming();
    std::filesystem::remove_all(corpus.destination());
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(DocsCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void CpR(benchmark::State& state)
{
  const Corpus& corpus = Corpus::get();
  const std::string command = "cp -r '" + corpus.source + "' '" + corpus.destination() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    std::filesystem::remove_all(corpus.destination());
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(CpR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
