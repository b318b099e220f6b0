#pragma once
// The run's journal (every notable thing that happens, for the trace and the scenario
// conditions) and the game's log, which writes into it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

using Json = nlohmann::ordered_json;

class Journal {
 public:
  using Listener = std::function<void(const std::string& type, const Json& fields)>;
  int subscribe(Listener listener);
  void unsubscribe(int id);
  // Tells every listener, in subscription order.
  void emit(const std::string& type, const Json& fields);

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

enum class LogLevel { Info, Warning };

// The game's log: plain lines and warnings. Lines go to the running engine's journal; with no
// engine running they go to standard error.
namespace Log {
void line(const std::string& text);
void warning(const std::string& text);
// Echo every line to standard error as well (window runs).
void setEcho(bool on);
}  // namespace Log

}  // namespace eng
