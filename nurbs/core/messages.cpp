// Check and compare message texts of the kernel classes.

#include "nurbs/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by both formatted texts, so a caller that needs to keep one must copy it before the next
// call.
char messageBuffer[512];

// Both formats go through here: the one without a number slot simply ignores the extra argument.
// Texts over 511 characters are cut.
const char* formatted(const char* format, const char* name, int number)
{
  std::snprintf(messageBuffer, sizeof messageBuffer, format, name, number);
  return messageBuffer;
}

// N from a table's entry 0, "0: N (...)".
int tableLength(const char* const* table)
{
  // A missing table counts as length 0, which sends the lookup to the fallback text.
  if (!table || !table[0]) return 0;
  const char* text = std::strchr(table[0], ':');
  return text ? std::atoi(text + 1) : 0;
}

}  // namespace

const char* nu_message(const nu_ob* ob, int number)
{
  int id = nu_id_object(ob);
  const nu_class_record* record = id == 0 ? nullptr : nu_get_class_record(id);
  if (!record) return "Unknown object ID.\n";

  // For example, 507 selects compare entry 7, while 500 becomes 0 and reports no differences.
  bool compare = number >= 500;
  if (compare) number -= 500;
  if (number == 0)
    return formatted("No errors or differences detected in %s object.\n", record->name, 0);

  const char* const* table = nullptr;
  if (record->messages) table = compare ? record->messages->compare : record->messages->check;
  // The bound comes from the table's own entry 0, so that count must match the entries really
  // present.
  if (number >= 0 && number <= tableLength(table)) return table[number];
  return formatted("No %s message for number %d.\n", record->name, number);
}

void nu_print_message(const nu_ob* ob, int number, int indent)
{
  const char* message = nu_message(ob, number);
  for (int i = 0; i < indent; ++i) std::fputs("  ", stdout);
  std::fputc('\t', stdout);
  std::fputs(message, stdout);
  std::size_t length = std::strlen(message);
  if (length == 0 || message[length - 1] != '\n') std::fputc('\n', stdout);
}
