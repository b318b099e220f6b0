// The scenario parser on arbitrary text: it never crashes, and it either accepts the script
// whole or names one line of it, as "FILE:LINE: reason" on a single line (or the whole file,
// "FILE: reason", when it has no command).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Lines end at LF, CRLF or a lone CR, as the parser reads them.
  long lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));

  app::Script script;
  auto error = app::parseScript(text, "f.scn", script);
  if (error) {
    check(error->rfind("f.scn:", 0) == 0);
    check(error->find('\n') == std::string::npos);
    // A fault of the whole file (no command at all) names no line.
    if (error->rfind("f.scn: ", 0) == 0) return 0;
    size_t colon = error->find(':', 6);
    check(colon != std::string::npos && colon > 6);
    long line = std::stol(error->substr(6, colon - 6));
    check(line >= 1 && line <= lines);
    check(error->find('\n') == std::string::npos);
  } else {
    int previous = 0;
    for (const app::Command& c : script.commands) {
      check(c.line > previous && c.line <= lines);
      previous = c.line;
      // The runner's bounds: no time beyond a day, so no line can run for ever.
      check(c.seconds >= 0 && c.seconds <= app::kMaxScriptSeconds);
    }
  }
  // The word splitter alone, on each line as the parser sees it.
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (app::splitWords(text.substr(start, end - start), words))
      for (const std::string& w : words) check(w.size() <= end - start);
    start = end + 1;
  }
  return 0;
}
