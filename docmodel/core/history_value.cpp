/*
 * Puts a history value into the undo stream and takes it back: the writer visits the payload held,
 * while the reader has readPayload build the tag's alternative first and then fills it in place.
 */
#include "docmodel/core/history_value.h"

#include "corekit/txn_base_types.h"

namespace voDMD {

void write(voTXN::Writer& writer, const HistoryValue& value)
{
  const std::int32_t tag = value.tag();
  writer.writeData(&tag, sizeof tag);
  std::visit(
      [&writer](const auto& payload) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
          voTXN::write(writer, payload);
      },
      value.payload());
}

void read(voTXN::Reader& reader, HistoryValue& value)
{
  std::int32_t tag = 0;
  reader.readData(&tag, sizeof tag);
  value.readPayload(tag, [&reader](auto& payload) { voTXN::read(reader, payload); });
}

}  // namespace voDMD
