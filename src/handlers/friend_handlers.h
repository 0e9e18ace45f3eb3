#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The Friend module's switch: private chat, the friend lists, and every challenge to a
// friendly contest refused at once. Other actions are dropped.
void HandleFriendResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer);

// A private line: shown in the chat room (only while it exists, never a "CMD_" line),
// its sender added once to the program's chat partners and to 聊天类别框.
void OnFriendChat(session::GameSession& session, const protocol::JsonValue& answer);
void OnFriendGetFriendList(session::GameSession& session, const protocol::JsonValue& answer);
void OnFriendGetFriendOnlineList(session::GameSession& session, const protocol::JsonValue& answer);
void OnFriendNotifyContest(session::GameSession& session, const protocol::JsonValue& answer);

// Friend.Chat to the player `pid` with `text`, waiting for its answer the default time.
// The id goes out whole; a definition whose pid field cannot hold it refuses the send.
// 1 when sent, else 0.
int RequestFriendChat(session::GameSession& session, int64_t pid, std::string_view text);
// Friend.Reject_contest "{}", returning after the first pause without awaiting an answer.
int RequestFriendRejectContest(session::GameSession& session);

}  // namespace handlers
