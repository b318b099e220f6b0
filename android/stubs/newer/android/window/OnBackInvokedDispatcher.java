package android.window;

// Compile-only: API 33's back dispatcher. Never packaged.
public interface OnBackInvokedDispatcher {
  int PRIORITY_DEFAULT = 0;
  void registerOnBackInvokedCallback(int priority, OnBackInvokedCallback callback);
}
