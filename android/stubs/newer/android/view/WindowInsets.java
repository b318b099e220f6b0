package android.view;

// Compile-only, for the version-guarded classes alone: API 28's members of WindowInsets that
// the API 23 library lacks, and the older ones those classes call. Never packaged.
public final class WindowInsets {
  public DisplayCutout getDisplayCutout() { throw new RuntimeException("Stub!"); }
  public WindowInsets consumeDisplayCutout() { throw new RuntimeException("Stub!"); }
  public WindowInsets consumeSystemWindowInsets() { throw new RuntimeException("Stub!"); }
}
