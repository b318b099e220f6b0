package android.webkit;

// Compile-only: API 26's renderer-crash detail. Never packaged.
public abstract class RenderProcessGoneDetail {
  public abstract boolean didCrash();
}
