/*
 * Turns a module and action name plus a JSON parameter text into protocol bytes. The body is a
 * little-endian stream: the module id byte, the action id byte, the request's fields encoded from
 * the parsed parameters, then a 32-bit trailer. EncodeRequestItem builds that body.
 * EncodeRequestFrame puts the body's byte length in front of it as four little-endian bytes. A
 * field-encoding failure shows as ok false, with no bytes.
 */
#include <algorithm>

#include "protocol/codec.h"
#include "protocol/protocol_lookup.h"

namespace protocol {

EncodedRequest EncodeRequestItem(const ProtocolDefinitions& defs, std::string_view module,
                                 std::string_view action, std::string_view params,
                                 int32_t trailer) {
  EncodedRequest request;
  // Senders write their parameters with single quotes.
  request.params.assign(params);
  // Every single quote becomes a double quote, including any inside a value, so an apostrophe in a
  // text value changes too.
  std::ranges::replace(request.params, '\'', '"');
  JsonValue values;
  if (!JsonParse(values, request.params)) values = JsonValue();  // no members
  ByteStream stream;
  stream.endian(ByteStream::kLittleEndian);
  // Only the low byte of each id is written, so an id of 300 goes out as 44.
  stream.writeByte(ModuleId(defs, module) & 0xFF);
  stream.writeByte(ActionId(defs, module, action) & 0xFF);
  request.ok = EncodeFields(stream, values, RequestFields(defs, module, action));
  if (!request.ok) return request;
  stream.writeInt(trailer);
  request.bytes = stream.getData();
  return request;
}

EncodedRequest EncodeRequestFrame(const ProtocolDefinitions& defs, std::string_view module,
                                  std::string_view action, std::string_view params,
                                  int32_t trailer) {
  EncodedRequest item = EncodeRequestItem(defs, module, action, params, trailer);
  if (!item.ok) return item;
  const auto length = static_cast<uint32_t>(item.bytes.size());
  // The length counts the body only, lowest byte first: a 258-byte body gets the prefix 02 01 00
  // 00.
  const uint8_t prefix[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  item.bytes.insert(item.bytes.begin(), std::begin(prefix), std::end(prefix));
  return item;
}

}  // namespace protocol
