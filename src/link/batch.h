#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec.h"
#include "session/game_session.h"

namespace protocol {

// One request of a batch; `params` is JSON-like text with single quotes.
struct BatchItem {
  std::string module;
  std::string action;
  std::string params;
};

BatchItem MakeBatchItem(std::string module, std::string action, std::string params);

// One frame holding every item: the length of all items, then each item's ids,
// fields and trailer. The items' parameter texts get their quotes replaced.
EncodedRequest BuildBatchPacket(session::GameSession& session, std::vector<BatchItem>& items,
                                int cross);

// Sends a batch and waits for `awaited`. 1 when sent, 0 when refused or the send
// failed. Refused batches leave the awaited text and counter set for the tick.
int SendBatchAndWait(session::GameSession& session, std::vector<BatchItem>& items,
                     const std::string& awaited, int timeout, bool use_timeout, int cross);

}  // namespace protocol
