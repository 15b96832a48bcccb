// The demo application: shows the arguments the launcher gave it and what the update put in
// place, then stages its next version for the next start (examples/staging).
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

public final class Demo {
  public static void main(String[] args) throws Exception {
    // The launcher's run line has no line end: begin on a line of our own.
    System.out.println();
    System.out.println("demo application started with " + args.length + " arguments:");
    for (int i = 0; i < args.length; i++) {
      System.out.println("  [" + i + "] " + args[i]);
    }
    if (args.length == 0) return;
    Path baseDir = Path.of(args[0]);
    Path versionFile = baseDir.resolve("version.txt");
    String version = Files.exists(versionFile) ? Files.readString(versionFile).strip() : "1.0";
    System.out.println("installed version: " + version);
    stageNextVersion(baseDir, nextVersion(version));
  }

  // 1.4 gives 1.5; anything else starts again at 1.1.
  static String nextVersion(String version) {
    int dot = version.lastIndexOf('.');
    try {
      return version.substring(0, dot + 1) + (Integer.parseInt(version.substring(dot + 1)) + 1);
    } catch (NumberFormatException | StringIndexOutOfBoundsException e) {
      return "1.1";
    }
  }

  // What an update server would hand out: an archive laid out like the base directory.
  static void stageNextVersion(Path baseDir, String next) throws IOException, InterruptedException {
    Path archive = Files.createTempFile("demo-update-", ".zip");
    try {
      try (OutputStream file = Files.newOutputStream(archive);
          ZipOutputStream zip = new ZipOutputStream(file)) {
        zip.putNextEntry(new ZipEntry("version.txt"));
        zip.write((next + "\n").getBytes(StandardCharsets.UTF_8));
        zip.closeEntry();
      }
      Staging.Outcome outcome = staging(baseDir).stageArchive(archive);
      if (outcome.staged()) {
        System.out.println("staged version " + next + " for the next start");
      } else {
        System.out.println("staging version " + next + " failed with status " + outcome.status()
            + ":\n" + outcome.messages().strip());
      }
    } finally {
      Files.delete(archive);
    }
  }

  // The tool beside the launcher, unless the property demo.stageTool names it. Under Wine
  // the JVM is a Linux program, whose parent is not the launcher and which starts a Windows
  // program through wine; an absolute Unix path that it hands the tool reaches a Windows
  // program as the same path on drive Z:, Wine's view of the Unix root (the tool would take
  // "/x" on its current drive).
  static Staging staging(Path baseDir) throws IOException {
    String tool = System.getProperty("demo.stageTool");
    if (tool == null) return Staging.besideLauncher(baseDir);
    boolean windows = System.getProperty("os.name", "").startsWith("Windows");
    return new Staging(baseDir, windows ? List.of(tool) : List.of("sh", "-c", WINE_TOOL, "sh", tool));
  }

  private static final String WINE_TOOL =
      "tool=$1; shift; for word do shift; case $word in /*) word=Z:$(printf %s \"$word\" | tr / '\\\\');; esac;"
          + " set -- \"$@\" \"$word\"; done; exec wine \"$tool\" \"$@\"";
}
