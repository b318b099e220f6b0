package org.relicskirmish.RelicSkirmish;

import android.app.Activity;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;

/**
 * Android 13 and later: the back gesture arrives through a callback (from the app's target of
 * 36 on, no longer as onBackPressed). Called only behind a version check.
 */
final class Api33 {
  private Api33() {}

  static void onBack(Activity activity, final Runnable back) {
    activity.getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
        OnBackInvokedDispatcher.PRIORITY_DEFAULT, new OnBackInvokedCallback() {
          @Override
          public void onBackInvoked() {
            back.run();
          }
        });
  }
}
