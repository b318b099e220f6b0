package android.app;

// Compile-only, for the version-guarded classes alone: API 33's member of Activity. Never
// packaged.
public class Activity {
  public android.window.OnBackInvokedDispatcher getOnBackInvokedDispatcher() {
    throw new RuntimeException("Stub!");
  }
}
