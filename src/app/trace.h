#pragma once
#include <ostream>

#include "platform/engine/engine.h"

namespace app {

// Writes the run's journal as one JSON object a line: frame, t (the run's real-time clock),
// type and the record's own fields.
class TraceWriter {
 public:
  TraceWriter(eng::Engine& engine, std::ostream& out);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // The closing record: every key of the store with its value.
  void writeEnd();

 private:
  void write(const std::string& type, const eng::Json& fields);
  eng::Engine& engine_;
  std::ostream& out_;
  int subscription_;
};

}  // namespace app
