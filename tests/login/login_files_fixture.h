#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/program_globals.h"
#include "platform/text_encoding.h"
#include "support/test_program.h"

namespace login {

namespace fs = std::filesystem;

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a file as a user would: UTF-8 here, GBK on disk.
inline void PutGbkFile(const fs::path& path, const std::string& utf8) {
  std::ofstream(path, std::ios::binary) << platform::Utf8ToGbk(utf8);
}

inline fs::perms Mode(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

// A program whose globals name the files under its own Setting folder.
struct LoginFiles {
  LoginFiles() {
    EXPECT_TRUE(app::InitProgramGlobals(t.context().globals, t.RunDir()));
    t.context().account_list.clear();
  }
  app::ProgramGlobals& globals() { return t.context().globals; }
  fs::path AccountIni() { return globals().account_ini_path; }
  fs::path UserIni() { return globals().user_ini_path; }
  fs::path LoginList() { return globals().loginlist_path; }

  testing_support::TestProgram t;
};

}  // namespace login
