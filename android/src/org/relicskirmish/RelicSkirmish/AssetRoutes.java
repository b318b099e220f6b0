package org.relicskirmish.RelicSkirmish;

import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * What the app answers for each request of its page: the game's files from the package, on one
 * https origin of its own, and nothing else (no network, no other origin, no other files). Plain
 * Java with no Android types, so the page test serves a browser through this very class.
 */
public final class AssetRoutes {
  /** The page's origin: a name no network answers, so nothing can stand in for the package. */
  public static final String ORIGIN = "https://appassets.androidplatform.net";
  public static final String START = ORIGIN + "/index.html";

  /** The package's files: the bytes of one, or null when there is none of that name. */
  public interface Files {
    byte[] read(String name) throws IOException;
  }

  /** One answer: status, reason, MIME type, text encoding (or null) and body. */
  public static final class Answer {
    public final int status;
    public final String reason;
    public final String mime;
    public final String encoding;
    public final byte[] body;

    Answer(int status, String reason, String mime, String encoding, byte[] body) {
      this.status = status;
      this.reason = reason;
      this.mime = mime;
      this.encoding = encoding;
      this.body = body;
    }
  }

  // Only these kinds are served; WebAssembly needs its own type to be compiled as it streams.
  private static final Map<String, String> TYPES = new HashMap<String, String>();

  static {
    TYPES.put("html", "text/html");
    TYPES.put("js", "text/javascript");
    TYPES.put("wasm", "application/wasm");
    TYPES.put("data", "application/octet-stream");
    TYPES.put("json", "application/json");
    TYPES.put("webmanifest", "application/manifest+json");
    TYPES.put("png", "image/png");
  }

  private final Files files;

  public AssetRoutes(Files files) { this.files = files; }

  /** Whether a page may go to this address: only to the app's own origin. */
  public static boolean ownOrigin(String url) {
    try {
      URI u = new URI(url);
      return "https".equals(u.getScheme()) && "appassets.androidplatform.net".equals(u.getHost())
          && u.getPort() == -1 && u.getRawUserInfo() == null;
    } catch (URISyntaxException e) {
      return false;
    }
  }

  public Answer answer(String method, String url) {
    if (!ownOrigin(url)) return refusal(403, "Forbidden");
    if (!"GET".equals(method) && !"HEAD".equals(method)) return refusal(405, "Method Not Allowed");
    String path;
    try {
      path = new URI(url).getRawPath();
    } catch (URISyntaxException e) {
      return refusal(400, "Bad Request");
    }
    if (path == null || path.isEmpty() || "/".equals(path)) path = "/index.html";
    // The files lie side by side in one folder: a name is one plain segment, which leaves no
    // way up or around it (no "..", no escapes, no sub-folders).
    String name = path.substring(1);
    if (!name.matches("[A-Za-z0-9_][A-Za-z0-9_.-]*")) return refusal(404, "Not Found");
    int dot = name.lastIndexOf('.');
    String mime = dot < 0 ? null : TYPES.get(name.substring(dot + 1));
    if (mime == null) return refusal(404, "Not Found");
    byte[] body;
    try {
      body = files.read(name);
    } catch (IOException e) {
      return refusal(500, "Internal Server Error");
    }
    if (body == null) return refusal(404, "Not Found");
    boolean text = mime.startsWith("text/") || mime.endsWith("json");
    return new Answer(200, "OK", mime, text ? "utf-8" : null, body);
  }

  private static Answer refusal(int status, String reason) {
    return new Answer(status, reason, "text/plain", "utf-8",
        (status + " " + reason + "\n").getBytes(StandardCharsets.UTF_8));
  }
}
