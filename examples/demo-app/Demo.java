// The demo application: shows the arguments the launcher gave it and what the update put in place.
import java.nio.file.Files;
import java.nio.file.Path;

public final class Demo {
  public static void main(String[] args) throws Exception {
    System.out.println();
    System.out.println("demo application started with " + args.length + " arguments:");
    for (int i = 0; i < args.length; i++) {
      System.out.println("  [" + i + "] " + args[i]);
    }
    if (args.length > 0) {
      Path version = Path.of(args[0], "version.txt");
      if (Files.exists(version)) {
        System.out.println("installed version: " + Files.readString(version).strip());
      }
    }
  }
}
