#pragma once

#include <cstdint>
#include <string>

namespace session {

// The login ticket read from the game page.
struct LoginParams {
  int32_t si = 0;
  std::string player_name;
  std::string hash_code;
  int32_t time = 0;
  std::string addicted;
  std::string source;
  int32_t platform_regdate = 0;
  std::string client;
  std::string mix_id;
  std::string platform_sign;
  std::string server_num;
  std::string ver;
  std::string ver2;
  std::string cdn;

  bool operator==(const LoginParams&) const = default;
};

}  // namespace session
