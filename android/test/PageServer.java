import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.relicskirmish.RelicSkirmish.AssetRoutes;

/**
 * The app's page served to a desktop browser through the app's own AssetRoutes, from a folder
 * holding the package's assets: each request is answered as the app's WebView would answer it
 * at the same path on its origin. Prints "listening PORT" once it serves.
 *   java PageServer ASSETS_DIR
 */
public final class PageServer {
  public static void main(String[] args) throws IOException {
    final Path dir = Paths.get(args[0]);
    final AssetRoutes routes = new AssetRoutes(new AssetRoutes.Files() {
      @Override
      public byte[] read(String name) throws IOException {
        try {
          return Files.readAllBytes(dir.resolve(name));
        } catch (NoSuchFileException e) {
          return null;
        }
      }
    });
    HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
    server.createContext("/", (HttpExchange ex) -> {
      String query = ex.getRequestURI().getRawQuery();
      String url =
          AssetRoutes.ORIGIN + ex.getRequestURI().getRawPath() + (query == null ? "" : "?" + query);
      AssetRoutes.Answer a = routes.answer(ex.getRequestMethod(), url);
      ex.getResponseHeaders().set(
          "Content-Type", a.mime + (a.encoding == null ? "" : "; charset=" + a.encoding));
      ex.getResponseHeaders().set("Cache-Control", "no-cache");
      boolean head = "HEAD".equals(ex.getRequestMethod());
      ex.sendResponseHeaders(a.status, head ? -1 : a.body.length);
      try (OutputStream out = ex.getResponseBody()) {
        if (!head) out.write(a.body);
      }
    });
    server.start();
    System.out.println("listening " + server.getAddress().getPort());
  }
}
