package android.view;

// Compile-only: the parts of API 28's DisplayCutout the app uses. Never packaged.
public final class DisplayCutout {
  public int getSafeInsetTop() { throw new RuntimeException("Stub!"); }
  public int getSafeInsetBottom() { throw new RuntimeException("Stub!"); }
  public int getSafeInsetLeft() { throw new RuntimeException("Stub!"); }
  public int getSafeInsetRight() { throw new RuntimeException("Stub!"); }
}
