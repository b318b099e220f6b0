/*
 * Passes journal records to listeners in turn, and turns log lines into "log" records while an
 * engine is running.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <iostream>

#include "platform/core/runtime.h"

namespace eng {

int Journal::subscribe(Listener listener) {
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

// An unknown id removes nothing, and since ids only count up, an old id does not match a later
// listener.
void Journal::unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Journal::emit(const std::string& type, const Json& fields) {
  // Index loop: a listener may subscribe another while being told.
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(type, fields);
}

namespace {
bool gEcho = false;

void write(LogLevel level, const std::string& text) {
  const char* name = level == LogLevel::Info ? "info" : "warning";
  // With an engine running and echo off, the line goes to the journal alone; with echo on, it goes
  // to both.
  if (gEcho || !Runtime::exists()) {
    std::cerr << (level == LogLevel::Warning ? "warning: " : "") << text << '\n';
  }
  if (Runtime::exists()) {
    Json f;
    f["level"] = name;
    f["text"] = text;
    Runtime::current().journal.emit("log", f);
  }
}
}  // namespace

namespace Log {
void line(const std::string& text) { write(LogLevel::Info, text); }
void warning(const std::string& text) { write(LogLevel::Warning, text); }
void setEcho(bool on) { gEcho = on; }
}  // namespace Log

}  // namespace eng
