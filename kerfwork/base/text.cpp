/*
 * Wraps text in two stages: split_tokens cuts it into alternating blank runs and words, then wrap
 * fills lines greedily from that list. Joining the tokens would give the text back, so blanks kept
 * inside a line stay unchanged.
 */
#include "kerfwork/base/text.h"

#include "kerfwork/base/error.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace kerfwork {

namespace {

// The cast is needed because std::isspace is undefined for negative values other than EOF, which a
// signed char above 127 would give.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Alternating maximal runs of whitespace and of other characters.
std::vector<std::string> split_tokens(const std::string& text)
{
  // Starts with one empty token so that back() is valid; an empty text returns just that token,
  // which wrap treats as a word of length 0.
  std::vector<std::string> tokens(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && is_blank(text[i - 1]) != is_blank(text[i]))
      tokens.emplace_back();
    tokens.back() += text[i];
  }
  return tokens;
}

bool is_blank_token(const std::string& token) { return !token.empty() && is_blank(token[0]); }

void check_word_fits(const std::string& word, std::size_t width)
{
  if (word.size() > width)
    throw data_error("wrap: token is too large for a single column");
}

}  // namespace

std::string wrap(int width, const std::string& text)
{
  // Converting a negative width directly would give a huge unsigned number and no wrapping at all.
  const std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
  const std::vector<std::string> tokens = split_tokens(text);
  std::string result;
  std::size_t i = 0;
  while (true) {
    while (i < tokens.size() && is_blank_token(tokens[i]))
      ++i;
    if (i == tokens.size())
      break;
    if (!result.empty())
      result += '\n';
    check_word_fits(tokens[i], w);
    result += tokens[i];
    std::size_t line_length = tokens[i].size();
    ++i;
    // Keep adding "blank run + word" while both fit on the line.
    while (i + 1 < tokens.size() && is_blank_token(tokens[i])) {
      const std::size_t grown = line_length + tokens[i].size() + tokens[i + 1].size();
      // Leaves i on the blank run, which the outer loop then skips, so blanks at a break vanish.
      // For "a bb ccc" at width 4, 1 + 1 + 2 = 4 fits and 4 + 1 + 3 = 8 breaks.
      if (grown > w)
        break;
      result += tokens[i];
      result += tokens[i + 1];
      line_length = grown;
      i += 2;
    }
  }
  return result;
}

}  // namespace kerfwork
