/*
 * Encodes dictionary trees as the externalized bodies of the message and collection classes, in
 * the layout the message readers expect. WriteExternal picks a writer from the lower-cased short
 * name. The acknowledge and command writers call the async writer, which calls the abstract
 * writer, and each level writes its flag bytes before the values those bytes select. ids_as_text_
 * decides whether clientId, messageId and correlationId go out as plain values (1) or as byte
 * arrays built from UUID text (any other value). Unknown names write nothing.
 */
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "amf/amf3_codec.h"
#include "amf/class_names.h"
#include "amf/message_ids.h"

namespace amf {

namespace {

// The fields the message classes name themselves, in lower case; the rest of an
// acknowledgement's keys go out as extra fields.
constexpr std::array<std::string_view, 8> kMessageFields = {
    "body",      "clientid",  "destination", "headers",
    "messageid", "timestamp", "timetolive",  "correlationid"};

// Matches without regard to case, so "ClientId" and "clientid" both count as message fields.
bool IsMessageField(std::string_view key) {
  const std::string lower = LowerAscii(key);
  for (const auto field : kMessageFields) {
    if (lower == field) return true;
  }
  return false;
}

}  // namespace

void Amf3Codec::WriteExternal(protocol::ByteStream& stream, const DictionaryTree& content,
                              std::string_view short_name) {
  const std::string name = LowerAscii(short_name);
  if (name == "abstractmessage") {
    WriteAbstractMessage(stream, content);
  } else if (name == "asyncmessage" || name == "asyncmessageext") {
    WriteAsyncMessage(stream, content);
  } else if (name == "acknowledgemessage" || name == "acknowledgemessageext" ||
             name == "errormessage") {
    WriteAcknowledgeMessage(stream, content);
  } else if (name == "commandmessage" || name == "commandmessageext") {
    WriteCommandMessage(stream, content);
  } else if (name == "arraycollection" || name == "arraylist") {
    WriteArrayCollection(stream, content);
  } else if (name == "objectproxy" || name == "managedobjectproxy") {
    WriteObjectProxy(stream, content);
  } else if (name == "serializationproxy") {
    WriteSerializationProxy(stream, content);
  }
}

// Builds the first flag byte with the same bit order the reader uses. In byte-id mode, the ids
// move to a second byte and bit 7 of the first byte marks it; for example, body plus clientId
// gives first 0x81 and second 0x01. Only keys that pass HasUsableValue set a bit.
void Amf3Codec::WriteAbstractMessage(protocol::ByteStream& stream, const DictionaryTree& content) {
  const auto has = [&](std::string_view key) { return HasUsableValue(content, key); };
  // Mode 0 is the one the reader sets when ids came as byte arrays.
  const bool byte_ids = ids_as_text_ == 0;
  int first = 0;
  int second = 0;
  if (has("body")) first |= 0x01;
  if (has("clientId")) {
    if (byte_ids) {
      second |= 0x01;
      first |= 0x80;
    } else {
      first |= 0x02;
    }
  }
  if (has("destination")) first |= 0x04;
  if (has("headers")) first |= 0x08;
  if (has("messageId")) {
    if (byte_ids) {
      second |= 0x02;
      first |= 0x80;
    } else {
      first |= 0x10;
    }
  }
  if (has("timestamp")) first |= 0x20;
  if (has("timeToLive")) first |= 0x40;

  stream.writeByte(first);
  // The second byte goes out only when bit 7 is set, so the reader finds exactly one or two bytes.
  if ((first & 0x80) != 0) stream.writeByte(second);
  // Values go out in bit order of the first byte and then the second byte, the order in which
  // ReadAbstractMessage consumes them.
  if ((first & 0x01) != 0) WriteValue(stream, content.GetValue("body"));
  if ((first & 0x02) != 0) WriteValue(stream, content.GetValue("clientId"));
  if ((first & 0x04) != 0) WriteValue(stream, content.GetValue("destination"));
  if ((first & 0x08) != 0) WriteValue(stream, content.GetValue("headers"));
  if ((first & 0x10) != 0) WriteValue(stream, content.GetValue("messageId"));
  if ((first & 0x20) != 0) WriteValue(stream, content.GetValue("timestamp"));
  if ((first & 0x40) != 0) WriteValue(stream, content.GetValue("timeToLive"));
  if ((second & 0x01) != 0) WriteValue(stream, UuidTextToByteArray(content.GetText("clientId")));
  if ((second & 0x02) != 0) WriteValue(stream, UuidTextToByteArray(content.GetText("messageId")));
}

// Writes the async flag byte: 0x00 for no correlationId, 0x01 for a plain value in mode 1, and
// 0x02 for a byte array in any other mode.
void Amf3Codec::WriteAsyncMessage(protocol::ByteStream& stream, const DictionaryTree& content) {
  WriteAbstractMessage(stream, content);
  if (!HasUsableValue(content, "correlationId")) {
    stream.writeByte(0x00);
  } else if (ids_as_text_ == 1) {
    stream.writeByte(0x01);
    WriteValue(stream, content.GetValue("correlationId"));
  } else {
    stream.writeByte(0x02);
    WriteValue(stream, UuidTextToByteArray(content.GetText("correlationId")));
  }
}

void Amf3Codec::WriteAcknowledgeMessage(protocol::ByteStream& stream,
                                        const DictionaryTree& content) {
  WriteAsyncMessage(stream, content);
  std::vector<const Dictionary::Entry*> extra;
  // Any key not in kMessageFields, matched without case, becomes an extra field, in dictionary
  // entry order. The pointers refer into content and are used only while it lives.
  for (const auto& entry : content.GetDictionaryObject()->entries()) {
    if (!IsMessageField(*entry.key)) extra.push_back(&entry);
  }
  // With no extra fields, one zero flag byte ends the message.
  if (extra.empty()) {
    stream.writeByte(0x00);
    return;
  }
  // One flag bit per extra field, five to a byte; bit 7 says another byte follows.
  std::vector<int> flags(extra.size() / 5, 0x1F);
  // For example, 7 extras give flags {0x1F, 0x03}: one full byte for 7 / 5 = 1, then (1 << 2) - 1
  // for the remaining 2.
  if (extra.size() % 5 != 0) flags.push_back((1 << (extra.size() % 5)) - 1);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Every flag byte except the last gets bit 7; for example, {0x1F, 0x03} goes out as 0x9F 0x03.
    stream.writeByte(i + 1 < flags.size() ? flags[i] | 0x80 : flags[i]);
  }
  for (const auto* entry : extra) {
    // After a failed write, no further extra values are written.
    if (write_failed()) return;
    WriteValue(stream, entry->value);
  }
}

// A single flag byte: 0x01 followed by operation, or 0x00 when there is no usable operation.
void Amf3Codec::WriteCommandMessage(protocol::ByteStream& stream, const DictionaryTree& content) {
  WriteAsyncMessage(stream, content);
  if (HasUsableValue(content, "operation")) {
    stream.writeByte(0x01);
    WriteValue(stream, content.GetValue("operation"));
  } else {
    stream.writeByte(0x00);
  }
}

void Amf3Codec::WriteArrayCollection(protocol::ByteStream& stream, const DictionaryTree& content) {
  // Only the "source" value is written, matching ReadArrayCollection.
  WriteValue(stream, content.GetValue("source"));
}

void Amf3Codec::WriteObjectProxy(protocol::ByteStream& stream, const DictionaryTree& content) {
  // The content is already on the write path as this object's own; WriteValue would take
  // it for a tree inside itself.
  WriteObject(stream, content.GetDictionaryVariant());
}

void Amf3Codec::WriteSerializationProxy(protocol::ByteStream& stream,
                                        const DictionaryTree& content) {
  // Only "defaultInstance" is written, matching ReadSerializationProxy.
  WriteValue(stream, content.GetValue("defaultInstance"));
}

}  // namespace amf
