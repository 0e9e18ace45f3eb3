/*
 * Decodes the externalized bodies of message and collection classes from an AMF3 stream into
 * dictionary variants. ReadExternal picks a reader from the lower-cased short class name. The
 * acknowledge and command readers call the async reader, which calls the abstract reader; each
 * level then reads its own run of flag bytes, where bit 7 means another byte follows. Set bits
 * pick fields that ReadValue reads in bit order, and set bits beyond the known fields are read and
 * thrown away. The readers share ids_as_text_: 1 when ids arrived as plain values, 0 when they
 * arrived as byte arrays turned into text.
 */
#include <array>
#include <string_view>
#include <utility>

#include "amf/amf3_codec.h"
#include "amf/class_names.h"
#include "amf/message_ids.h"

namespace amf {

namespace {

// Indexed by bit number in the first abstract flag byte, so the order must stay as it is: bit 0 is
// body and bit 6 is timeToLive. Bit 7 is the continuation bit.
constexpr std::array<std::string_view, 7> kAbstractFields = {
    "body", "clientId", "destination", "headers", "messageId", "timestamp", "timeToLive"};

// Tests one bit; for example, Bit(0x12, 4) is true and Bit(0x12, 0) is false.
bool Bit(int flags, int bit) { return ((flags >> bit) & 1) != 0; }

}  // namespace

Variant Amf3Codec::ReadExternal(protocol::ByteStream& stream, std::string_view short_name) {
  // Lower-casing makes the match ignore case. The "ext" names and errormessage share the readers
  // of their base classes.
  const std::string name = LowerAscii(short_name);
  if (name == "abstractmessage") return ReadAbstractMessage(stream);
  if (name == "asyncmessage" || name == "asyncmessageext") return ReadAsyncMessage(stream);
  if (name == "acknowledgemessage" || name == "acknowledgemessageext" || name == "errormessage") {
    return ReadAcknowledgeMessage(stream);
  }
  if (name == "commandmessage" || name == "commandmessageext") return ReadCommandMessage(stream);
  if (name == "arraycollection" || name == "arraylist") return ReadArrayCollection(stream);
  if (name == "objectproxy" || name == "managedobjectproxy") return ReadObjectProxy(stream);
  if (name == "serializationproxy") return ReadSerializationProxy(stream);
  // An unknown name reads nothing and leaves the stream at the start of the external body.
  return {};
}

// Returns every flag byte with its bit 7 still set; for example, bytes 0x81 0x02 give {0x81,
// 0x02}. Callers mask each byte with 0xFF so only its low eight bits count.
std::vector<int> Amf3Codec::ReadMessageFlags(protocol::ByteStream& stream) {
  std::vector<int> flags;
  // Each pass takes one byte, and at the end of the data a byte reads 0, so this ends.
  int flag = 0;
  do {
    flag = stream.readByte();
    flags.push_back(flag);
  } while ((flag & 0x80) != 0);
  return flags;
}

void Amf3Codec::SkipReservedFields(protocol::ByteStream& stream, int flags, int reserved) {
  // Returns early when no bit at or above `reserved` is set; for example, flags 0x03 with reserved
  // 2. Otherwise one value is read and dropped for each set bit from `reserved` through bit 5.
  if ((flags >> reserved) == 0) return;
  for (int bit = reserved; bit < 6; ++bit) {
    if (Bit(flags, bit)) ReadValue(stream);
  }
}

Variant Amf3Codec::ReadAbstractMessage(protocol::ByteStream& stream) {
  // Cleared for each message so the id mode of an earlier message does not carry over.
  ids_as_text_ = 0;
  DictionaryTree message;
  const std::vector<int> flags = ReadMessageFlags(stream);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const int f = flags[i] & 0xFF;
    int reserved = 0;
    // In the first byte, bits 0 to 6 map straight to kAbstractFields; for example, 0x05 reads body
    // and then destination.
    if (i == 0) {
      for (int bit = 0; bit < 7; ++bit) {
        if (!Bit(f, bit)) continue;
        Variant value = ReadValue(stream);
        message.SetValue(kAbstractFields[static_cast<std::size_t>(bit)], std::move(value));
        // clientId or messageId sent as a plain value switches the mode to text ids.
        if (bit == 1 || bit == 4) ids_as_text_ = 1;
      }
      reserved = 7;
    } else if (i == 1) {
      // Second-byte ids are byte arrays turned into text. They replace any value of the same key
      // from the first byte and switch the mode back to 0.
      if (Bit(f, 0)) {
        message.SetText("clientId", IdBytesToText(ReadValue(stream)));
        ids_as_text_ = 0;
      }
      if (Bit(f, 1)) {
        message.SetText("messageId", IdBytesToText(ReadValue(stream)));
        ids_as_text_ = 0;
      }
      reserved = 2;
    }
    // Bytes after the second one have reserved 0, so each set bit from 0 to 5 costs one value.
    SkipReservedFields(stream, f, reserved);
  }
  return message.GetDictionaryVariant();
}

// After the abstract fields comes the async flag run. Bit 0 is correlationId as a value and bit 1
// is correlationId as bytes turned into text; whichever is read last sets ids_as_text_.
Variant Amf3Codec::ReadAsyncMessage(protocol::ByteStream& stream) {
  const Variant result = ReadAbstractMessage(stream);
  DictionaryTree message(result.object());
  const std::vector<int> flags = ReadMessageFlags(stream);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const int f = flags[i] & 0xFF;
    int reserved = 0;
    if (i == 0) {
      if (Bit(f, 0)) {
        message.SetValue("correlationId", ReadValue(stream));
        ids_as_text_ = 1;
      }
      if (Bit(f, 1)) {
        message.SetText("correlationId", IdBytesToText(ReadValue(stream)));
        ids_as_text_ = 0;
      }
      reserved = 2;
    }
    SkipReservedFields(stream, f, reserved);
  }
  return result;
}

Variant Amf3Codec::ReadAcknowledgeMessage(protocol::ByteStream& stream) {
  const Variant result = ReadAsyncMessage(stream);
  // Acknowledge messages have no fields of their own, so each set bit from 0 to 5 in their flags
  // is read and dropped.
  for (const int f : ReadMessageFlags(stream)) SkipReservedFields(stream, f & 0xFF, 0);
  return result;
}

// Bit 0 of the first command flag byte holds operation. Set bits from 1 upward, and all bits of
// later bytes, are skipped.
Variant Amf3Codec::ReadCommandMessage(protocol::ByteStream& stream) {
  const Variant result = ReadAsyncMessage(stream);
  DictionaryTree message(result.object());
  const std::vector<int> flags = ReadMessageFlags(stream);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const int f = flags[i] & 0xFF;
    int reserved = 0;
    if (i == 0) {
      if (Bit(f, 0)) message.SetValue("operation", ReadValue(stream));
      reserved = 1;
    }
    SkipReservedFields(stream, f, reserved);
  }
  return result;
}

Variant Amf3Codec::ReadArrayCollection(protocol::ByteStream& stream) {
  DictionaryTree tree;
  // The collection body is a single value, stored under "source".
  tree.SetValue("source", ReadValue(stream));
  return tree.GetDictionaryVariant();
}

Variant Amf3Codec::ReadSerializationProxy(protocol::ByteStream& stream) {
  DictionaryTree tree;
  // The proxy body is a single value, stored under "defaultInstance".
  tree.SetValue("defaultInstance", ReadValue(stream));
  return tree.GetDictionaryVariant();
}

}  // namespace amf
