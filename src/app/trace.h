#pragma once
#include <fstream>
#include <ostream>
#include <string>

#include "platform/engine/engine.h"

namespace app {

// Where a run's trace goes: "-" is standard output, any other text a file (replaced), empty
// nowhere.
class TraceOutput {
 public:
  // False, with a one-line error, when the file cannot be written.
  bool open(const std::string& where, std::string& error);
  std::ostream* stream() const { return out_; }
  // Flushes and closes the file. False, with a one-line error, when any of the trace was not
  // written (standard output is checked when the program ends).
  bool finish(std::string& error);

 private:
  std::ofstream file_;
  std::string path_;
  std::ostream* out_ = nullptr;
};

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
