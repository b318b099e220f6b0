package org.relicskirmish.RelicSkirmish;

import android.webkit.JavascriptInterface;

/**
 * The page's way to the app, found by the page as window.RelicApp: its presence says the page
 * runs in the app (no service worker, no update offer), and it keeps the screen on while a level
 * is played and leaves the app where the page would leave. Called on a thread of the WebView's.
 */
final class Shell {
  static final String NAME = "RelicApp";
  private final GameActivity activity;

  Shell(GameActivity activity) { this.activity = activity; }

  @JavascriptInterface
  public void keepAwake(final boolean on) {
    activity.runOnUiThread(new Runnable() {
      @Override
      public void run() {
        activity.keepAwake(on);
      }
    });
  }

  @JavascriptInterface
  public void leave() {
    activity.runOnUiThread(new Runnable() {
      @Override
      public void run() {
        activity.finish();
      }
    });
  }
}
