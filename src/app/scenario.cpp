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

enum class TimeWord { NotANumber, OutOfBounds, Ok };

// A time in seconds. A word that reads as a number but is negative, not finite or longer than
// a script may ask for is a number all the same, so that the message can be about the time.
TimeWord parseTime(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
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

// The value of a store key as the scripts write it: integers in decimal, strings as they are.
std::string storeValueText(eng::ProgressStore& store, const data::KeyInfo& key) {
  if (key.kind == eng::StoreKind::Int) return std::to_string(store.getInt(std::string(key.name)));
  return store.getString(std::string(key.name));
}

std::string jsonValueText(const eng::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Parses a condition from words[i...]; returns an error or empty.
std::string parseCondition(const std::vector<std::string>& w, size_t i, Condition& c) {
  using K = Condition::Kind;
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
  };
  for (const Form& f : forms) {
    if (name != f.name) continue;
    int n = static_cast<int>(rest.size());
    if (n < f.minArgs || n > f.maxArgs)
      return std::string("condition ") + f.name + " takes " +
             (f.minArgs == f.maxArgs ? std::to_string(f.minArgs)
                                     : "at least " + std::to_string(f.minArgs)) +
             " argument" + (f.maxArgs == 1 ? "" : "s");
    c.kind = f.kind;
    c.args = rest;
    if (f.kind == K::Store) {
      const data::KeyInfo* key = data::findKey(rest[0]);
      if (!key) return "unknown store key " + rest[0];
      int32_t v;
      if (key->kind == eng::StoreKind::Int && !parseInt32(rest[1], v))
        return "store key " + rest[0] + " holds an integer";
    }
    if ((f.kind == K::Sound || f.kind == K::SoundCount) && !eng::cueFromName(rest[0]))
      return "unknown sound " + rest[0];
    if (f.kind == K::SoundCount) {
      int32_t v;
      if (!parseInt32(rest[1], v) || v < 0) return "sound-count takes a count";
    }
    if (f.kind == K::Event)
      for (size_t k = 1; k < rest.size(); ++k)
        if (rest[k].find('=') == std::string::npos)
          return "event parameters are written NAME=VALUE";
    return "";
  }
  return "unknown condition " + name;
}

}  // namespace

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
    words.push_back(std::move(w));
  }
  return true;
}

std::optional<std::string> parseScript(const std::string& text, const std::string& file,
                                       Script& out) {
  out.file = file;
  out.commands.clear();
  // An editor's byte-order mark is not part of the first line.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
  std::string line;
  int lineNo = 0;
  std::vector<std::string> w;
  auto err = [&](const std::string& why) {
    return file + ":" + std::to_string(lineNo) + ": " + why;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!splitWords(line, w)) return err("unterminated quote");
    Command c;
    c.line = lineNo;
    const std::string& cmd = w[0];
    using K = Command::Kind;
    if (cmd == "wait") {
      c.kind = K::Wait;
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
      TimeWord t = cond.size() > 1 ? parseTime(cond.back(), s) : TimeWord::NotANumber;
      if (t != TimeWord::NotANumber) {
        std::vector<std::string> shorter(cond.begin(), cond.end() - 1);
        Condition cc;
        if (parseCondition(shorter, 0, cc).empty()) {
          if (t == TimeWord::OutOfBounds) return err(timeOutOfBounds("wait-for", cond.back()));
          c.condition = cc;
          c.seconds = s;
          cond.clear();
        }
      }
      if (!cond.empty()) {
        std::string e = parseCondition(cond, 0, c.condition);
        if (!e.empty()) return err(e);
      }
    } else if (cmd == "tap") {
      if (w.size() == 1) {
        c.kind = K::Tap;
      } else {
        c.kind = K::TapZone;
        c.seconds = 30;
        if (w[1] != "perfect" && w[1] != "right" && w[1] != "wrong")
          return err("tap takes perfect, right or wrong");
        c.args = {w[1]};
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
      std::string e = parseCondition(w, 1, c.condition);
      if (!e.empty()) return err(e);
    } else if (cmd == "screenshot") {
      c.kind = K::Screenshot;
      if (w.size() != 2) return err("screenshot takes a file name");
      c.args = {w[1]};
    } else {
      return err("unknown command " + cmd);
    }
    out.commands.push_back(std::move(c));
  }
  return std::nullopt;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& text) {
  // Not blocking: a FIFO with no writer must not hang the run before it is found not a file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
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
  subscription_ =
      engine_.runtime.journal.subscribe([this](const std::string& type, const eng::Json& f) {
        if (type == "log") logLines_.push_back(f.value("text", ""));
        if (type == "event") events_.push_back(f);
        if (type == "sound") sounds_.push_back(f.value("name", ""));
        if (type == "store-rollback") ++saveFailures_;
      });
}

ScenarioRunner::~ScenarioRunner() { engine_.runtime.journal.unsubscribe(subscription_); }

bool ScenarioRunner::holds(const Condition& c, std::string* why) const {
  using K = Condition::Kind;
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
      r = run && (*run == (c.kind == K::Running));
      if (!r)
        say(!run ? "no level is being played"
                 : (*run ? "the player is running" : "the player is stopped"));
      break;
    }
    case K::Store: {
      const data::KeyInfo* key = data::findKey(c.args[0]);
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
      for (auto& l : logLines_)
        if (l == c.args[0]) r = true;
      if (!r) say("no such line was logged");
      break;
    case K::Event:
      for (auto& e : events_) {
        if (e.value("name", "") != c.args[0]) continue;
        bool all = true;
        for (size_t k = 1; k < c.args.size() && all; ++k) {
          auto eq = c.args[k].find('=');
          std::string pn = c.args[k].substr(0, eq), pv = c.args[k].substr(eq + 1);
          bool found = false;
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
      r = c.kind == K::Sound ? n > 0 : n == want;
      if (!r) say(c.args[0] + " was played " + std::to_string(n) + " times");
      break;
    }
    case K::SaveFailed:
      r = saveFailures_ > 0;
      if (!r) say("no save has failed");
      break;
  }
  if (c.negate) {
    r = !r;
    if (!r) say("the condition holds");
  }
  return r;
}

std::optional<std::string> ScenarioRunner::run(const Script& script) {
  for (const Command& c : script.commands) {
    if (auto e = execute(c)) return script.file + ":" + std::to_string(c.line) + ": " + *e;
  }
  return std::nullopt;
}

void ScenarioRunner::noteExpected(const Condition& c) {
  if (c.kind == Condition::Kind::SaveFailed && !c.negate) saveFailureExpected_ = true;
}

std::optional<std::string> ScenarioRunner::execute(const Command& c) {
  using K = Command::Kind;
  auto frames = [&](double seconds) { return static_cast<long>(std::llround(seconds * fps_)); };
  switch (c.kind) {
    case K::Wait:
      for (long i = 0; i < frames(c.seconds); ++i) hooks_.frame();
      return std::nullopt;
    case K::WaitFor: {
      long limit = frames(c.seconds);
      std::string why;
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
      engine_.runtime.input.queuePress(eng::Input::nowhere(), engine_.runtime.clock.realTime());
      hooks_.frame();
      return std::nullopt;
    case K::TapZone: {
      long limit = frames(c.seconds);
      const std::string& want = c.args[0];
      for (long i = 0; i <= limit; ++i) {
        auto bar = probe::raisedBar();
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
      return std::nullopt;
    }
    case K::Ads: {
      eng::AdSettings& ads = engine_.ads.settings;
      const std::string& what = c.args[0];
      const std::string& v = c.args[1];
      if (what == "ready") ads.fill = v == "on";
      if (what == "init") ads.initSucceeds = v == "on";
      if (what == "result")
        ads.outcome = v == "finished"  ? eng::AdResult::Finished
                      : v == "skipped" ? eng::AdResult::Skipped
                                       : eng::AdResult::Failed;
      return std::nullopt;
    }
    case K::Analytics: {
      const std::string& v = c.args[0];
      engine_.analytics.settings.dependencyOutcome =
          v == "available"     ? eng::DependencyStatus::Available
          : v == "unavailable" ? eng::DependencyStatus::Unavailable
                               : eng::DependencyStatus::CheckFailed;
      return std::nullopt;
    }
    case K::Expect: {
      std::string why;
      if (!holds(c.condition, &why)) return "expectation failed: " + why;
      noteExpected(c.condition);
      return std::nullopt;
    }
    case K::Screenshot:
      if (hooks_.screenshot) return hooks_.screenshot(c.args[0]);
      // Passing without a picture would look like a picture was taken.
      return "screenshot needs a window; this run is headless";
  }
  return std::nullopt;
}

}  // namespace app
