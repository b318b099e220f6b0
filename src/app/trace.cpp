/*
 * Turns journal records into lines of JSON and manages the stream they go to. A writer subscribes
 * for its whole lifetime and writes each record as it arrives. At the end of a run, writeEnd comes
 * first, then the writer is destroyed, and then the output is finished, since finishing closes the
 * file the writer refers to.
 */
#include "app/trace.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace app {

bool TraceOutput::open(const std::string& where, std::string& error) {
  // The stream stays null, which tells the caller to create no writer.
  if (where.empty()) return true;
  if (where == "-") {
    out_ = &std::cout;
    return true;
  }
  file_.open(where, std::ios::binary | std::ios::trunc);
  if (!file_) {
    error = "relic-skirmish: cannot write trace " + where;
    return false;
  }
  out_ = &file_;
  path_ = where;
  return true;
}

bool TraceOutput::finish(std::string& error) {
  if (out_ != &file_) return true;
  errno = 0;
  file_.flush();
  bool ok = !file_.fail();
  // Saved before close can change it, so the message gives the first cause.
  int e = errno;
  file_.close();
  if (file_.fail()) ok = false;
  if (!e) e = errno;
  out_ = nullptr;
  if (!ok)
    error = "relic-skirmish: cannot write trace " + path_ + ": " +
            (e ? std::strerror(e) : "the write failed");
  return ok;
}

TraceWriter::TraceWriter(eng::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
  subscription_ = engine_.runtime.journal.subscribe(
      [this](const std::string& type, const eng::Json& fields) { write(type, fields); });
}

TraceWriter::~TraceWriter() { engine_.runtime.journal.unsubscribe(subscription_); }

void TraceWriter::write(const std::string& type, const eng::Json& fields) {
  eng::Json line;
  line["frame"] = engine_.runtime.clock.frameCount();
  line["t"] = engine_.runtime.clock.realTime();
  line["type"] = type;
  // Copied last, so a record's field named "frame", "t" or "type" replaces the value set above.
  for (auto& [k, v] : fields.items()) line[k] = v;
  out_ << line.dump() << '\n';
}

void TraceWriter::writeEnd() {
  eng::Json store = eng::Json::object();
  for (const auto& e : engine_.store.entries()) {
    if (e.kind == eng::StoreKind::Int)
      store[e.key] = e.intValue;
    else
      store[e.key] = e.stringValue;
  }
  eng::Json f;
  f["store"] = store;
  write("end", f);
  out_.flush();
}

}  // namespace app
