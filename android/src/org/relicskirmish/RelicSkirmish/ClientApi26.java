package org.relicskirmish.RelicSkirmish;

import android.webkit.RenderProcessGoneDetail;
import android.webkit.WebView;

/**
 * From Android 8: when the page's renderer dies (a crash, or the system reclaiming memory) the
 * dead WebView is replaced by a new one on the same page instead of the app closing; the new
 * page takes the one-tab lock the dead one can no longer hold. The progress is in IndexedDB.
 */
class ClientApi26 extends Client {
  private final GameActivity activity;

  ClientApi26(GameActivity activity, AssetRoutes routes) {
    super(routes);
    this.activity = activity;
  }

  // Overrides WebViewClient's method of API 26, which the API 23 library does not declare.
  public boolean onRenderProcessGone(WebView view, RenderProcessGoneDetail detail) {
    activity.renderProcessGone(view);
    return true;
  }
}
