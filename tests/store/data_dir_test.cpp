// Where the data folder is, and what happens when it cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/data_dir.h"
#include "temp_dir.h"

namespace {

// The lookup takes the map over by move, so the pointers it hands out stay valid for as long as
// that lookup and its map live. A name that is absent gives nullptr, as getenv does for an unset
// variable, while a name mapped to "" gives an empty string; the cases below need both.
app::EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(DataDir, ResolvesOptionThenXdgThenHome) {
  struct Case {
    const char* what;
    std::string option;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"option wins", "/srv/d", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/srv/d"},
      {"relative option kept", "saves", {{"HOME", "/h"}}, "saves"},
      {"xdg", "", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, "/x/data/relic-skirmish"},
      {"empty xdg ignored",
       "",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/relic-skirmish"},
      {"relative xdg ignored",
       "",
       {{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}},
       "/h/.local/share/relic-skirmish"},
      {"home", "", {{"HOME", "/home/p"}}, "/home/p/.local/share/relic-skirmish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app::resolveDataDir(c.option, fakeEnv(c.env)), c.expected);
  }
}

TEST(DataDir, CreatesTheFolderWithItsParents) {
  store_test::TempDir dir;
  // With an empty option the path comes from XDG_DATA_HOME. Nothing here creates a or a/b first,
  // so the call has to make the whole chain down to relic-skirmish.
  auto r = app::prepareDataDir("", fakeEnv({{"XDG_DATA_HOME", dir.file("a/b")}}));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.path, dir.file("a/b/relic-skirmish"));
  EXPECT_TRUE(std::filesystem::is_directory(r.path));
  // The write check leaves nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(r.path));

  auto store = app::openProgressStore(r.path);
  ASSERT_NE(store.store, nullptr) << store.error;
  store.store->setInt("lvl", 2);
  EXPECT_TRUE(std::filesystem::exists(dir.file("a/b/relic-skirmish/progress.db")));
}

TEST(DataDir, AFolderThatCannotBeUsedGivesOneLine) {
  store_test::TempDir dir;
  store_test::writeBytes(dir.file("file"), "x");
  // One path is a plain file where the folder should be, the other runs through that file, so
  // neither can become a directory.
  for (const std::string& bad : {dir.file("file"), dir.file("file/sub")}) {
    SCOPED_TRACE(bad);
    auto r = app::prepareDataDir(bad, fakeEnv({}));
    EXPECT_NE(r.error.find(bad), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  if (geteuid() != 0) {
    std::filesystem::create_directory(dir.file("locked"));
    // Mode 0555 lets the folder be listed and entered but not written, so its mere existence
    // proves nothing. Root ignores these bits, hence the geteuid check around this part.
    chmod(dir.file("locked").c_str(), 0555);
    auto r = app::prepareDataDir(dir.file("locked"), fakeEnv({}));
    chmod(dir.file("locked").c_str(), 0755);
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
