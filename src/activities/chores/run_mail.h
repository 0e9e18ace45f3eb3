#pragma once

#include <memory>

#include "session/game_session.h"

namespace chores {

// Takes the mails' attachments, once an hour while auto-play runs and 自动处理邮件 is on:
// rewards at once, items where the bag has room; a mail in state 0 whose every
// attachment place was dealt with is read. Only the server's pushed unread list gives
// the number of mails, so without one nothing is fetched and the run only marks itself
// done. A lost link or a replaced session ends it quietly with the flag still clear.
void RunMail(std::shared_ptr<session::GameSession>& current);

}  // namespace chores
