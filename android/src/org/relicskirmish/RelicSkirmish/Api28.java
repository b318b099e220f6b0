package org.relicskirmish.RelicSkirmish;

import android.view.DisplayCutout;
import android.view.View;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowManager;

/** Android 9 and later: the display cutout. Called only behind a version check. */
final class Api28 {
  private Api28() {}

  /** The window reaches under the cutout, so no black band stands in for it. */
  static void drawUnderCutout(Window window) {
    WindowManager.LayoutParams p = window.getAttributes();
    p.layoutInDisplayCutoutMode =
        WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
    window.setAttributes(p);
  }

  /** The view's content kept clear of the cutout; the page then sees no inset of its own. */
  static WindowInsets padForCutout(View view, WindowInsets insets) {
    DisplayCutout c = insets.getDisplayCutout();
    if (c == null) {
      view.setPadding(0, 0, 0, 0);
    } else {
      view.setPadding(
          c.getSafeInsetLeft(), c.getSafeInsetTop(), c.getSafeInsetRight(), c.getSafeInsetBottom());
    }
    return insets.consumeDisplayCutout().consumeSystemWindowInsets();
  }
}
