package android.window;

// Compile-only: API 33's back callback. Never packaged.
public interface OnBackInvokedCallback {
  void onBackInvoked();
}
