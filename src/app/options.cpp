/*
 * Turns the words of the command line into an Options in one pass from left to right, then checks
 * how the options combine and picks the mode. A word of the form "--opt=value" is split first,
 * then matched in a chain of branches whose order matters: a store command's own words are claimed
 * before the option names are tried. The first mistake ends the parse with a message in the
 * result, and the caller must look at that before using the options, which may be half filled.
 */
#include "app/options.h"

#include <optional>

#include "platform/core/charconv.h"

#include "app/numbers.h"

namespace app {

namespace {
// Wins over the template below for a float, since a non-template overload is preferred on an equal
// match. The end check refuses leftovers: "0.5x" stops at the x.
bool parseNumber(const std::string& s, float& out) {
  auto [p, ec] = eng::fromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
template <class T>
bool parseNumber(const std::string& s, T& out) {
  return parseInteger(s, out);
}
}  // namespace

// The ranges and defaults in this text (0.25, 60, 0.7) are typed by hand, so a change to them in
// Options or parseOptions needs one here too.
std::string usage() {
  return "usage: relic-skirmish [options]\n"
         "       relic-skirmish --headless --script FILE [--trace FILE|-] [--fps N]\n"
         "       relic-skirmish --headless --autoplay N [--skill S]\n"
         "       relic-skirmish store list | get KEY | set [--] KEY VALUE\n"
         "options:\n"
         "  --data-dir DIR     where the progress store and logs live\n"
         "  --seed N           seed of the random generator (a seed replays a run)\n"
         "  --fullscreen       open the window full screen\n"
         "  --mute             no sound this run (the M key or the speaker button turns it on)\n"
         "  --render-scale S   the 3D scene's drawing scale, 0.25 to 1, or auto (the default\n"
         "                     in play; 1 in a scripted run)\n"
         "  --headless         run without a window\n"
         "  --script FILE      play a scenario script\n"
         "  --trace FILE       write the run's trace (- for standard output)\n"
         "  --record FILE      write the run as a scenario that replays it headless\n"
         "  --fps N            frames a second of a scripted run (default 60)\n"
         "  --autoplay N       let a bot play N levels\n"
         "  --skill S          the bot's timing skill, 0 to 1 (default 0.7)\n"
         "  --ad-app-id ID     the ad service's app identifier\n"
         "  --ad-test-mode B   the ad service's test mode (on/off)\n"
         "  --help             this text\n"
         "  --version          the game's version\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  bool scriptGiven = false, autoplayGiven = false, storeGiven = false, optionsEnded = false;
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // "--opt=value" is "--opt value"; a store command's own words after "--" stay whole.
    std::string a = args[i];
    std::optional<std::string> attached;
    if (!(storeGiven && optionsEnded) && a.rfind("--", 0) == 0 &&
        a.find('=') != std::string::npos) {
      // "--seed=7" becomes a = "--seed" and attached = "7". Only the first equals sign splits, so
      // a value may hold more of them.
      attached = a.substr(a.find('=') + 1);
      a.resize(a.find('='));
    }
    bool attachedTaken = false;
    // Takes the attached text, or else moves i on to the next word whatever it looks like:
    // "--script --mute" names a file called --mute. An attached value can be empty ("--script="),
    // which is why callers with a text option test for that too.
    auto value = [&](std::string& out) {
      if (attached) {
        attachedTaken = true;
        out = *attached;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    // After "--" every word is the store command's, whatever it looks like; before it a
    // negative number is a value ("store set Coin -3"), not an option.
    if (storeGiven && (optionsEnded || a.empty() || a[0] != '-' || a == "-" || looksNegative(a))) {
      o.storeArgs.push_back(a);
    } else if (a == "store" && !storeGiven) {
      storeGiven = true;
    } else if (a == "--" && !optionsEnded) {
      optionsEnded = true;
    } else if (optionsEnded) {
      return fail("unexpected argument " + a);
    } else if (a == "--help" || a == "-h") {
      // Returns at once, so later words are not read and the checks on combinations below are
      // skipped; a mistake in an earlier word still wins.
      o.mode = Options::Mode::Help;
      return r;
    } else if (a == "--version") {
      o.mode = Options::Mode::Version;
      return r;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--render-scale") {
      if (!value(v)) return fail("--render-scale needs auto or a scale from 0.25 to 1");
      float scale = 0;
      // A typed 0 falls below the lower bound and is refused, so it cannot pass for
      // kRenderScaleAuto, which is also 0.
      if (v == "auto")
        o.renderScale = kRenderScaleAuto;
      else if (parseNumber(v, scale) && scale >= kMinRenderScale && scale <= 1)
        o.renderScale = scale;
      else
        return fail("--render-scale needs auto or a scale from 0.25 to 1");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v) || !parseNumber(v, s)) return fail("--seed needs a non-negative integer");
      o.seed = s;
    } else if (a == "--fps") {
      if (!value(v) || !parseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
        return fail("--fps needs an integer from 1 to 1000");
      // Tells a typed 60 from the default of 60.
      o.fpsGiven = true;
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
      scriptGiven = true;
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return fail("--record needs a file");
    } else if (a == "--trace") {
      if (!value(o.trace) || o.trace.empty()) return fail("--trace needs a file or -");
    } else if (a == "--autoplay") {
      if (!value(v) || !parseNumber(v, o.autoplayLevels) || o.autoplayLevels < 0)
        return fail("--autoplay needs a number of levels");
      // A flag of its own, because "--autoplay 0" is accepted and still selects the mode.
      autoplayGiven = true;
    } else if (a == "--skill") {
      // The negated range test also refuses a NaN, for which both comparisons are false.
      if (!value(v) || !parseNumber(v, o.skill) || !(o.skill >= 0 && o.skill <= 1))
        return fail("--skill needs a number from 0 to 1");
    } else if (a == "--ad-app-id") {
      if (!value(o.adAppId) || o.adAppId.empty()) return fail("--ad-app-id needs an identifier");
    } else if (a == "--ad-test-mode") {
      if (!value(v)) return fail("--ad-test-mode needs on or off");
      if (v == "on" || v == "true" || v == "1")
        o.adTestMode = true;
      else if (v == "off" || v == "false" || v == "0")
        o.adTestMode = false;
      else
        return fail("--ad-test-mode needs on or off");
    } else {
      return fail("unknown option " + a);
    }
    // Catches a value given to a switch: "--mute=1" matched its branch, but nothing called
    // value().
    if (attached && !attachedTaken) return fail(a + " takes no value");
  }
  // The flags add up as 0 or 1, so store with --script makes 2 and is refused.
  if (storeGiven + scriptGiven + autoplayGiven > 1)
    return fail("choose one of store, --script and --autoplay");
  if (!o.record.empty() && (storeGiven || autoplayGiven || (o.headless && !scriptGiven)))
    return fail("--record records a game in the window or a scripted run");
  // With none of the three given, the mode stays Play, whether or not --headless was.
  if (storeGiven) {
    o.mode = Options::Mode::Store;
  } else if (scriptGiven) {
    o.mode = Options::Mode::Script;
  } else if (autoplayGiven) {
    if (!o.headless) return fail("--autoplay runs headless: add --headless");
    o.mode = Options::Mode::Autoplay;
  }
  return r;
}

}  // namespace app
