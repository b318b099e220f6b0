/*
 * Runs one store command given as words. run() checks the command and its word count, looks the
 * key up in the game's key table, then reads or writes with the kind found there, returning 0 or
 * 2. runStoreCommand() wraps it in a temporary error handler, so that a failure the store reports
 * turns a 0 into a 1.
 */
#include "app/store_command.h"

#include <ostream>

#include "app/numbers.h"
#include "data/keys.h"

namespace app {

namespace {

constexpr char kUsage[] = "usage: store list | get KEY | set KEY VALUE";

int usageError(std::ostream& err, const std::string& message) {
  err << "store: " << message << '\n';
  return 2;
}

int run(const std::vector<std::string>& args, eng::ProgressStore& store, std::ostream& out,
        std::ostream& err) {
  if (args.empty()) return usageError(err, std::string("no command; ") + kUsage);
  const std::string& command = args[0];
  // The count includes the command word: "set KEY" has 2 words of 3 and is short, while "get KEY
  // x" has 3 of 2, so args[2] is named as the extra one. Zero marks an unknown command.
  const size_t expected = command == "list" ? 1 : command == "get" ? 2 : command == "set" ? 3 : 0;
  if (expected == 0) return usageError(err, "unknown command " + command + "; " + kUsage);
  if (args.size() < expected) return usageError(err, "missing argument; " + std::string(kUsage));
  if (args.size() > expected)
    return usageError(err, "unexpected argument " + args[expected] + "; " + kUsage);

  if (command == "list") {
    // Goes by the kind each entry was stored with and does not ask the key table, unlike get and
    // set.
    for (const eng::StoreEntry& e : store.entries()) {
      out << e.key << ' ';
      if (e.kind == eng::StoreKind::Int)
        out << e.intValue;
      else
        out << e.stringValue;
      out << '\n';
    }
    return 0;
  }

  const std::string& name = args[1];
  const data::KeyInfo* key = data::findKey(name);
  if (!key) return usageError(err, "unknown key " + name);

  if (command == "get") {
    if (key->kind == eng::StoreKind::Int)
      out << store.getInt(name) << '\n';
    else
      out << store.getString(name) << '\n';
    return 0;
  }

  const std::string& value = args[2];
  if (key->kind == eng::StoreKind::String) {
    if (!plainText(value)) return usageError(err, name + ": " + kPlainTextRule);
    store.setString(name, value);
    return 0;
  }
  // The whole value is checked before the write, so a refused one leaves the store as it was.
  int32_t v = 0;
  if (!parseInteger(value, v))
    return usageError(err, name + " takes a 32-bit integer, not \"" + value + "\"");
  store.setInt(name, v);
  return 0;
}

}  // namespace

int runStoreCommand(const std::vector<std::string>& args, eng::ProgressStore& store,
                    std::ostream& out, std::ostream& err) {
  // A store failure (a busy or broken file) must fail the command, not pass as a warning.
  bool failed = false;
  // The new handler refers to this call's locals, and the store lives on after the call, so the
  // old handler has to be put back before returning.
  auto previous = std::move(store.onError);
  store.onError = [&](const std::string& message) {
    err << "store: " << message << '\n';
    failed = true;
  };
  int status = run(args, store, out, err);
  store.onError = std::move(previous);
  // Only a 0 is turned into 1; a usage error keeps its 2.
  return status == 0 && failed ? 1 : status;
}

}  // namespace app
