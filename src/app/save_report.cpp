/*
 * Listens to the engine's journal for rolled-back saves, counts them, prints the first and passes
 * each to the notice hook; at the end of a run it gives unsaved values one last try.
 */
#include "app/save_report.h"

namespace app {

SaveFailureReport::SaveFailureReport(eng::Engine& engine, std::ostream& err)
    : engine_(engine), err_(err) {
  subscription_ =
      engine_.runtime.journal.subscribe([this](const std::string& type, const eng::Json& f) {
        if (type != "store-rollback") return;
        const std::string reason = f.value("reason", std::string("the save failed"));
        // Post-increment, so only the first failure prints; later ones still raise the count and
        // reach onNotice.
        if (failures_++ == 0) {
          std::string keys;
          for (const auto& k : f["keys"])
            keys += (keys.empty() ? "" : ", ") + k[0].get<std::string>();
          err_ << "relic-skirmish: progress could not be saved: " << reason << " (" << keys
               << " kept their saved values; saving is tried again at the next save point)"
               << std::endl;
        }
        if (onNotice) onNotice("Progress could not be saved: " + reason);
      });
}

bool SaveFailureReport::saveAtEnd(eng::ProgressStore& store) {
  // True also when nothing was pending; only a retry that fails reaches the message below.
  if (!store.hasUnsaved() || store.saveUnsaved()) return true;
  std::string keys;
  for (const auto& k : store.unsavedKeys()) keys += (keys.empty() ? "" : ", ") + k;
  err_ << "relic-skirmish: progress could not be saved at the end of the run either: " << keys
       << " were not kept" << std::endl;
  return false;
}

SaveFailureReport::~SaveFailureReport() { engine_.runtime.journal.unsubscribe(subscription_); }

}  // namespace app
