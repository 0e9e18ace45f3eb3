/*
 * Builds and sends one frame carrying several module/action requests. BuildBatchPacket encodes
 * every item with the loaded protocol definitions and the trailer of the chosen link. It records
 * each item as the last request, writes a debug copy when protocol logging is on, and prefixes the
 * joined bytes with their length. SendBatchAndWait sets the awaited answer and counter, refuses
 * when there is no host, a lost link, a too-deep wait or a failed encoding, and otherwise sends
 * the frame and waits.
 */
#include "link/batch.h"

#include "app/debug_copy.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/send_and_wait.h"
#include "protocol/byte_stream.h"

namespace protocol {

BatchItem MakeBatchItem(std::string module, std::string action, std::string params) {
  return BatchItem{std::move(module), std::move(action), std::move(params)};
}

EncodedRequest BuildBatchPacket(session::GameSession& session, std::vector<BatchItem>& items,
                                int cross) {
  const int32_t trailer =
      cross ? session.connection.cross_trailer : session.connection.game_trailer;
  std::vector<uint8_t> body;
  bool ok = true;
  for (BatchItem& item : items) {
    EncodedRequest encoded = EncodeRequestItem(app::Program().definitions, item.module, item.action,
                                               item.params, trailer);
    ok = ok && encoded.ok;
    // The caller's item gets the encoded parameter text back, so the vector passed in is changed.
    item.params = encoded.params;
    body.insert(body.end(), encoded.bytes.begin(), encoded.bytes.end());
    // Overwritten per item, so after the loop it names the last item of the batch.
    session.connection.last_request = item.module + "<->" + item.action + ":" + item.params;
    if (session.events.holy_land.ProtocolLogFile > 0) {
      app::CopyToDebugFile(session, "SED::" + item.module + "<->" + item.action + ":" +
                                        app::MaskedJsonText(item.params) + "\r\n\r\n");
    }
  }
  ByteStream frame;
  frame.endian(ByteStream::kLittleEndian);
  // The prefix counts only the joined item bytes, written little-endian and not including the
  // prefix itself.
  frame.writeUnsignedInt(static_cast<int64_t>(body.size()));
  frame.writeBytes(body);
  EncodedRequest result;
  result.bytes = frame.getData();
  // One failed item makes the whole frame fail, though every item is still encoded and logged.
  result.ok = ok;
  return result;
}

int SendBatchAndWait(session::GameSession& session, std::vector<BatchItem>& items,
                     const std::string& awaited, int timeout, bool use_timeout, int cross) {
  // Any nonzero cross value becomes 1 before it is passed on.
  cross = cross ? 1 : 0;
  EncodedRequest frame = BuildBatchPacket(session, items, cross);
  // Without use_timeout the counter is 5 whatever timeout says.
  const int counter = use_timeout ? timeout : 5;
  session.connection.awaited = awaited;
  session.connection.wait_counter = counter;
  if (session.connection.host.empty() || IsLinkLost(session, cross)) return 0;
  if (WaitTooDeep(session, awaited)) return 0;
  if (!frame.ok) {
    app::LogLine(session, "[错误]", "批量请求参数类型不符");
    return 0;
  }
  return SendFrameAndWait(session, frame.bytes, awaited, counter, cross);
}

}  // namespace protocol
