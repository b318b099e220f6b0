package org.relicskirmish.RelicSkirmish;

import android.app.Activity;
import android.content.res.AssetManager;
import android.graphics.Color;
import android.os.Build;
import android.os.Bundle;
import android.os.SystemClock;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;
import android.webkit.WebSettings;
import android.webkit.WebView;
import android.widget.FrameLayout;
import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;

/**
 * The app: one full-screen WebView playing the browser build from the package's own files. The
 * page hears of the app through the bridge object it finds before it loads (Shell); the game
 * inside does not know.
 */
public class GameActivity extends Activity {
  private FrameLayout root;
  private WebView web;
  private AssetRoutes routes;

  @Override
  protected void onCreate(Bundle saved) {
    super.onCreate(saved);
    final AssetManager assets = getAssets();
    routes = new AssetRoutes(new AssetRoutes.Files() {
      @Override
      public byte[] read(String name) throws IOException {
        InputStream in;
        try {
          in = assets.open(name, AssetManager.ACCESS_STREAMING);
        } catch (FileNotFoundException e) {
          return null;
        }
        try {
          ByteArrayOutputStream out = new ByteArrayOutputStream();
          byte[] chunk = new byte[64 * 1024];
          for (int n; (n = in.read(chunk)) > 0;) out.write(chunk, 0, n);
          return out.toByteArray();
        } finally {
          in.close();
        }
      }
    });
    root = new FrameLayout(this);
    root.setBackgroundColor(getResources().getColor(R.color.background));
    // The window reaches under a notch (always so from Android 15 on): the page is padded clear
    // of it here, since older WebViews tell the page's safe-area rules nothing about it.
    if (Build.VERSION.SDK_INT >= 28) {
      Api28.drawUnderCutout(getWindow());
      root.setOnApplyWindowInsetsListener(new View.OnApplyWindowInsetsListener() {
        @Override
        public WindowInsets onApplyWindowInsets(View v, WindowInsets insets) {
          if (Build.VERSION.SDK_INT >= 28) return Api28.padForCutout(v, insets);
          return insets;
        }
      });
    }
    setContentView(root);
    if (Build.VERSION.SDK_INT >= 33) {
      Api33.onBack(this, new Runnable() {
        @Override
        public void run() {
          back();
        }
      });
    }
    immersive();
    newPage();
  }

  /** A fresh WebView on the game's page: at start, and after its renderer died. */
  void newPage() {
    if (web != null) {
      root.removeView(web);
      web.destroy();
    }
    web = new WebView(this);
    web.setBackgroundColor(Color.TRANSPARENT);
    WebSettings s = web.getSettings();
    s.setJavaScriptEnabled(true);
    s.setDomStorageEnabled(true);
    s.setDatabaseEnabled(true);
    // Nothing but the package's files through AssetRoutes: no file:// or content:// pages.
    s.setAllowFileAccess(false);
    s.setAllowContentAccess(false);
    s.setGeolocationEnabled(false);
    s.setSupportMultipleWindows(false);
    s.setSupportZoom(false);
    s.setCacheMode(WebSettings.LOAD_NO_CACHE);
    // The bridge is in place before the first load, so the page knows from its first line.
    web.addJavascriptInterface(new Shell(this), Shell.NAME);
    web.setWebViewClient(
        Build.VERSION.SDK_INT >= 26 ? new ClientApi26(this, routes) : new Client(routes));
    root.addView(web,
        new FrameLayout.LayoutParams(
            FrameLayout.LayoutParams.MATCH_PARENT, FrameLayout.LayoutParams.MATCH_PARENT));
    web.loadUrl(AssetRoutes.START);
  }

  private long lastRecovery = -1;

  /**
   * The page's renderer died: a new WebView on the page, unless the last one died moments after
   * it was made (a page that cannot start would be remade forever): then the app closes.
   */
  void renderProcessGone(WebView dead) {
    if (dead != web) return;
    long now = SystemClock.elapsedRealtime();
    if (lastRecovery >= 0 && now - lastRecovery < 10000) {
      root.removeView(web);
      web.destroy();
      web = null;
      finish();
      return;
    }
    lastRecovery = now;
    newPage();
  }

  /** The page's Shell.keepAwake: the screen stays on while a level is played. */
  void keepAwake(boolean on) {
    if (on) {
      getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
    } else {
      getWindow().clearFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
    }
  }

  /**
   * The back gesture goes to the page, which answers it with its panels' own back buttons (its
   * history entry stands for them); where it has none left, the app is left.
   */
  void back() {
    if (web != null && web.canGoBack()) {
      web.goBack();
    } else {
      finish();
    }
  }

  @Override
  public void onBackPressed() {
    back();
  }

  // The system bars stay hidden; a swipe from an edge shows them for a moment.
  @SuppressWarnings("deprecation")
  private void immersive() {
    getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
        | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
        | View.SYSTEM_UI_FLAG_LAYOUT_STABLE | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
        | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
  }

  @Override
  public void onWindowFocusChanged(boolean focused) {
    super.onWindowFocusChanged(focused);
    if (focused) immersive();
  }

  // In the background the page is hidden: the game pauses and its sound with it, as on a
  // window's focus loss.
  @Override
  protected void onPause() {
    super.onPause();
    if (web != null) web.onPause();
  }

  @Override
  protected void onResume() {
    super.onResume();
    if (web != null) web.onResume();
    immersive();
  }

  @Override
  protected void onDestroy() {
    if (web != null) {
      root.removeView(web);
      web.destroy();
      web = null;
    }
    super.onDestroy();
  }
}
