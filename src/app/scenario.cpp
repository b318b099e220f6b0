/*
 * Reads a line-based script that plays the game, parses it whole, and then runs it against the
 * engine. loadScript reads the file; parseScript splits each line with splitWords and turns it
 * into a start setting in Setup or a Command, with parseCondition reading what wait-for and expect
 * test. applySetup and ScenarioRunner use the parsed words without checking them again, so they
 * rely on the checks made while parsing. The runner moves the game on through its frame and step
 * hooks, and answers log, event, sound and save conditions from what it gathered from the journal.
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
#include <sstream>
#include <string_view>

#include "app/game_probe.h"
#include "app/numbers.h"
#include "data/keys.h"
#include "platform/core/charconv.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

// Three answers rather than two, because wait-for must tell a last word that belongs to its
// condition from a time-out that is merely out of range.
enum class TimeWord { NotANumber, OutOfBounds, Ok };

// A time in seconds. A word that reads as a number but is negative, not finite or longer than
// a script may ask for is a number all the same, so that the message can be about the time.
TimeWord parseTime(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // A leading plus is stepped over by hand. A lone "+" then leaves nothing to read and is turned
  // down by the b == e test below.
  if (b != e && *b == '+') ++b;
  double v = 0;
  auto [p, ec] = eng::fromChars(b, e, v);
  // The whole-word test comes before the range test: "5s" stops short of the end and is no number,
  // while "-1" is read to its end and is out of bounds.
  if (p != e || b == e) return TimeWord::NotANumber;
  if (ec != std::errc() || !std::isfinite(v) || v < 0 || v > kMaxScriptSeconds)
    return TimeWord::OutOfBounds;
  // Written on success only, so a default the caller put there survives a failed parse.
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
  // The parser writes straight into out, so out may have changed even when the answer is false, as
  // with "5x". Callers must look at the result before the value.
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = eng::fromChars(b, e, out);
  return b != e && ec == std::errc() && p == e && std::isfinite(out);
}

// The value of a store key as the scripts write it: integers in decimal, strings as they are.
std::string storeValueText(eng::ProgressStore& store, const data::KeyInfo& key) {
  if (key.kind == eng::StoreKind::Int) return std::to_string(store.getInt(std::string(key.name)));
  return store.getString(std::string(key.name));
}

// dump() would put quotes round a string, so strings are taken bare. The number 3 gives 3 and the
// string "abc" gives abc, which is how a script writes them.
std::string jsonValueText(const eng::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Parses a condition from words[i...]; returns an error or empty.
std::string parseCondition(const std::vector<std::string>& w, size_t i, Condition& c) {
  using K = Condition::Kind;
  // negate is only ever switched on here and numbers is only appended to below, so c must come in
  // fresh. One "not" is taken; a second is looked up as a condition's name and refused.
  if (i < w.size() && w[i] == "not") {
    c.negate = true;
    ++i;
  }
  if (i >= w.size()) return "missing condition";
  const std::string& name = w[i++];
  std::vector<std::string> rest(w.begin() + static_cast<long>(i), w.end());
  struct Form {
    const char* name;
    K kind;
    int minArgs, maxArgs;
  };
  // The counts leave out the condition's own name. event is the one form with a range: the event's
  // name and up to 63 parameters. A new kind needs a row here and a case in ScenarioRunner::holds.
  static const Form forms[] = {
      {"scene", K::Scene, 1, 1},
      {"active", K::Active, 1, 1},
      {"inactive", K::Inactive, 1, 1},
      {"attack-bar", K::AttackBar, 0, 0},
      {"defence-bar", K::DefenceBar, 0, 0},
      {"mode", K::Mode, 1, 1},
      {"action", K::Action, 1, 1},
      {"running", K::Running, 0, 0},
      {"stopped", K::Stopped, 0, 0},
      {"store", K::Store, 2, 2},
      {"text", K::Text, 2, 2},
      {"interactable", K::Interactable, 1, 1},
      {"log", K::Log, 1, 1},
      {"event", K::Event, 1, 64},
      {"sound", K::Sound, 1, 1},
      {"sound-count", K::SoundCount, 2, 2},
      {"save-failed", K::SaveFailed, 0, 0},
      {"camera-position", K::CameraPosition, 4, 4},
      {"camera-target", K::CameraTarget, 4, 4},
      {"position", K::Position, 5, 5},
      {"time-scale", K::TimeScale, 1, 1},
      {"analytics-check", K::AnalyticsCheck, 1, 1},
  };
  for (const Form& f : forms) {
    if (name != f.name) continue;
    int n = static_cast<int>(rest.size());
    // holds indexes args and numbers without looking at their sizes, so a wrong count has to be
    // stopped here.
    if (n < f.minArgs || n > f.maxArgs)
      return std::string("condition ") + f.name + " takes " +
             (f.minArgs == f.maxArgs ? std::to_string(f.minArgs)
                                     : "at least " + std::to_string(f.minArgs)) +
             " argument" + (f.maxArgs == 1 ? "" : "s");
    c.kind = f.kind;
    c.args = rest;
    // holds dereferences the result of findKey without a test, so an unknown key must not get past
    // this point.
    if (f.kind == K::Store) {
      const data::KeyInfo* key = data::findKey(rest[0]);
      if (!key) return "unknown store key " + rest[0];
      int32_t v;
      if (key->kind == eng::StoreKind::Int && !parseInt32(rest[1], v))
        return "store key " + rest[0] + " holds an integer";
    }
    // A misspelt sound is refused now, because later it would just have a count of 0, and "not
    // sound" with that name would hold at every test.
    if ((f.kind == K::Sound || f.kind == K::SoundCount) && !eng::cueFromName(rest[0]))
      return "unknown sound " + rest[0];
    if (f.kind == K::SoundCount) {
      int32_t v;
      if (!parseInt32(rest[1], v) || v < 0) return "sound-count takes a count";
    }
    if (f.kind == K::CameraPosition || f.kind == K::CameraTarget || f.kind == K::Position ||
        f.kind == K::TimeScale) {
      // X Y Z and a tolerance (after the object's name for position), or the scale alone.
      const size_t first = f.kind == K::Position ? 1 : 0;
      // Numbers go into c.numbers without the object's name, so all three place conditions share
      // one layout. "position Box 1 2 3 0.5" keeps Box in args[0] and gives numbers {1, 2, 3,
      // 0.5}, with the tolerance last.
      for (size_t k = first; k < rest.size(); ++k) {
        double v = 0;
        if (!parseReal(rest[k], v)) return std::string(f.name) + " takes numbers, not " + rest[k];
        c.numbers.push_back(v);
      }
      if (f.kind != K::TimeScale && c.numbers.back() < 0)
        return std::string(f.name) + ": the tolerance is not negative";
    }
    if (f.kind == K::AnalyticsCheck && rest[0] != "pending" && rest[0] != "available" &&
        rest[0] != "unavailable" && rest[0] != "error")
      return "analytics-check takes pending, available, unavailable or error";
    // The first word is the event's name, so the check for "=" starts at the second.
    if (f.kind == K::Event)
      for (size_t k = 1; k < rest.size(); ++k)
        if (rest[k].find('=') == std::string::npos)
          return "event parameters are written NAME=VALUE";
    return "";
  }
  return "unknown condition " + name;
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

// Used for both the setup lines and the ads command. It checks nothing: a value other than "on"
// counts as off, and a result other than finished or skipped counts as failed, so the words must
// have passed the parser.
void setAds(eng::AdSettings& ads, const std::string& what, const std::string& v) {
  if (what == "ready") ads.fill = v == "on";
  if (what == "init") ads.initSucceeds = v == "on";
  if (what == "result")
    ads.outcome = v == "finished"  ? eng::AdResult::Finished
                  : v == "skipped" ? eng::AdResult::Skipped
                                   : eng::AdResult::Failed;
}

// "error" has no test of its own; it is what remains after the other two words.
eng::DependencyStatus dependencyStatus(const std::string& v) {
  return v == "available"     ? eng::DependencyStatus::Available
         : v == "unavailable" ? eng::DependencyStatus::Unavailable
                              : eng::DependencyStatus::CheckFailed;
}

std::string parseSetup(const std::vector<std::string>& w, Setup& setup) {
  // A bare "setup" leaves this empty, matches no branch and ends at the message that lists the
  // choices.
  const std::string what = w.size() > 1 ? w[1] : "";
  if (what == "seed") {
    uint64_t seed = 0;
    if (w.size() != 3 || !parseInteger(w[2], seed))
      return "setup seed takes a non-negative integer";
    setup.seed = seed;
  } else if (what == "fps") {
    int32_t fps = 0;
    if (w.size() != 3 || !parseInt32(w[2], fps) || fps < 1 || fps > 1000)
      return "setup fps takes an integer from 1 to 1000";
    setup.fps = fps;
  } else if (what == "analytics") {
    if (w.size() == 3 && w[2] == "hold") {
      setup.analyticsHeld = true;
    } else if (w.size() == 4 && w[2] == "deps" &&
               (w[3] == "available" || w[3] == "unavailable" || w[3] == "error")) {
      setup.analyticsDeps = w[3];
    } else {
      return "setup analytics takes: deps available|unavailable|error, or hold";
    }
  } else if (what == "ads") {
    if (w.size() == 4 && w[2] == "interactive") {
      double seconds = 0;
      // Out of bounds and not a number share one message here, unlike in wait. A length of 0 is
      // accepted.
      if (parseTime(w[3], seconds) != TimeWord::Ok)
        return "setup ads interactive takes the ad's length in seconds";
      setup.interactiveAdSeconds = seconds;
    } else if (w.size() == 4 && ((w[2] == "ready" && (w[3] == "on" || w[3] == "off")) ||
                                 (w[2] == "init" && (w[3] == "on" || w[3] == "off")) ||
                                 (w[2] == "result" &&
                                  (w[3] == "finished" || w[3] == "skipped" || w[3] == "failed")))) {
      // Kept as a list in script order. applySetup replays it, so when two lines set the same
      // thing the later one wins.
      setup.ads.emplace_back(w[2], w[3]);
    } else {
      return "setup ads takes: ready on|off, init on|off, result finished|skipped|failed, or "
             "interactive SECONDS";
    }
  } else if (what == "store") {
    if (w.size() == 3 && w[2] == "fresh") {
      setup.freshStore = true;
    } else if (w.size() == 4) {
      const data::KeyInfo* key = data::findKey(w[2]);
      if (!key) return "unknown store key " + w[2];
      int32_t v;
      if (key->kind == eng::StoreKind::Int && !parseInt32(w[3], v))
        return "store key " + w[2] + " takes an integer";
      // A starting value implies a fresh store, so "setup store KEY VALUE" needs no "setup store
      // fresh" line beside it.
      setup.freshStore = true;
      setup.store.emplace_back(w[2], w[3]);
    } else {
      return "setup store takes: fresh, or KEY VALUE";
    }
  } else if (what == "mute") {
    if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return "setup mute takes on or off";
    setup.mute = w[2] == "on";
  } else if (what == "screen") {
    int32_t width = 0, height = 0;
    if (w.size() != 4 || !parseInt32(w[2], width) || !parseInt32(w[3], height) || width < 1 ||
        height < 1 || width > 65536 || height > 65536)
      return "setup screen takes a width and a height in pixels";
    setup.screen = {width, height};
  } else {
    return "setup takes seed, fps, analytics, ads, store, screen or mute";
  }
  return "";
}

}  // namespace

// The reverse of splitWords: the result is read back there as one word with the same text. Plain
// words stay as they are, an empty word becomes "", and a "b" becomes "a \"b\"". A word that
// starts with # is quoted because parseScript skips a line that begins with one.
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

// Carries over the analytics, ads, mute and screen settings only. The seed, the frame rate and the
// store's starting values are left in setup and do not reach the engine through this function.
void applySetup(const Setup& setup, eng::Engine& engine) {
  if (setup.analyticsDeps)
    engine.analytics.settings.dependencyOutcome = dependencyStatus(*setup.analyticsDeps);
  // With this set, the script's analytics-arrive command is what calls allowArrival.
  if (setup.analyticsHeld) engine.analytics.settings.arrival = eng::CheckArrival::WhenAllowed;
  for (const auto& [what, v] : setup.ads) setAds(engine.ads.settings, what, v);
  // The one length sets two fields: giving it also switches interactive ads on, and without it
  // both keep the values they had.
  if (setup.interactiveAdSeconds) {
    engine.ads.settings.interactive = true;
    engine.ads.settings.adSeconds = *setup.interactiveAdSeconds;
  }
  // "setup mute off" does nothing to the engine; its one effect is to cancel an earlier "setup
  // mute on" in the same script.
  if (setup.mute) engine.runtime.cues.setMutedForRun(true);
  if (setup.screen) {
    engine.runtime.screen.width = setup.screen->first;
    engine.runtime.screen.height = setup.screen->second;
  }
}

// Splits at blanks, with carriage returns counted as blanks so that lines ending in CR LF read the
// same. Returns false when a quote is not closed; words then holds just the words before it.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string w;
    // A quote opens a quoted word only as the word's first character: ab"c is one plain word with
    // the quote in it. After a closing quote a new word begins even without a blank, so "a"b gives
    // a and b.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char ch = line[i++];
        // A backslash takes the next character as it is, whichever it is: \" gives a quote and \n
        // gives the letter n, not a line break. Outside quotes a backslash is an ordinary
        // character.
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
    // Reached for "" as well, so an empty word is kept and counts as an argument.
    words.push_back(std::move(w));
  }
  return true;
}

std::optional<std::string> parseScript(const std::string& text, const std::string& file,
                                       Script& out) {
  // All of out is reset first, so a Script can be used again. After an error it holds what was
  // read from the lines before the bad one.
  out.file = file;
  out.commands.clear();
  out.setup = Setup{};
  // An editor's byte-order mark is not part of the first line.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
  std::string line;
  int lineNo = 0;
  std::vector<std::string> w;
  // Captures lineNo by reference, so each message names the line being read at that moment, as in
  // "file:12: why".
  auto err = [&](const std::string& why) {
    return file + ":" + std::to_string(lineNo) + ": " + why;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A # starts a comment only as the first character of a line that is not blank; further along
    // it belongs to a word. Lines that pass have something in them, so w[0] exists below.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!splitWords(line, w)) return err("unterminated quote");
    Command c;
    c.line = lineNo;
    const std::string& cmd = w[0];
    using K = Command::Kind;
    if (cmd == "setup") {
      // Read before boot, so only before the commands that run after it.
      if (!out.commands.empty()) return err("setup lines come before the first command");
      std::string e = parseSetup(w, out.setup);
      if (!e.empty()) return err(e);
      continue;
    }
    if (cmd == "wait") {
      c.kind = K::Wait;
      // A wrong count of words is treated as no number, so both cases give the same message and
      // w[1] is read only when it is there.
      TimeWord t = w.size() == 2 ? parseTime(w[1], c.seconds) : TimeWord::NotANumber;
      if (t == TimeWord::NotANumber) return err("wait takes a number of seconds");
      if (t == TimeWord::OutOfBounds) return err(timeOutOfBounds("wait", w[1]));
    } else if (cmd == "wait-for") {
      c.kind = K::WaitFor;
      c.seconds = 30;
      // A trailing number is the time-out when the words before it make a whole condition
      // ("wait-for store Coin 200" waits for 200 coins; "wait-for store Coin 200 5" for 5 s).
      std::vector<std::string> cond(w.begin() + 1, w.end());
      double s = 0;
      // A single word cannot be both a condition and a time-out, so it is not tried as a time.
      TimeWord t = cond.size() > 1 ? parseTime(cond.back(), s) : TimeWord::NotANumber;
      // Out-of-range numbers are tried as well. In "store Coin -5" the words before -5 are no
      // whole condition, so it stays the value waited for; in "store Coin 200 -5" they are, so the
      // error is about the time.
      if (t != TimeWord::NotANumber) {
        std::vector<std::string> shorter(cond.begin(), cond.end() - 1);
        // A scratch condition, because a failed attempt may leave it half filled and c.condition
        // must still be fresh for the parse of all the words.
        Condition cc;
        if (parseCondition(shorter, 0, cc).empty()) {
          if (t == TimeWord::OutOfBounds) return err(timeOutOfBounds("wait-for", cond.back()));
          c.condition = cc;
          c.seconds = s;
          // Emptied to show that the condition has been read, which skips the second parse below.
          cond.clear();
        }
      }
      if (!cond.empty()) {
        std::string e = parseCondition(cond, 0, c.condition);
        if (!e.empty()) return err(e);
      }
    } else if (cmd == "tap") {
      // Bare "tap" presses at once, whatever the bar is doing. With a zone it becomes a wait, up
      // to 30 seconds unless a time-out is given.
      if (w.size() == 1) {
        c.kind = K::Tap;
      } else {
        c.kind = K::TapZone;
        c.seconds = 30;
        if (w[1] != "perfect" && w[1] != "right" && w[1] != "wrong")
          return err("tap takes perfect, right or wrong");
        c.args = {w[1]};
        // With no third word the default of 30 stands. With more than three words the time also
        // counts as Ok, so the size test on the next line has to catch them.
        TimeWord t = w.size() == 3 ? parseTime(w[2], c.seconds) : TimeWord::Ok;
        if (w.size() > 3 || t == TimeWord::NotANumber)
          return err("tap " + w[1] + " takes at most a time-out in seconds");
        if (t == TimeWord::OutOfBounds) return err(timeOutOfBounds("tap " + w[1], w[2]));
      }
    } else if (cmd == "click") {
      c.kind = K::Click;
      if (w.size() != 2) return err("click takes an object name");
      c.args = {w[1]};
    } else if (cmd == "store") {
      c.kind = K::StoreSet;
      if (w.size() != 4 || w[1] != "set") return err("store takes: set KEY VALUE");
      // The key and its value are settled here, because execute uses the key without a null test
      // and ignores whether the integer could be read.
      const data::KeyInfo* key = data::findKey(w[2]);
      if (!key) return err("unknown store key " + w[2]);
      int32_t v;
      if (key->kind == eng::StoreKind::Int && !parseInt32(w[3], v))
        return err("store key " + w[2] + " takes an integer");
      c.args = {w[2], w[3]};
    } else if (cmd == "ads") {
      c.kind = K::Ads;
      bool ok =
          w.size() == 3 &&
          ((w[1] == "ready" && (w[2] == "on" || w[2] == "off")) ||
           (w[1] == "init" && (w[2] == "on" || w[2] == "off")) ||
           (w[1] == "result" && (w[2] == "finished" || w[2] == "skipped" || w[2] == "failed")));
      if (!ok)
        return err("ads takes: ready on|off, init on|off, or result finished|skipped|failed");
      c.args = {w[1], w[2]};
    } else if (cmd == "analytics") {
      c.kind = K::Analytics;
      if (w.size() != 3 || w[1] != "deps" ||
          (w[2] != "available" && w[2] != "unavailable" && w[2] != "error"))
        return err("analytics takes: deps available|unavailable|error");
      c.args = {w[2]};
    } else if (cmd == "expect") {
      c.kind = K::Expect;
      // Starts at word 1, past "expect" itself.
      std::string e = parseCondition(w, 1, c.condition);
      if (!e.empty()) return err(e);
    } else if (cmd == "screenshot") {
      c.kind = K::Screenshot;
      if (w.size() != 2) return err("screenshot takes a file name");
      c.args = {w[1]};
    } else if (cmd == "step") {
      c.kind = K::Step;
      // A measured frame time, as the window's loop caps it; never a jump past a second.
      if (w.size() != 2 || !parseReal(w[1], c.seconds) || c.seconds < 0 || c.seconds > 1)
        return err("step takes a frame time from 0 to 1 second");
    } else if (cmd == "tick") {
      c.kind = K::Tick;
      int32_t n = 0;
      // The upper limit is a day of frames at 1000 fps, the highest rate that setup fps accepts.
      // The product, 86,400,000, still fits in an int32_t.
      if (w.size() != 2 || !parseInt32(w[1], n) || n < 1 || n > 86400 * 1000)
        return err("tick takes a number of frames");
      c.count = n;
    } else if (cmd == "press") {
      c.kind = K::Press;
      double x = 0, y = 0, t = 0;
      // X and Y are held to a billion either way before execute narrows them to float; the press's
      // time stays a double.
      if (w.size() != 4 || !parseReal(w[1], x) || !parseReal(w[2], y) || !parseReal(w[3], t) ||
          std::abs(x) > 1e9 || std::abs(y) > 1e9 || t < 0 || t > kMaxScriptSeconds * 1000)
        return err("press takes X Y and the press's time");
      c.numbers = {x, y, t};
    } else if (cmd == "ad-close") {
      c.kind = K::AdClose;
      if (w.size() != 2 || (w[1] != "finished" && w[1] != "skipped"))
        return err("ad-close takes finished or skipped");
      c.args = {w[1]};
    } else if (cmd == "analytics-arrive") {
      c.kind = K::AnalyticsArrive;
      if (w.size() != 1) return err("analytics-arrive takes nothing");
    } else if (cmd == "screen") {
      c.kind = K::Screen;
      int32_t width = 0, height = 0;
      if (w.size() != 3 || !parseInt32(w[1], width) || !parseInt32(w[2], height) || width < 1 ||
          height < 1 || width > 65536 || height > 65536)
        return err("screen takes a width and a height in pixels");
      // Stored as doubles because that is what numbers holds. Whole numbers up to 65536 are exact
      // there, so execute gets the same integers back.
      c.numbers = {static_cast<double>(width), static_cast<double>(height)};
    } else if (cmd == "key") {
      c.kind = K::Key;
      // Exactly one character, because execute passes on args[0][0] alone.
      if (w.size() != 2 || w[1].size() != 1 || w[1][0] < 'a' || w[1][0] > 'z')
        return err("key takes a letter from a to z");
      c.args = {w[1]};
    } else if (cmd == "time-scale") {
      c.kind = K::SetTimeScale;
      // c.seconds carries the scale for this command, not a time.
      if (w.size() != 2 || !parseReal(w[1], c.seconds) || c.seconds < 0 || c.seconds > 100)
        return err("time-scale takes a scale from 0 to 100");
    } else {
      return err("unknown command " + cmd);
    }
    // Setup lines have gone on to the next line by now, so commands stays empty until the first
    // real command, which is what the order check for setup relies on.
    out.commands.push_back(std::move(c));
  }
  return std::nullopt;
}

// Returns the reason for a failure, or nothing once text holds the whole file. After a failure
// part way, text may hold the part already read.
std::optional<std::string> readScriptFile(const std::string& path, std::string& text) {
  // Not blocking: a FIFO with no writer must not hang the run before it is found not a file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  // Closes the descriptor on every return below. The returned message is built before that
  // happens, so the close cannot change the errno it was made from.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // Asks about the open descriptor rather than the path, so the checks apply to the very file that
  // is read, even if the path is replaced meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string(std::strerror(errno));
  // Opening a folder for reading succeeds on POSIX systems, so it has to be recognised here.
  if (S_ISDIR(st.st_mode)) return std::string("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return std::string("it is not a regular file");
  std::ostringstream limit;
  limit << "it is larger than " << kMaxScriptBytes / (1024 * 1024) << " MB";
  if (st.st_size > static_cast<off_t>(kMaxScriptBytes)) return limit.str();
  text.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before it got any data; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string(std::strerror(errno));
    if (n == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) return limit.str();
    text.append(buf, static_cast<size_t>(n));
  }
  return std::nullopt;
}

// Returns 0 when the script is ready, 1 when its text is wrong and 2 when the file cannot be read.
// error is set for 1 and 2; a parse error already begins with the file and line.
int loadScript(const std::string& path, Script& out, std::string& error) {
  std::string text;
  if (auto why = readScriptFile(path, text)) {
    error = "relic-skirmish: cannot read script " + path + ": " + *why;
    return 2;
  }
  if (auto e = parseScript(text, path, out)) {
    error = *e;
    return 1;
  }
  return 0;
}

ScenarioRunner::ScenarioRunner(eng::Engine& engine, Hooks hooks, int fps)
    : engine_(engine), hooks_(std::move(hooks)), fps_(fps) {
  // Each entry type feeds one record, which holds later searches. Engine events are kept whole
  // because conditions may ask about their parameters.
  subscription_ =
      engine_.runtime.journal.subscribe([this](const std::string& type, const eng::Json& f) {
        if (type == "log") logLines_.push_back(f.value("text", ""));
        if (type == "event") events_.push_back(f);
        if (type == "sound") sounds_.push_back(f.value("name", ""));
        if (type == "store-rollback") ++saveFailures_;
      });
}

// The callback uses this, so it must be gone from the journal before the object's members are.
ScenarioRunner::~ScenarioRunner() { engine_.runtime.journal.unsubscribe(subscription_); }

// Tests the condition once, as things stand now, and runs no frame. why may be null; its text
// means something only when the answer is false, because a negated condition can fill it and still
// hold.
bool ScenarioRunner::holds(const Condition& c, std::string* why) const {
  using K = Condition::Kind;
  // May be null when no scene is active. The cases below allow for that and treat an object or
  // camera they look for as absent.
  eng::Scene* scene = engine_.runtime.scenes.active();
  bool r = false;
  auto say = [&](std::string s) {
    if (why) *why = std::move(s);
  };
  switch (c.kind) {
    case K::Scene:
      r = scene && scene->name() == c.args[0];
      if (!r) say("the scene is \"" + (scene ? scene->name() : std::string()) + "\"");
      break;
    case K::Active:
      r = scene && scene->find(c.args[0]);
      if (!r) say(c.args[0] + " is not active");
      break;
    case K::Inactive: {
      bool exists = false;
      if (scene)
        for (auto& o : scene->objects())
          if (o->name() == c.args[0]) exists = true;
      // An object that does not exist is not inactive, so a misspelt name fails here. "not active"
      // is weaker: it also holds for a name that is nowhere in the scene.
      r = exists && !scene->find(c.args[0]);
      if (!r) say(exists ? c.args[0] + " is active" : "no object named " + c.args[0]);
      break;
    }
    case K::AttackBar:
    case K::DefenceBar:
      r = probe::raisedBar(c.kind == K::AttackBar).has_value();
      if (!r)
        say(std::string("no ") + (c.kind == K::AttackBar ? "attack" : "defence") +
            " bar is raised");
      break;
    case K::Mode: {
      auto m = probe::mode();
      r = m && *m == c.args[0];
      if (!r) say("mode is \"" + m.value_or("") + "\"");
      break;
    }
    case K::Action: {
      auto a = probe::action();
      r = a && *a == c.args[0];
      if (!r) say("action is \"" + a.value_or("") + "\"");
      break;
    }
    case K::Running:
    case K::Stopped: {
      auto run = probe::running();
      // With no level being played neither running nor stopped holds, so "not running" is true
      // then while "stopped" is false.
      r = run && (*run == (c.kind == K::Running));
      if (!r)
        say(!run ? "no level is being played"
                 : (*run ? "the player is running" : "the player is stopped"));
      break;
    }
    case K::Store: {
      const data::KeyInfo* key = data::findKey(c.args[0]);
      // Compared as text, with integers in decimal: a stored 200 equals the script's word 200.
      std::string v = storeValueText(engine_.store, *key);
      r = v == c.args[1];
      if (!r) say(c.args[0] + " is \"" + v + "\"");
      break;
    }
    case K::Text: {
      eng::SceneObject* o = scene ? scene->find(c.args[0]) : nullptr;
      eng::Text* t = o ? o->get<eng::Text>() : nullptr;
      r = t && t->text == c.args[1];
      if (!r)
        say(!o   ? c.args[0] + " is not active"
            : !t ? c.args[0] + " has no text"
                 : "the text is \"" + t->text + "\"");
      break;
    }
    case K::Interactable: {
      eng::SceneObject* o = scene ? scene->find(c.args[0]) : nullptr;
      eng::Button* b = o ? o->get<eng::Button>() : nullptr;
      r = b && b->interactable;
      if (!r)
        say(!o   ? c.args[0] + " is not active"
            : !b ? c.args[0] + " has no button"
                 : c.args[0] + " is not interactable");
      break;
    }
    case K::Log:
      // The whole line must match. The full record is searched, so a line logged well before this
      // command still counts.
      for (auto& l : logLines_)
        if (l == c.args[0]) r = true;
      if (!r) say("no such line was logged");
      break;
    case K::Event:
      for (auto& e : events_) {
        if (e.value("name", "") != c.args[0]) continue;
        // Each parameter named in the script must be found in the same event; others the event
        // carries are ignored. The loop ends at the first one missing, which leaves all false.
        bool all = true;
        for (size_t k = 1; k < c.args.size() && all; ++k) {
          // Splits at the first "=", so a=b=c asks for parameter a with the value b=c. The parser
          // made sure there is one.
          auto eq = c.args[k].find('=');
          std::string pn = c.args[k].substr(0, eq), pv = c.args[k].substr(eq + 1);
          bool found = false;
          // Parameters are name and value pairs. Values are compared as text, so the script's n=3
          // matches the number 3 as well as the string "3".
          for (auto& p : e["params"])
            if (p.size() == 2 && p[0] == pn && jsonValueText(p[1]) == pv) found = true;
          all = found;
        }
        if (all) r = true;
      }
      if (!r) say("no such event was logged");
      break;
    case K::Sound:
    case K::SoundCount: {
      auto n = std::count(sounds_.begin(), sounds_.end(), c.args[0]);
      int32_t want = 0;
      if (c.kind == K::SoundCount) parseInt32(c.args[1], want);
      // sound needs at least one play; sound-count needs exactly the number given, and 0 is
      // allowed.
      r = c.kind == K::Sound ? n > 0 : n == want;
      if (!r) say(c.args[0] + " was played " + std::to_string(n) + " times");
      break;
    }
    case K::SaveFailed:
      r = saveFailures_ > 0;
      if (!r) say("no save has failed");
      break;
    case K::CameraPosition:
    case K::CameraTarget:
    case K::Position: {
      eng::SceneObject* o = nullptr;
      if (scene)
        o = c.kind == K::Position ? scene->find(c.args[0]) : scene->findWithTag("MainCamera");
      // Leaves the switch rather than returning, so negation still applies: "not position" holds
      // for an object that is not active.
      if (!o) {
        say(c.kind == K::Position ? c.args[0] + " is not active" : "no camera is active");
        break;
      }
      const eng::Vec3 want(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                           static_cast<float>(c.numbers[2]));
      const double tolerance = c.numbers[3];
      eng::Vec3 found = o->transform().position();
      // Compares a point on the line of sight with the point wanted. For a camera at the origin
      // with forward (0, 0, 1) and 0 3 4 wanted, the distance is 5, the point is (0, 0, 5), and
      // the miss is the square root of 10, about 3.16.
      if (c.kind == K::CameraTarget) {
        // The point on the camera's line of sight as far away as the point asked for.
        const float distance = glm::length(want - found);
        found += o->transform().forward() * distance;
      }
      r = glm::length(found - want) <= tolerance;
      if (!r)
        say((c.kind == K::CameraPosition ? std::string("the camera is at ")
             : c.kind == K::CameraTarget ? std::string("the camera looks at ")
                                         : c.args[0] + " is at ") +
            vecText(found));
      break;
    }
    case K::TimeScale: {
      const float scale = engine_.runtime.clock.timeScale();
      // The clock's scale is a float. 0.1 comes back about 1.5e-9 away from the script's double,
      // which a plain comparison would refuse.
      r = std::abs(scale - c.numbers[0]) <= 1e-6;
      if (!r) say("the time scale is " + realText(scale));
      break;
    }
    case K::AnalyticsCheck: {
      const eng::DependencyCheck* check = engine_.analytics.lastCheck();
      // The status is read only once the check is complete. "not started" is not a word the parser
      // accepts, so before a check exists none of the four states holds.
      const std::string status = !check                 ? "not started"
                                 : !check->isComplete() ? "pending"
                                 : check->status() == eng::DependencyStatus::Available ? "available"
                                 : check->status() == eng::DependencyStatus::Unavailable
                                     ? "unavailable"
                                     : "error";
      r = status == c.args[0];
      if (!r) say("the analytics check is " + status);
      break;
    }
  }
  // Turned round last, after the case has written its reason. When the negation makes the answer
  // false that reason is missing, so a general one is given.
  if (c.negate) {
    r = !r;
    if (!r) say("the condition holds");
  }
  return r;
}

std::optional<std::string> ScenarioRunner::run(const Script& script) {
  // Stops at the first command that fails and puts the script's name and line before its message;
  // the commands after it are not run.
  for (const Command& c : script.commands) {
    if (auto e = execute(c)) return script.file + ":" + std::to_string(c.line) + ": " + *e;
  }
  return std::nullopt;
}

// Called once a condition has been found to hold, so the flag means that the script asked for a
// failed save and got it. "not save-failed" does not count.
void ScenarioRunner::noteExpected(const Condition& c) {
  if (c.kind == Condition::Kind::SaveFailed && !c.negate) saveFailureExpected_ = true;
}

std::optional<std::string> ScenarioRunner::execute(const Command& c) {
  using K = Command::Kind;
  // Rounds to the nearest frame: at 60 fps, 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is none.
  auto frames = [&](double seconds) { return static_cast<long>(std::llround(seconds * fps_)); };
  switch (c.kind) {
    case K::Wait:
      for (long i = 0; i < frames(c.seconds); ++i) hooks_.frame();
      return std::nullopt;
    case K::WaitFor: {
      long limit = frames(c.seconds);
      std::string why;
      // Tests before the first frame and again after the last, so a limit of 30 gives 31 tests and
      // 30 frames, and a time-out of 0 tests once without running a frame.
      for (long i = 0;; ++i) {
        if (holds(c.condition, &why)) {
          noteExpected(c.condition);
          return std::nullopt;
        }
        if (i >= limit) break;
        hooks_.frame();
      }
      std::ostringstream msg;
      msg << "timed out after " << c.seconds << " s: " << why;
      return msg.str();
    }
    case K::Tap:
      // The press is stamped with the clock's present real time and a frame follows at once, so
      // the script needs no wait after a tap.
      engine_.runtime.input.queuePress(eng::Input::nowhere(), engine_.runtime.clock.realTime());
      hooks_.frame();
      return std::nullopt;
    case K::TapZone: {
      long limit = frames(c.seconds);
      const std::string& want = c.args[0];
      for (long i = 0; i <= limit; ++i) {
        auto bar = probe::raisedBar();
        // The press is queued in the same pass as the test, with no frame between them in which
        // the bar could move out of the zone. A bar that is raised but not moving is passed over.
        if (bar && bar->moving && want == probe::zoneName(probe::zoneOf(*bar))) {
          engine_.runtime.input.queuePress(eng::Input::nowhere(), engine_.runtime.clock.realTime());
          hooks_.frame();
          return std::nullopt;
        }
        hooks_.frame();
      }
      return "no moving bar stood in the " + want + " zone within the time-out";
    }
    case K::Click: {
      eng::Scene* scene = engine_.runtime.scenes.active();
      eng::SceneObject* o = scene ? scene->find(c.args[0]) : nullptr;
      // Needs an active object with a button, but does not ask whether the button is interactable.
      // The click is a press queued at the object's screen centre, not a direct call on the
      // button.
      if (!o || !o->get<eng::Button>()) return "no active object " + c.args[0] + " with a button";
      engine_.runtime.input.queuePress(eng::EventSystem::screenCenter(*o),
                                       engine_.runtime.clock.realTime());
      hooks_.frame();
      return std::nullopt;
    }
    case K::StoreSet: {
      const data::KeyInfo* key = data::findKey(c.args[0]);
      if (key->kind == eng::StoreKind::Int) {
        int32_t v = 0;
        parseInt32(c.args[1], v);
        engine_.store.setInt(c.args[0], v);
      } else {
        engine_.store.setString(c.args[0], c.args[1]);
      }
      // The hook gets the change as a line in the script's own syntax. quoteWord keeps an empty
      // value, or one with blanks, a single word when that line is parsed.
      if (hooks_.onSetting)
        hooks_.onSetting("store set " + quoteWord(c.args[0]) + " " + quoteWord(c.args[1]));
      return std::nullopt;
    }
    case K::Ads:
      setAds(engine_.ads.settings, c.args[0], c.args[1]);
      if (hooks_.onSetting) hooks_.onSetting("ads " + c.args[0] + " " + c.args[1]);
      return std::nullopt;
    case K::Analytics:
      engine_.analytics.settings.dependencyOutcome = dependencyStatus(c.args[0]);
      if (hooks_.onSetting) hooks_.onSetting("analytics deps " + c.args[0]);
      return std::nullopt;
    case K::Expect: {
      std::string why;
      // Tests once without waiting; a condition that needs frames to come true belongs in
      // wait-for.
      if (!holds(c.condition, &why)) return "expectation failed: " + why;
      noteExpected(c.condition);
      return std::nullopt;
    }
    case K::Step:
      // Without a step hook a plain frame is run instead, and the frame time from the script is
      // not used.
      if (hooks_.step)
        hooks_.step(c.seconds);
      else
        hooks_.frame();
      return std::nullopt;
    case K::Tick:
      for (long i = 0; i < c.count; ++i) hooks_.frame();
      return std::nullopt;
    case K::Press:
      // Only queued, with the time the script gives. Unlike tap and click, no frame is run here;
      // that is left to a later command such as step or tick.
      engine_.runtime.input.queuePress(
          eng::Vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])),
          c.numbers[2]);
      return std::nullopt;
    case K::AdClose:
      // Closing needs an ad on screen, so a script that has lost step with the game stops here
      // with a message.
      if (!engine_.ads.showing()) return std::string("no ad is showing");
      engine_.ads.finishShowing(c.args[0] == "finished" ? eng::AdResult::Finished
                                                        : eng::AdResult::Skipped);
      return std::nullopt;
    case K::AnalyticsArrive:
      // Lets a check held back by "setup analytics hold" complete.
      engine_.analytics.allowArrival();
      return std::nullopt;
    case K::Screen:
      engine_.runtime.screen.width = static_cast<int>(c.numbers[0]);
      engine_.runtime.screen.height = static_cast<int>(c.numbers[1]);
      return std::nullopt;
    case K::SetTimeScale:
      engine_.runtime.clock.setTimeScale(static_cast<float>(c.seconds));
      return std::nullopt;
    case K::Key:
      // Queued without a frame, as press is.
      engine_.runtime.input.queueKey(c.args[0][0]);
      return std::nullopt;
    case K::Screenshot:
      // The hook's own answer is passed on, so an error it returns fails the command.
      if (hooks_.screenshot) return hooks_.screenshot(c.args[0]);
      // Passing without a picture would look like a picture was taken.
      return "screenshot needs a window; this run is headless";
  }
  // Each case above returns, so this is reached only for a kind that the switch does not list.
  return std::nullopt;
}

}  // namespace app
