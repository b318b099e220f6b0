#pragma once
namespace eng {
class AdService {
 public:
  // Frame step 2: delivers queued callbacks on the main thread.
  void deliverQueued() {}
};
class AnalyticsService {};
}  // namespace eng
