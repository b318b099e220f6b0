import java.nio.charset.StandardCharsets;
import org.relicskirmish.RelicSkirmish.AssetRoutes;

/** What the app's page can reach: its files with their real types, and nothing else. */
public final class AssetRoutesTest {
  public static void main(String[] args) {
    AssetRoutes routes = new AssetRoutes(name -> {
      switch (name) {
        case "index.html":
        case "relic-skirmish.wasm":
        case "page.js":
        case "icon-192.png":
        case "notes.txt":
        case ".hidden.js":
          return name.getBytes(StandardCharsets.UTF_8);
        default:
          return null;
      }
    });
    String o = AssetRoutes.ORIGIN;
    // method, address, status, MIME type (for 200), body (for 200)
    Object[][] cases = {
        {"GET", o + "/", 200, "text/html", "index.html"},
        {"GET", o + "/index.html?app=1#x", 200, "text/html", "index.html"},
        {"GET", o + "/relic-skirmish.wasm", 200, "application/wasm", "relic-skirmish.wasm"},
        {"HEAD", o + "/page.js", 200, "text/javascript", "page.js"},
        {"GET", o + "/icon-192.png", 200, "image/png", "icon-192.png"},
        {"GET", o + "/missing.js", 404},
        {"GET", o + "/notes.txt", 404}, // a type the page never loads
        {"GET", o + "/.hidden.js", 404},
        {"GET", o + "/../index.html", 404},
        {"GET", o + "/%2e%2e/index.html", 404},
        {"GET", o + "/sub/index.html", 404},
        {"GET", o + "/..%2findex.html", 404},
        {"GET", o + "/index.html%00.js", 404},
        {"POST", o + "/index.html", 405},
        {"GET", "http://appassets.androidplatform.net/index.html", 403},
        {"GET", "https://appassets.androidplatform.net:8443/index.html", 403},
        {"GET", "https://user@appassets.androidplatform.net/index.html", 403},
        {"GET", "https://example.org/index.html", 403},
        {"GET", "file:///android_asset/index.html", 403},
        {"GET", "data:text/html,hi", 403},
        {"GET", "not a url", 403},
    };
    int failed = 0;
    for (Object[] c : cases) {
      AssetRoutes.Answer a = routes.answer((String) c[0], (String) c[1]);
      String why = null;
      if (a.status != (Integer) c[2])
        why = "status " + a.status;
      else if (c.length > 3 && !a.mime.equals(c[3]))
        why = "type " + a.mime;
      else if (c.length > 4 && !new String(a.body, StandardCharsets.UTF_8).equals(c[4]))
        why = "body";
      if (why != null) {
        System.out.println("FAIL " + c[0] + " " + c[1] + ": " + why + ", expected " + c[2]);
        ++failed;
      }
    }
    String[][] navigation = {{o + "/index.html", "true"}, {"https://example.org/", "false"},
        {"intent://scan/#Intent;end", "false"}, {"javascript:alert(1)", "false"}};
    for (String[] n : navigation) {
      if (AssetRoutes.ownOrigin(n[0]) != Boolean.parseBoolean(n[1])) {
        System.out.println("FAIL navigation to " + n[0] + " should be " + n[1]);
        ++failed;
      }
    }
    System.out.println("asset routes: " + (cases.length + navigation.length - failed) + " passed, "
        + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
