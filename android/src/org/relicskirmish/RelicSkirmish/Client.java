package org.relicskirmish.RelicSkirmish;

import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import java.io.ByteArrayInputStream;
import java.util.HashMap;
import java.util.Map;

/** Serves every request of the page from AssetRoutes and keeps the page on its origin. */
class Client extends WebViewClient {
  private final AssetRoutes routes;

  Client(AssetRoutes routes) { this.routes = routes; }

  @Override
  public WebResourceResponse shouldInterceptRequest(WebView view, WebResourceRequest request) {
    AssetRoutes.Answer a = routes.answer(request.getMethod(), request.getUrl().toString());
    Map<String, String> headers = new HashMap<String, String>();
    headers.put("Cache-Control", "no-cache");
    headers.put("Content-Length", String.valueOf(a.body.length));
    return new WebResourceResponse(
        a.mime, a.encoding, a.status, a.reason, headers, new ByteArrayInputStream(a.body));
  }

  // A link or a script can take the page nowhere else: no other site opens in the game's view.
  @Override
  @SuppressWarnings("deprecation")
  public boolean shouldOverrideUrlLoading(WebView view, String url) {
    return !AssetRoutes.ownOrigin(url);
  }
}
