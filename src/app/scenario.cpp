/*
 * Reads a text script into a header and a list of commands, then plays it against the engine frame
 * by frame. Each line is split into words, matched by name against a table row and checked by that
 * row's parse function; the command keeps the row, so running it is one call through a pointer.
 * Setup lines fill a separate structure, applied apart from the commands. While the script plays,
 * a journal subscription gathers log lines, events, sounds and failed saves, and the conditions
 * read these together with the scene, the store and the game's probes.
 */
#include "app/scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>

#include "app/game_probe.h"
#include "app/numbers.h"
#include "data/keys.h"
#include "data/palette.h"
#include "platform/core/charconv.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

// Three answers and not two, because the callers word the error differently: "5s" is not a number,
// while "-1" is one that lies outside the limits. In wait-for the difference also decides whether
// the last word can be a time-out at all.
enum class TimeWord { NotANumber, OutOfBounds, Ok };

// A time in seconds. A word that reads as a number but is negative, not finite or longer than
// a script may ask for is a number all the same, so that the message can be about the time.
TimeWord parseTime(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // A plus sign is stepped over by hand, so "+5" reads as 5. A lone "+" leaves nothing to read and
  // is turned down by the b == e test below.
  if (b != e && *b == '+') ++b;
  double v = 0;
  auto [p, ec] = eng::fromChars(b, e, v);
  if (p != e || b == e) return TimeWord::NotANumber;
  if (ec != std::errc() || !std::isfinite(v) || v < 0 || v > kMaxScriptSeconds)
    return TimeWord::OutOfBounds;
  out = v;
  return TimeWord::Ok;
}

std::string timeOutOfBounds(const std::string& what, const std::string& word) {
  std::ostringstream msg;
  msg << what << ": a time is from 0 to " << kMaxScriptSeconds << " seconds (a day), not " << word;
  return msg.str();
}

bool parseInt32(const std::string& s, int32_t& out) { return parseInteger(s, out); }

// A finite number, the whole word.
bool parseReal(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = eng::fromChars(b, e, out);
  // Unlike parseTime, this fills out before the checks are done, so a caller must not use the
  // value when the result is false. Trailing characters fail the word: "1.5x" stops at the x, and
  // p is not e.
  return b != e && ec == std::errc() && p == e && std::isfinite(out);
}

// The value of a store key as the scripts write it: integers in decimal, strings as they are.
std::string storeValueText(eng::ProgressStore& store, const data::KeyInfo& key) {
  // The declared kind picks the getter, and both kinds end as text, so that a condition can
  // compare with the script's word directly: a stored 200 matches the word 200.
  if (key.kind == eng::StoreKind::Int) return std::to_string(store.getInt(std::string(key.name)));
  return store.getString(std::string(key.name));
}

}  // namespace

// Starts from the store's entries, adds the unsaved keys that are missing there, then reads each
// value again through the getters, since a key that was just added has only a placeholder. Sorting
// by key makes the order independent of where an entry came from.
std::vector<eng::StoreEntry> heldEntries(eng::ProgressStore& store) {
  std::vector<eng::StoreEntry> out = store.entries();
  for (const std::string& k : store.unsavedKeys()) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.key == k; });
    if (it == out.end()) {
      const data::KeyInfo* key = data::findKey(k);
      // An unsaved key that the game does not know is listed as an integer. The 0 and the empty
      // text only hold the place until the loop below reads the value.
      out.push_back({k, key ? key->kind : eng::StoreKind::Int, 0, ""});
      it = out.end() - 1;
    }
  }
  for (eng::StoreEntry& e : out) {
    if (e.kind == eng::StoreKind::Int)
      e.intValue = store.getInt(e.key);
    else
      e.stringValue = store.getString(e.key);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return out;
}

namespace {

std::string jsonValueText(const eng::Json& v) {
  // dump would put quotes around a string, and the script's word has none: the text gold must
  // compare equal to the word gold. The number 3 becomes 3 through dump.
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Numbers in messages and recordings: the shortest text that reads back as the same value.
std::string realText(double v) {
  char buf[64];
  auto [p, ec] = eng::toChars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

std::string vecText(eng::Vec3 v) {
  return realText(v.x) + " " + realText(v.y) + " " + realText(v.z);
}

// Expects words that adSetting has already let through. Nothing is reported for others: an unknown
// setting name changes nothing, and a result other than finished or skipped becomes Failed.
void setAds(eng::AdSettings& ads, const std::string& what, const std::string& v) {
  if (what == "ready") ads.fill = v == "on";
  if (what == "init") ads.initSucceeds = v == "on";
  if (what == "result")
    ads.outcome = v == "finished"  ? eng::AdResult::Finished
                  : v == "skipped" ? eng::AdResult::Skipped
                                   : eng::AdResult::Failed;
}

// Any word besides available and unavailable means a failed check, so the parsers accept only
// "error" as the third word before this is called.
eng::DependencyStatus dependencyStatus(const std::string& v) {
  return v == "available"     ? eng::DependencyStatus::Available
         : v == "unavailable" ? eng::DependencyStatus::Unavailable
                              : eng::DependencyStatus::CheckFailed;
}

// A word that is one of the ads settings: ready on|off, init on|off, result
// finished|skipped|failed.
bool adSetting(const std::string& what, const std::string& v) {
  return ((what == "ready" || what == "init") && (v == "on" || v == "off")) ||
         (what == "result" && (v == "finished" || v == "skipped" || v == "failed"));
}

bool analyticsOutcome(const std::string& v) {
  return v == "available" || v == "unavailable" || v == "error";
}

// One word after the command, or none: the common shapes.
std::string oneWord(const std::vector<std::string>& w, Command& c, const char* error) {
  if (w.size() != 2) return error;
  c.args = {w[1]};
  return "";
}
std::string noWords(const std::vector<std::string>& w, Command&, const char* error) {
  return w.size() == 1 ? "" : error;
}

// The header lines, `setup WHAT ...`: one row each, read before boot.
struct SetupRow {
  const char* name;
  // Reads the line's words (w[0] is "setup", w[1] the row's name) into the setup; an error or "".
  std::string (*parse)(const std::vector<std::string>& w, Setup& setup);
};

const SetupRow kSetupRows[] = {
    {"date",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       std::optional<eng::CivilDate> d = w.size() == 3 ? eng::CivilDate::parse(w[2]) : std::nullopt;
       if (!d) return "setup date takes a date that exists, YYYY-MM-DD";
       setup.date = d;
       return "";
     }},
    {"seed",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       uint64_t seed = 0;
       if (w.size() != 3 || !parseInteger(w[2], seed))
         return "setup seed takes a non-negative integer";
       setup.seed = seed;
       return "";
     }},
    {"fps",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       int32_t fps = 0;
       if (w.size() != 3 || !parseInt32(w[2], fps) || fps < 1 || fps > 1000)
         return "setup fps takes an integer from 1 to 1000";
       setup.fps = fps;
       return "";
     }},
    {"analytics",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       // hold and deps can be given together on two lines: they fill separate fields, the first
       // holding back the check's arrival, the second choosing its outcome.
       if (w.size() == 3 && w[2] == "hold") {
         setup.analyticsHeld = true;
       } else if (w.size() == 4 && w[2] == "deps" &&
                  (w[3] == "available" || w[3] == "unavailable" || w[3] == "error")) {
         setup.analyticsDeps = w[3];
       } else {
         return "setup analytics takes: deps available|unavailable|error, or hold";
       }
       return "";
     }},
    {"ads",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       // interactive is tested before adSetting because it takes seconds and not one of the fixed
       // words. The other settings are queued in the order read, and applySetup applies them in
       // that order, so a repeated setting takes its last value.
       if (w.size() == 4 && w[2] == "interactive") {
         double seconds = 0;
         if (parseTime(w[3], seconds) != TimeWord::Ok)
           return "setup ads interactive takes the ad's length in seconds";
         setup.interactiveAdSeconds = seconds;
       } else if (w.size() == 4 && adSetting(w[2], w[3])) {
         setup.ads.emplace_back(w[2], w[3]);
       } else {
         return "setup ads takes: ready on|off, init on|off, result finished|skipped|failed, or "
                "interactive SECONDS";
       }
       return "";
     }},
    // setup store KEY VALUE: a key of the game in its kind, another key with an integer;
    // setup store-text KEY VALUE: another key with a text (a store holds what older or newer
    // versions wrote, and a recording carries it over as it was).
    {"store",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       // The word count tells the two forms apart: "setup store fresh" is three words, while
       // "setup store fresh 1" has four and sets a key called fresh.
       if (w.size() == 3 && w[2] == "fresh") {
         setup.freshStore = true;
         return "";
       }
       if (w.size() != 4) return "setup store takes: fresh, or KEY VALUE";
       const data::KeyInfo* key = data::findKey(w[2]);
       // A key the game does not know is taken as an integer here; its text form needs the
       // store-text row. For such a key with the value abc, parseInt32 fails and the message
       // points there.
       eng::StoreEntry e{w[2], key ? key->kind : eng::StoreKind::Int, 0, ""};
       if (e.kind == eng::StoreKind::Int && !parseInt32(w[3], e.intValue))
         return key ? "store key " + w[2] + " takes an integer"
                    : "setup store " + w[2] + " takes an integer (a text: setup store-text)";
       if (e.kind == eng::StoreKind::String) {
         if (!plainText(w[3])) return kPlainTextRule;
         e.stringValue = w[3];
       }
       // A single stored value implies a fresh store, and so do store-text and record lines;
       // loadScript relies on this flag to tell whether a recording brings its own starting state.
       setup.freshStore = true;
       setup.store.push_back(std::move(e));
       return "";
     }},
    {"store-text",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       if (w.size() != 4) return "setup store-text takes KEY TEXT";
       const data::KeyInfo* key = data::findKey(w[2]);
       // Only a known integer key is refused. Known text keys may be set by either row, with the
       // same result.
       if (key && key->kind != eng::StoreKind::String)
         return "store key " + w[2] + " takes an integer";
       if (!plainText(w[3])) return kPlainTextRule;
       setup.freshStore = true;
       setup.store.push_back({w[2], eng::StoreKind::String, 0, w[3]});
       return "";
     }},
    {"record",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       if (w.size() != 4 || w[2].empty()) return "setup record takes NAME VALUE";
       setup.freshStore = true;
       setup.records.emplace_back(w[2], w[3]);
       return "";
     }},
    {"screen",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       int32_t width = 0, height = 0;
       if (w.size() != 4 || !parseInt32(w[2], width) || !parseInt32(w[3], height) || width < 1 ||
           height < 1 || width > 65536 || height > 65536)
         return "setup screen takes a width and a height in pixels";
       setup.screen = {width, height};
       return "";
     }},
    {"theme",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       int32_t group = 0, theme = 0;
       // The limits come from the table's own dimensions, so both numbers can index kThemes; the
       // words in the message are fixed and have to be changed along with the table.
       if (w.size() != 4 || !parseInt32(w[2], group) || !parseInt32(w[3], theme) || group < 0 ||
           group >= static_cast<int>(std::size(pal::theme::kThemes)) || theme < 0 ||
           theme >= static_cast<int>(std::size(pal::theme::kThemes[0])))
         return "setup theme takes a group 0 or 1 and a theme 0 to 2";
       setup.theme = {group, theme};
       return "";
     }},
    {"mute",
     [](const std::vector<std::string>& w, Setup& setup) -> std::string {
       if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return "setup mute takes on or off";
       setup.mute = w[2] == "on";
       return "";
     }},
};

std::string parseSetup(const std::vector<std::string>& w, Setup& setup) {
  const std::string what = w.size() > 1 ? w[1] : "";
  for (const SetupRow& row : kSetupRows)
    if (what == row.name) return row.parse(w, setup);
  std::string names;
  // Joins the names with commas and puts "or" before the last: date, seed, fps and so on up to
  // "theme or mute". A new row appears in the message by itself.
  for (size_t i = 0; i < std::size(kSetupRows); ++i)
    names += (i == 0                           ? ""
              : i + 1 == std::size(kSetupRows) ? " or "
                                               : ", ") +
             std::string(kSetupRows[i].name);
  return "setup takes " + names;
}

}  // namespace

// A condition: its name, how many arguments it takes, how they are read once as the script is
// read (c.args holds them; null: taken as they are) and whether it holds now.
struct ConditionRow {
  const char* name;
  // Both limits are checked before parse runs, so parse and check may index c.args up to minArgs
  // without looking.
  int minArgs, maxArgs;
  // An error, or "".
  std::string (*parse)(Condition& c);
  // When it does not hold, `found` says what was found instead.
  bool (*check)(const ScenarioRunner& r, const Condition& c, std::string& found);
};

// A command: its name, how its line is read and what it does.
struct CommandRow {
  const char* name;
  // Reads the line's words (w[0] is the name) into c; an error, or "".
  std::string (*parse)(const std::vector<std::string>& w, Command& c);
  // On failure, why.
  std::optional<std::string> (*run)(ScenarioRunner& r, const Command& c);
};

// Nested in ScenarioRunner, so that the table functions can use the runner's members directly
// while the rows are defined here.
struct ScenarioRunner::Rows {
  // Commands and conditions keep pointers into these tables, so the tables have static storage and
  // do not move while a script is held.
  static const ConditionRow kConditions[];
  static const CommandRow kCommands[];

  static eng::Scene* scene(const ScenarioRunner& r) { return r.engine_.runtime.scenes.active(); }
  static eng::SceneObject* find(const ScenarioRunner& r, const std::string& name) {
    eng::Scene* s = scene(r);
    return s ? s->find(name) : nullptr;
  }
  // Rounds to the nearest whole frame: at 60 frames a second, 0.5 s is 30 frames, 0.01 s is 0.6
  // and becomes 1, and 0.005 s is 0.3 and becomes none.
  static long frames(const ScenarioRunner& r, double seconds) {
    return static_cast<long>(std::llround(seconds * r.fps_));
  }
  static void frame(ScenarioRunner& r) { r.hooks_.frame(); }
  // Only queues the press, stamped with the clock's present time; the caller has to run a frame
  // for the game to take it.
  static void pressNowhere(ScenarioRunner& r) {
    r.engine_.runtime.input.queuePress(eng::Input::nowhere(), r.engine_.runtime.clock.realTime());
  }
  // Called by the store, ads and analytics commands, which change the run from outside the game.
  // The text is itself a script line, so that a recording can repeat the change at the same point.
  static void setting(ScenarioRunner& r, const std::string& line) {
    if (r.hooks_.onSetting) r.hooks_.onSetting(line);
  }

  // X Y Z and a tolerance, from args[first] on; or with tolerance false, the numbers alone.
  static std::string numbers(Condition& c, const char* name, size_t first, bool tolerance) {
    // Appends to c.numbers, so the indexes there start at 0 whatever first is: for "position Hero
    // 1 2 3 0.5", args[0] is the name and numbers becomes 1, 2, 3, 0.5.
    for (size_t k = first; k < c.args.size(); ++k) {
      double v = 0;
      if (!parseReal(c.args[k], v)) return std::string(name) + " takes numbers, not " + c.args[k];
      c.numbers.push_back(v);
    }
    // The argument count was checked before this, so with a tolerance there are four numbers and
    // back() is the last of them.
    if (tolerance && c.numbers.back() < 0)
      return std::string(name) + ": the tolerance is not negative";
    return "";
  }
  // Where the object or the camera is against where the condition wants it.
  static bool near(const ScenarioRunner& r, const Condition& c, std::string& found, bool camera,
                   bool target) {
    eng::Scene* s = scene(r);
    // The camera is looked up by tag because the camera conditions have no name to give: their
    // args[0] is already the X coordinate.
    eng::SceneObject* o = !s ? nullptr : camera ? s->findWithTag("MainCamera") : s->find(c.args[0]);
    if (!o) {
      found = camera ? "no camera is active" : c.args[0] + " is not active";
      return false;
    }
    const eng::Vec3 want(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                         static_cast<float>(c.numbers[2]));
    eng::Vec3 at = o->transform().position();
    // The point on the camera's line of sight as far away as the point asked for.
    if (target) at += o->transform().forward() * glm::length(want - at);
    // With target set, at is now a point on the line of sight. For a camera at the origin facing 0
    // 0 1 and the wanted point 3 0 4, the distance is 5, the point is 0 0 5, and the gap of about
    // 3.16 is held against the tolerance.
    if (glm::length(at - want) <= c.numbers[3]) return true;
    found = (!camera  ? c.args[0] + " is at "
             : target ? std::string("the camera looks at ")
                      : std::string("the camera is at ")) +
            vecText(at);
    return false;
  }
  static bool bar(const Condition&, std::string& found, bool attack) {
    if (probe::raisedBar(attack)) return true;
    found = std::string("no ") + (attack ? "attack" : "defence") + " bar is raised";
    return false;
  }
  static bool running(std::string& found, bool want) {
    // There are three states: with no level the optional is empty, and then both running and
    // stopped fail, so "stopped" cannot pass when nothing is being played.
    auto run = probe::running();
    if (run && *run == want) return true;
    found = !run ? "no level is being played"
                 : (*run ? "the player is running" : "the player is stopped");
    return false;
  }
  // Catches a misspelt sound while the script is read. Without it, "sound-count NAME 0" would pass
  // for a name that no sound has.
  static std::string soundName(Condition& c) {
    return eng::cueFromName(c.args[0]) ? "" : "unknown sound " + c.args[0];
  }
  // Counts from the moment the runner was built, since sounds_ is filled by its journal
  // subscription.
  static long played(const ScenarioRunner& r, const std::string& name) {
    return std::count(r.sounds_.begin(), r.sounds_.end(), name);
  }

  static std::string parseCondition(const std::vector<std::string>& w, size_t i, Condition& c);
};

const ConditionRow
    ScenarioRunner::Rows::kConditions[] =
        {
            {"scene", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               eng::Scene* s = scene(r);
               if (s && s->name() == c.args[0]) return true;
               found = "the scene is \"" + (s ? s->name() : std::string()) + "\"";
               return false;
             }},
            {"active", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               if (find(r, c.args[0])) return true;
               found = c.args[0] + " is not active";
               return false;
             }},
            {"inactive", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               // Needs an object of that name in the scene, so a misspelt name fails here, while
               // "not active NAME" also passes when no such object exists.
               eng::Scene* s = scene(r);
               bool exists = false;
               if (s)
                 for (auto& o : s->objects())
                   if (o->name() == c.args[0]) exists = true;
               if (exists && !s->find(c.args[0])) return true;
               found = exists ? c.args[0] + " is active" : "no object named " + c.args[0];
               return false;
             }},
            {"attack-bar", 0, 0, nullptr,
             [](const ScenarioRunner&, const Condition& c, std::string& found) {
               return bar(c, found, true);
             }},
            {"defence-bar", 0, 0, nullptr,
             [](const ScenarioRunner&, const Condition& c, std::string& found) {
               return bar(c, found, false);
             }},
            {"mode", 1, 1, nullptr,
             [](const ScenarioRunner&, const Condition& c, std::string& found) {
               auto m = probe::mode();
               if (m && *m == c.args[0]) return true;
               found = "mode is \"" + m.value_or("") + "\"";
               return false;
             }},
            {"action", 1, 1, nullptr,
             [](const ScenarioRunner&, const Condition& c, std::string& found) {
               auto a = probe::action();
               if (a && *a == c.args[0]) return true;
               found = "action is \"" + a.value_or("") + "\"";
               return false;
             }},
            {"running", 0, 0, nullptr,
             [](const ScenarioRunner&, const Condition&, std::string& found) {
               return running(found, true);
             }},
            {"stopped", 0, 0, nullptr,
             [](const ScenarioRunner&, const Condition&, std::string& found) {
               return running(found, false);
             }},
            {"store", 2, 2,
             [](Condition& c) -> std::string {
               // Refuses a value that could never match, such as a word for an integer key, when
               // the script is read and not after a long run. Keys the game does not know pass
               // unchecked.
               const data::KeyInfo* key = data::findKey(c.args[0]);
               int32_t v;
               if (key && key->kind == eng::StoreKind::Int && !parseInt32(c.args[1], v))
                 return "store key " + c.args[0] + " holds an integer";
               return "";
             },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               std::string v;
               // A known key is compared through its getter, with no test whether anything is
               // stored under it; an unknown key must really be among the held entries, or the
               // condition fails as not stored.
               if (const data::KeyInfo* key = data::findKey(c.args[0])) {
                 v = storeValueText(r.engine_.store, *key);
               } else {
                 // A key the game does not know: as the store holds it, or absent.
                 bool stored = false;
                 for (const eng::StoreEntry& e : heldEntries(r.engine_.store))
                   if (e.key == c.args[0]) {
                     stored = true;
                     v = e.kind == eng::StoreKind::Int ? std::to_string(e.intValue) : e.stringValue;
                   }
                 if (!stored) {
                   found = c.args[0] + " is not stored";
                   return false;
                 }
               }
               if (v == c.args[1]) return true;
               found = c.args[0] + " is \"" + v + "\"";
               return false;
             }},
            // store-keys KEY...: the store holds exactly these keys, no more (a recording's close).
            {"store-keys", 0, 100000, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               // Both lists are sorted, so the script may name the keys in any order, and the
               // binary searches below depend on it.
               std::vector<std::string> want = c.args, have;
               for (const eng::StoreEntry& e : heldEntries(r.engine_.store)) have.push_back(e.key);
               std::sort(want.begin(), want.end());
               std::sort(have.begin(), have.end());
               if (want == have) return true;
               std::string extra, missing;
               for (const auto& k : have)
                 if (!std::binary_search(want.begin(), want.end(), k)) extra += " " + k;
               for (const auto& k : want)
                 if (!std::binary_search(have.begin(), have.end(), k)) missing += " " + k;
               // With Coin and Gem wanted and Coin and Level held, extra is " Level" and missing
               // is " Gem", which gives "the store also holds Level and lacks Gem".
               found = "the store " + (extra.empty() ? "" : "also holds" + extra) +
                       (extra.empty() || missing.empty() ? "" : " and ") +
                       (missing.empty() ? "" : "lacks" + missing);
               return false;
             }},
            {"record", 2, 2, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               // A record never written reads 0, as a key does.
               std::string v = "0";
               for (const eng::StoreEntry& e : r.engine_.store.records())
                 if (e.key == c.args[0])
                   v = e.kind == eng::StoreKind::Int ? std::to_string(e.intValue) : e.stringValue;
               if (v == c.args[1]) return true;
               found = "record " + c.args[0] + " is \"" + v + "\"";
               return false;
             }},
            {"text", 2, 2, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               eng::SceneObject* o = find(r, c.args[0]);
               eng::Text* t = o ? o->get<eng::Text>() : nullptr;
               if (t && t->text == c.args[1]) return true;
               found = !o   ? c.args[0] + " is not active"
                       : !t ? c.args[0] + " has no text"
                            : "the text is \"" + t->text + "\"";
               return false;
             }},
            {"focused", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               eng::SceneObject* f = r.engine_.events.focused();
               if (f && f->name() == c.args[0]) return true;
               found = f ? "the focus ring is on " + f->name() : "no focus ring is shown";
               return false;
             }},
            {"interactable", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               eng::SceneObject* o = find(r, c.args[0]);
               eng::Button* b = o ? o->get<eng::Button>() : nullptr;
               if (b && b->interactable) return true;
               found = !o   ? c.args[0] + " is not active"
                       : !b ? c.args[0] + " has no button"
                            : c.args[0] + " is not interactable";
               return false;
             }},
            {"log", 1, 1, nullptr,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               if (std::find(r.logLines_.begin(), r.logLines_.end(), c.args[0]) !=
                   r.logLines_.end())
                 return true;
               found = "no such line was logged";
               return false;
             }},
            {"event", 1, 64,
             [](Condition& c) -> std::string {
               for (size_t k = 1; k < c.args.size(); ++k)
                 if (c.args[k].find('=') == std::string::npos)
                   return "event parameters are written NAME=VALUE";
               return "";
             },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               // One event must satisfy all the parameters by itself; if an event of the right
               // name lacks one of them, the search goes on to the next. For "event buy item=sword
               // n=3", params must hold the pairs item, sword and n, 3, in any order.
               for (auto& e : r.events_) {
                 if (e.value("name", "") != c.args[0]) continue;
                 bool all = true;
                 for (size_t k = 1; k < c.args.size() && all; ++k) {
                   auto eq = c.args[k].find('=');
                   // Split at the first equals sign, so the value may contain more of them:
                   // "a=b=c" is the name a and the value b=c.
                   std::string pn = c.args[k].substr(0, eq), pv = c.args[k].substr(eq + 1);
                   bool seen = false;
                   for (auto& p : e["params"])
                     // Compared as strings: GCC 12 at -O3 reports a false out-of-bounds read
                     // (-Warray-bounds) in the json-to-string comparison inlined here.
                     if (p.size() == 2 && p[0].is_string() &&
                         p[0].get_ref<const std::string&>() == pn && jsonValueText(p[1]) == pv)
                       seen = true;
                   all = seen;
                 }
                 if (all) return true;
               }
               found = "no such event was logged";
               return false;
             }},
            {"sound", 1, 1, soundName,
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               long n = played(r, c.args[0]);
               if (n > 0) return true;
               found = c.args[0] + " was played " + std::to_string(n) + " times";
               return false;
             }},
            {"sound-count", 2, 2,
             [](Condition& c) -> std::string {
               if (std::string e = soundName(c); !e.empty()) return e;
               int32_t v;
               if (!parseInt32(c.args[1], v) || v < 0) return "sound-count takes a count";
               c.numbers = {static_cast<double>(v)};
               return "";
             },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               long n = played(r, c.args[0]);
               if (n == static_cast<long>(c.numbers[0])) return true;
               found = c.args[0] + " was played " + std::to_string(n) + " times";
               return false;
             }},
            {"save-failed", 0, 0, nullptr,
             [](const ScenarioRunner& r, const Condition&, std::string& found) {
               if (r.saveFailures_ > 0) return true;
               found = "no save has failed";
               return false;
             }},
            {"camera-position", 4, 4,
             [](Condition& c) { return numbers(c, "camera-position", 0, true); },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               return near(r, c, found, true, false);
             }},
            {"camera-target", 4, 4,
             [](Condition& c) { return numbers(c, "camera-target", 0, true); },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               return near(r, c, found, true, true);
             }},
            {"position", 5, 5, [](Condition& c) { return numbers(c, "position", 1, true); },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               return near(r, c, found, false, false);
             }},
            {"time-scale", 1, 1, [](Condition& c) { return numbers(c, "time-scale", 0, false); },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               const float scale = r.engine_.runtime.clock.timeScale();
               // The clock keeps a float and the script's number is a double: 0.1 as a float
               // differs from 0.1 by about 1.5e-9, so an exact comparison would fail.
               if (std::abs(scale - c.numbers[0]) <= 1e-6) return true;
               found = "the time scale is " + realText(scale);
               return false;
             }},
            {"analytics-check", 1, 1,
             [](Condition& c) -> std::string {
               const std::string& v = c.args[0];
               if (v == "pending" || v == "available" || v == "unavailable" || v == "error")
                 return "";
               return "analytics-check takes pending, available, unavailable or error";
             },
             [](const ScenarioRunner& r, const Condition& c, std::string& found) {
               const eng::DependencyCheck* check = r.engine_.analytics.lastCheck();
               // The order of the tests matters: the null check comes first, and a check that is
               // not complete reads as pending whatever its status. "not started" is not a word
               // the condition takes, so before a check exists none of the four words matches.
               const std::string status =
                   !check                                                  ? "not started"
                   : !check->isComplete()                                  ? "pending"
                   : check->status() == eng::DependencyStatus::Available   ? "available"
                   : check->status() == eng::DependencyStatus::Unavailable ? "unavailable"
                                                                           : "error";
               if (status == c.args[0]) return true;
               found = "the analytics check is " + status;
               return false;
             }},
};

std::string ScenarioRunner::Rows::parseCondition(const std::vector<std::string>& w, size_t i,
                                                 Condition& c) {
  // For "expect not active Boss" the caller passes i = 1: "not" sets negate, "active" is the name,
  // and Boss is the only argument. One "not" is taken; a second would be looked up as a
  // condition's name.
  if (i < w.size() && w[i] == "not") {
    c.negate = true;
    ++i;
  }
  if (i >= w.size()) return "missing condition";
  const std::string& name = w[i++];
  for (const ConditionRow& f : kConditions) {
    if (name != f.name) continue;
    c.args.assign(w.begin() + static_cast<long>(i), w.end());
    int n = static_cast<int>(c.args.size());
    if (n < f.minArgs || n > f.maxArgs)
      return std::string("condition ") + f.name + " takes " +
             (f.minArgs == f.maxArgs ? std::to_string(f.minArgs)
                                     : "at least " + std::to_string(f.minArgs)) +
             " argument" + (f.maxArgs == 1 ? "" : "s");
    c.form = &f;
    return f.parse ? f.parse(c) : "";
  }
  return "unknown condition " + name;
}

const CommandRow ScenarioRunner::Rows::kCommands[] = {
    {"wait",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       TimeWord t = w.size() == 2 ? parseTime(w[1], c.seconds) : TimeWord::NotANumber;
       if (t == TimeWord::NotANumber) return "wait takes a number of seconds";
       if (t == TimeWord::OutOfBounds) return timeOutOfBounds("wait", w[1]);
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       for (long i = 0; i < frames(r, c.seconds); ++i) frame(r);
       return std::nullopt;
     }},
    {"wait-for",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       c.seconds = 30;
       // A trailing number is the time-out when the words before it make a whole condition
       // ("wait-for store Coin 200" waits for 200 coins; "wait-for store Coin 200 5" for 5 s).
       std::vector<std::string> cond(w.begin() + 1, w.end());
       double s = 0;
       TimeWord t = cond.size() > 1 ? parseTime(cond.back(), s) : TimeWord::NotANumber;
       if (t != TimeWord::NotANumber) {
         std::vector<std::string> shorter(cond.begin(), cond.end() - 1);
         // Tried on a separate condition, because a failed parse may leave words or a negation
         // behind. "store Coin" has one argument where two are needed, so for "store Coin 200"
         // this attempt fails and the whole line is read again below.
         Condition cc;
         if (parseCondition(shorter, 0, cc).empty()) {
           // Complained about only when the shorter condition is whole; otherwise the large or
           // negative number belongs to the condition, as in "store Coin -5".
           if (t == TimeWord::OutOfBounds) return timeOutOfBounds("wait-for", cond.back());
           c.condition = cc;
           c.seconds = s;
           return "";
         }
       }
       return parseCondition(cond, 0, c.condition);
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       long limit = frames(r, c.seconds);
       std::string why;
       // Checked before each frame, so a condition that already holds costs no frame. With a
       // time-out of 1 s at 60 frames a second, limit is 60: up to 61 checks with 60 frames
       // between them.
       for (long i = 0;; ++i) {
         if (r.holds(c.condition, &why)) {
           r.noteExpected(c.condition);
           return std::nullopt;
         }
         if (i >= limit) break;
         frame(r);
       }
       std::ostringstream msg;
       msg << "timed out after " << c.seconds << " s: " << why;
       return msg.str();
     }},
    // `tap` alone presses at once; `tap perfect|right|wrong [S]` waits for the needle's zone.
    {"tap",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       if (w.size() == 1) return "";
       c.seconds = 30;
       if (w[1] != "perfect" && w[1] != "right" && w[1] != "wrong")
         return "tap takes perfect, right or wrong";
       c.args = {w[1]};
       TimeWord t = w.size() == 3 ? parseTime(w[2], c.seconds) : TimeWord::Ok;
       if (w.size() > 3 || t == TimeWord::NotANumber)
         return "tap " + w[1] + " takes at most a time-out in seconds";
       if (t == TimeWord::OutOfBounds) return timeOutOfBounds("tap " + w[1], w[2]);
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       if (c.args.empty()) {
         pressNowhere(r);
         frame(r);
         return std::nullopt;
       }
       long limit = frames(r, c.seconds);
       const std::string& want = c.args[0];
       for (long i = 0; i <= limit; ++i) {
         auto bar = probe::raisedBar();
         // A bar that is raised but standing still is passed over. The zone is looked at between
         // frames, and the press is queued at that same clock time, before the next frame can move
         // the needle on.
         if (bar && bar->moving && want == probe::zoneName(probe::zoneOf(*bar))) {
           pressNowhere(r);
           frame(r);
           return std::nullopt;
         }
         frame(r);
       }
       return "no moving bar stood in the " + want + " zone within the time-out";
     }},
    {"click",
     [](const std::vector<std::string>& w, Command& c) {
       return oneWord(w, c, "click takes an object name");
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       // The click goes in as a press at the middle of the object on screen and passes through the
       // input queue; the button is not called directly. Only the button's presence is checked
       // here, not whether it is interactable.
       eng::SceneObject* o = find(r, c.args[0]);
       if (!o || !o->get<eng::Button>()) return "no active object " + c.args[0] + " with a button";
       r.engine_.runtime.input.queuePress(eng::EventSystem::screenCenter(*o),
                                          r.engine_.runtime.clock.realTime());
       frame(r);
       return std::nullopt;
     }},
    {"store",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       if (w.size() != 4 || w[1] != "set") return "store takes: set KEY VALUE";
       const data::KeyInfo* key = data::findKey(w[2]);
       if (!key) return "unknown store key " + w[2];
       int32_t v;
       if (key->kind == eng::StoreKind::Int && !parseInt32(w[3], v))
         return "store key " + w[2] + " takes an integer";
       if (key->kind == eng::StoreKind::String && !plainText(w[3])) return kPlainTextRule;
       c.args = {w[2], w[3]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       // Scripts write any value on purpose, as the store tool does: raw, past the key's range.
       if (data::findKey(c.args[0])->kind == eng::StoreKind::Int) {
         // Cannot fail, and neither can the key lookup above: the line was refused on reading if
         // the key was unknown or the word no integer.
         int32_t v = 0;
         parseInt32(c.args[1], v);
         r.engine_.store.setInt(c.args[0], v);
       } else {
         r.engine_.store.setString(c.args[0], c.args[1]);
       }
       // Quoted, so that a text with spaces or quotes splits into the same words when the line is
       // read back.
       setting(r, "store set " + quoteWord(c.args[0]) + " " + quoteWord(c.args[1]));
       return std::nullopt;
     }},
    {"ads",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       if (w.size() != 3 || !adSetting(w[1], w[2]))
         return "ads takes: ready on|off, init on|off, or result finished|skipped|failed";
       c.args = {w[1], w[2]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       setAds(r.engine_.ads.settings, c.args[0], c.args[1]);
       setting(r, "ads " + c.args[0] + " " + c.args[1]);
       return std::nullopt;
     }},
    {"analytics",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       if (w.size() != 3 || w[1] != "deps" || !analyticsOutcome(w[2]))
         return "analytics takes: deps available|unavailable|error";
       c.args = {w[2]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       r.engine_.analytics.settings.dependencyOutcome = dependencyStatus(c.args[0]);
       setting(r, "analytics deps " + c.args[0]);
       return std::nullopt;
     }},
    {"expect",
     [](const std::vector<std::string>& w, Command& c) {
       return parseCondition(w, 1, c.condition);
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       std::string why;
       // Looks once and runs no frame; a condition that needs time to come true belongs in
       // wait-for.
       if (!r.holds(c.condition, &why)) return "expectation failed: " + why;
       r.noteExpected(c.condition);
       return std::nullopt;
     }},
    {"screenshot",
     [](const std::vector<std::string>& w, Command& c) {
       return oneWord(w, c, "screenshot takes a file name");
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       if (r.hooks_.screenshot) return r.hooks_.screenshot(c.args[0]);
       // Passing without a picture would look like a picture was taken.
       return "screenshot needs a window; this run is headless";
     }},
    // gamepad B: in a window, a gamepad button through the window's events.
    {"gamepad",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       static const std::set<std::string> kButtons = {"a", "b", "up", "down", "left", "right"};
       if (w.size() != 2 || !kButtons.count(w[1]))
         return "gamepad takes a, b, up, down, left or right";
       c.args = {w[1]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       if (!r.hooks_.gamepad) return std::string("gamepad needs a window; this run is headless");
       // A returned text is the reason for a failure; otherwise one frame runs, so that the button
       // reaches the game before the next command.
       if (auto e = r.hooks_.gamepad(c.args[0])) return e;
       r.hooks_.frame();
       return std::nullopt;
     }},
    // The lines of a recording: what a played run met, replayed exactly.
    // step DT: one frame whose clock advances by the measured DT.
    {"step",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       // A measured frame time, as the window's loop caps it; never a jump past a second.
       if (w.size() != 2 || !parseReal(w[1], c.seconds) || c.seconds < 0 || c.seconds > 1)
         return "step takes a frame time from 0 to 1 second";
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       // Without a step hook the plain frame hook runs instead, and the measured time is not
       // passed on.
       if (r.hooks_.step)
         r.hooks_.step(c.seconds);
       else
         frame(r);
       return std::nullopt;
     }},
    // tick N: N frames at the run's fixed step.
    {"tick",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       int32_t n = 0;
       // 86400 * 1000 is a day of frames at 1000 a second, the highest rate setup fps allows; it
       // is 86,400,000 and fits in an int32.
       if (w.size() != 2 || !parseInt32(w[1], n) || n < 1 || n > 86400 * 1000)
         return "tick takes a number of frames";
       c.count = n;
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       for (long i = 0; i < c.count; ++i) frame(r);
       return std::nullopt;
     }},
    // press X Y T: a press for the next frame at screen X Y, stamped T.
    {"press",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       double x = 0, y = 0, t = 0;
       if (w.size() != 4 || !parseReal(w[1], x) || !parseReal(w[2], y) || !parseReal(w[3], t) ||
           std::abs(x) > 1e9 || std::abs(y) > 1e9 || t < 0 || t > kMaxScriptSeconds * 1000)
         return "press takes X Y and the press's time";
       c.numbers = {x, y, t};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       // Queued without a frame, so several press lines can gather for the one step or tick that
       // follows, each with its own time.
       r.engine_.runtime.input.queuePress(
           eng::Vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])),
           c.numbers[2]);
       return std::nullopt;
     }},
    // ad-close finished|skipped: the player ended the ad on screen.
    {"ad-close",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       if (w.size() != 2 || (w[1] != "finished" && w[1] != "skipped"))
         return "ad-close takes finished or skipped";
       c.args = {w[1]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       // A replay that has drifted from its recording shows here: the ad the player closed is not
       // on screen, and the script stops at this line.
       if (!r.engine_.ads.showing()) return std::string("no ad is showing");
       r.engine_.ads.finishShowing(c.args[0] == "finished" ? eng::AdResult::Finished
                                                           : eng::AdResult::Skipped);
       return std::nullopt;
     }},
    // analytics-arrive: the next frame the start-up check arrives.
    {"analytics-arrive",
     [](const std::vector<std::string>& w, Command& c) {
       return noWords(w, c, "analytics-arrive takes nothing");
     },
     [](ScenarioRunner& r, const Command&) -> std::optional<std::string> {
       // Pairs with "setup analytics hold", which sets the arrival to WhenAllowed; this line is
       // the permission that the held check waits for.
       r.engine_.analytics.allowArrival();
       return std::nullopt;
     }},
    // screen W H: the window's size from the next frame on.
    {"screen",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       int32_t width = 0, height = 0;
       if (w.size() != 3 || !parseInt32(w[1], width) || !parseInt32(w[2], height) || width < 1 ||
           height < 1 || width > 65536 || height > 65536)
         return "screen takes a width and a height in pixels";
       c.numbers = {static_cast<double>(width), static_cast<double>(height)};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       r.engine_.runtime.screen.width = static_cast<int>(c.numbers[0]);
       r.engine_.runtime.screen.height = static_cast<int>(c.numbers[1]);
       return std::nullopt;
     }},
    // key K: a key for the next frame: a letter (a shortcut) or a menu key.
    {"key",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       // Only names that keyBitOf knows get past this, so the command can dereference its result
       // without a test.
       if (w.size() != 2 || !eng::keyBitOf(w[1]))
         return "key takes a letter from a to z, tab, enter, escape, up, down, left or right";
       c.args = {w[1]};
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       r.engine_.runtime.input.queueKeyBit(*eng::keyBitOf(c.args[0]));
       return std::nullopt;
     }},
    // time-scale S: the front end set the time scale (a pause).
    {"time-scale",
     [](const std::vector<std::string>& w, Command& c) -> std::string {
       // The scale is kept in c.seconds, although it is no time. run adds up seconds only for wait
       // and step, so it does not count towards the script's length.
       if (w.size() != 2 || !parseReal(w[1], c.seconds) || c.seconds < 0 || c.seconds > 100)
         return "time-scale takes a scale from 0 to 100";
       return "";
     },
     [](ScenarioRunner& r, const Command& c) -> std::optional<std::string> {
       r.engine_.runtime.clock.setTimeScale(static_cast<float>(c.seconds));
       return std::nullopt;
     }},
};

// The inverse of splitWords, which reads a word written this way back as the same word. An empty
// word becomes a pair of quotes, since it would vanish otherwise. A leading # is quoted because a
// line starting with one is skipped as a comment. The word a"b is written "a\"b".
std::string quoteWord(const std::string& word) {
  bool plain = !word.empty() && word[0] != '#';
  for (char ch : word)
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '"' || ch == '\\' || ch == '\n')
      plain = false;
  if (plain) return word;
  std::string out = "\"";
  for (char ch : word) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string numberText(double v) { return realText(v); }

// Covers the settings that live in the engine. The date, seed, frame rate, starting store and
// records are not touched here, so the caller has to deal with them itself.
void applySetup(const Setup& setup, eng::Engine& engine) {
  if (setup.analyticsDeps)
    engine.analytics.settings.dependencyOutcome = dependencyStatus(*setup.analyticsDeps);
  // Keeps the check back until an analytics-arrive line allows it, so that a replay can let it in
  // at the recorded frame.
  if (setup.analyticsHeld) engine.analytics.settings.arrival = eng::CheckArrival::WhenAllowed;
  for (const auto& [what, v] : setup.ads) setAds(engine.ads.settings, what, v);
  if (setup.interactiveAdSeconds) {
    engine.ads.settings.interactive = true;
    engine.ads.settings.adSeconds = *setup.interactiveAdSeconds;
  }
  if (setup.mute) engine.runtime.cues.setMutedForRun(true);
  if (setup.theme) {
    engine.runtime.pins.environmentGroup = setup.theme->first;
    engine.runtime.pins.environmentTheme = setup.theme->second;
  }
  if (setup.screen) {
    engine.runtime.screen.width = setup.screen->first;
    engine.runtime.screen.height = setup.screen->second;
  }
}

// Words are parted by spaces, tabs or carriage returns. A quote opens a quoted word only at its
// start, so a"b stays one plain word, and text right after a closing quote starts a new one: "a"b
// gives a and b. False means a quote that was never closed, and words then holds only the words
// before it.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char ch = line[i++];
        // A backslash works only inside quotes. \n gives the letter n, not a line break. At the
        // very end of the line it has nothing to escape, is kept as it is, and the word then fails
        // as unclosed.
        if (ch == '\\' && i < line.size()) {
          w += line[i++];
        } else if (ch == '"') {
          closed = true;
          break;
        } else {
          w += ch;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        w += line[i++];
    }
    // Reached with an empty w only for a pair of quotes, which is how a script asks for an empty
    // text.
    words.push_back(std::move(w));
  }
  return true;
}

std::optional<std::string> parseScript(const std::string& text, const std::string& file,
                                       Script& out) {
  out.file = file;
  out.commands.clear();
  out.setup = Setup{};
  // An editor's byte-order mark is not part of the first line.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A line ends at LF, CRLF or a lone CR (an old editor's), so no file reads as one long line.
  std::string lines;
  lines.reserve(text.size());
  // Turns each line ending into one LF. The letter a, CR, b, CR, LF, c becomes three lines;
  // without the skip after CR, the CRLF would count twice and the line numbers in messages would
  // be off.
  for (size_t i = text.starts_with(kBom) ? kBom.size() : 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
    } else {
      lines += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  std::istringstream in(lines);
  std::string line;
  int lineNo = 0;
  std::vector<std::string> w;
  auto err = [&](const std::string& why) {
    return file + ":" + std::to_string(lineNo) + ": " + why;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!splitWords(line, w)) return err("unterminated quote");
    Command c;
    c.line = lineNo;
    // The line has a character that is no blank, so after a successful split there is at least one
    // word.
    const std::string& cmd = w[0];
    if (cmd == "setup") {
      // Read before boot, so only before the commands that run after it.
      if (!out.commands.empty()) return err("setup lines come before the first command");
      std::string e = parseSetup(w, out.setup);
      if (!e.empty()) return err(e);
      continue;
    }
    for (const CommandRow& row : ScenarioRunner::Rows::kCommands)
      if (cmd == row.name) c.form = &row;
    // form stays null when no row matched; past this line it is set, and execute relies on that.
    if (!c.form) return err("unknown command " + cmd);
    if (std::string e = c.form->parse(w, c); !e.empty()) return err(e);
    out.commands.push_back(std::move(c));
  }
  // Passing on nothing run would look like a run that passed.
  if (out.commands.empty()) return file + ": the script has no command";
  return std::nullopt;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& text) {
  // Not blocking: a FIFO with no writer must not hang the run before it is found not a file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  // Closes the descriptor on every way out from here. The returned texts are built before it runs,
  // so close cannot change the errno they report.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  // Asks about the open descriptor and not the path, so the answer is about the very file that is
  // read below, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return std::string(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return std::string("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return std::string("it is not a regular file");
  std::ostringstream limit;
  limit << "it is larger than " << kMaxScriptBytes / (1024 * 1024) << " MB";
  if (st.st_size > static_cast<off_t>(kMaxScriptBytes)) return limit.str();
  text.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string(std::strerror(errno));
    if (n == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) return limit.str();
    text.append(buf, static_cast<size_t>(n));
  }
  return std::nullopt;
}

// Returns 0 when the script is ready, 1 when its text has an error, and 2 when it cannot be read
// or would replay on the player's own store. error is set for 1 and 2.
int loadScript(const std::string& path, Script& out, std::string& error, bool dataDirGiven) {
  std::string text;
  if (auto why = readScriptFile(path, text)) {
    error = "relic-skirmish: cannot read script " + path + ": " + *why;
    return 2;
  }
  if (auto e = parseScript(text, path, out)) {
    error = *e;
    return 1;
  }
  // A recording that lost its header (cut, or edited) would replay on the player's own progress.
  const bool recorded = std::any_of(out.commands.begin(), out.commands.end(), [](const Command& c) {
    // string_view compares the characters; form's name is a plain char pointer, and == between
    // that and a literal would compare addresses.
    const std::string_view name = c.form->name;
    return name == "step" || name == "tick" || name == "press";
  });
  // freshStore is set by any setup store, store-text or record line that was accepted. A given
  // data folder is taken as the user's own choice of where to play.
  if (recorded && !out.setup.freshStore && !dataDirGiven) {
    error = "relic-skirmish: " + path +
            " replays a recording (step, tick, press lines) but has no setup store lines to start "
            "from; it would play on your own progress: give --data-dir DIR to replay it there";
    return 2;
  }
  return 0;
}

// The subscription starts here, so build the runner before the events a script asks about can
// happen; anything journalled earlier is not seen by log, event, sound or save-failed.
ScenarioRunner::ScenarioRunner(eng::Engine& engine, Hooks hooks, int fps)
    : engine_(engine), hooks_(std::move(hooks)), fps_(fps) {
  subscription_ =
      engine_.runtime.journal.subscribe([this](const std::string& type, const eng::Json& f) {
        if (type == "log") logLines_.push_back(f.value("text", ""));
        if (type == "event") events_.push_back(f);
        if (type == "sound") sounds_.push_back(f.value("name", ""));
        if (type == "store-rollback") ++saveFailures_;
      });
}

// The callback holds a pointer to this runner, so it must be gone before the runner is.
ScenarioRunner::~ScenarioRunner() { engine_.runtime.journal.unsubscribe(subscription_); }

// why is optional and is written only when the result is false. check describes the plain
// condition, so for a negated one that fails its text is replaced: "not scene Menu" in the scene
// Menu gives "the condition holds".
bool ScenarioRunner::holds(const Condition& c, std::string* why) const {
  std::string found;
  bool r = c.form->check(*this, c, found);
  if (c.negate) {
    r = !r;
    if (!r) found = "the condition holds";
  }
  if (!r && why) *why = std::move(found);
  return r;
}

std::optional<std::string> ScenarioRunner::run(const Script& script) {
  // A whole script is bounded as each of its lines is: at most a day of frames (their time,
  // unscaled), so that no file, however long, runs for ever.
  double total = 0;
  // The whole list is added up before the first command runs, so an overlong script fails at once
  // and not after hours of play.
  for (const Command& c : script.commands) {
    const std::string_view name = c.form->name;
    if (name == "wait" || name == "step") total += c.seconds;
    // At 50 frames a second, tick 100 adds 2 seconds.
    if (name == "tick") total += static_cast<double>(c.count) / fps_;
    if (total > kMaxScriptSeconds)
      return script.file + ":" + std::to_string(c.line) +
             ": the script's frames add up to more than " + realText(kMaxScriptSeconds) +
             " seconds (a day) here";
  }
  for (const Command& c : script.commands) {
    if (auto e = execute(c)) return script.file + ":" + std::to_string(c.line) + ": " + *e;
  }
  return std::nullopt;
}

// Called only after a condition has held. A script that asks for save-failed wanted the failure,
// and the flag remembers that; "not save-failed" does not set it.
void ScenarioRunner::noteExpected(const Condition& c) {
  if (std::string_view(c.form->name) == "save-failed" && !c.negate) saveFailureExpected_ = true;
}

std::optional<std::string> ScenarioRunner::execute(const Command& c) {
  return c.form->run(*this, c);
}

}  // namespace app
