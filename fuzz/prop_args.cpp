// The property command-line reader: the input split at NUL bytes into
// words, read by a manager holding a property of every type; what it accepts
// is written back as a command line.
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "testing/prop_test_support.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  kerfwork::prop_manager props;
  kerfwork::test::declare_every_type(props);
  try {
    char** cursor = argv.data();
    props.parse_args(cursor, argv.data() + argv.size());
    props.get_props_as_string(true);
  } catch (const kerfwork::data_error&) {
    // a refused option or value: a clean failure
  }
  return 0;
}
