#pragma once

#include <string>

namespace session {

// The logged-in account; also the element shape of the program's account list.
struct AccountRecord {
  std::string portal;
  std::string zone;     // as the account list shows it (field 2 of Account.ini)
  std::string zone_id;  // the zone the login sends, naming the user.ini section (field 3)
  std::string web_account;
  std::string web_password;
  std::string UserID;
  std::string ServerID;
  std::string Time;
  std::string Code;
  std::string ServerURL;
  std::string Cookies;
  std::string server_name;
  std::string player_name;  // the game page's player_name

  bool operator==(const AccountRecord&) const = default;
};

}  // namespace session
