// Stages an application's next version for the launcher's next start. Copy this file into
// your application (Java 11 or later, no dependencies) and give it your package.
//
// An update is a zip archive laid out like the base directory. Staging unpacks it (from a
// file, or downloaded first) into a temporary directory inside the base directory, so that
// it is on the same volume, runs "tovra-stage stage BASEDIR SOURCE", and removes the
// temporary directory again, whatever the outcome. The tool checks the tree against the
// launcher's rules and puts it in place in one step; its exit status and messages are
// passed back in an Outcome. The launcher rolls the update in at the application's next
// start.
//
//   Staging staging = Staging.besideLauncher(Path.of(args[0]));
//   Staging.Outcome outcome = staging.stageDownload(URI.create(updateAddress));
//   if (!outcome.staged()) log(outcome.messages());
import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.DosFileAttributeView;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

public final class Staging {
  /** The tool's file name, beside the launcher's. */
  public static final String TOOL = "tovra-stage.exe";

  /** What a staging came to. */
  public static final class Outcome {
    private final int status;
    private final String messages;

    Outcome(int status, String messages) {
      this.status = status;
      this.messages = messages;
    }

    /** True when the update is staged for the next start. */
    public boolean staged() {
      return status == 0;
    }

    /** The tool's exit status: 0 staged, 1 refused or failed, 2 a wrong command line. */
    public int status() {
      return status;
    }

    /** What the tool reported, one line each: every problem with the launcher's own line. */
    public String messages() {
      return messages;
    }
  }

  private final Path baseDir;
  private final List<String> tool;

  /**
   * @param baseDir the base directory, as the launcher passes it in args[0]
   * @param toolCommand the words that start the tool, usually just its path
   */
  public Staging(Path baseDir, List<String> toolCommand) {
    this.baseDir = baseDir;
    this.tool = List.copyOf(toolCommand);
  }

  /** A Staging that runs the tool beside the launcher, which started this JVM. */
  public static Staging besideLauncher(Path baseDir) throws IOException {
    Path launcher =
        ProcessHandle.current()
            .parent()
            .flatMap(parent -> parent.info().command())
            .map(Path::of)
            .orElseThrow(() -> new IOException("cannot tell which program started this JVM"));
    return new Staging(baseDir, List.of(launcher.resolveSibling(TOOL).toString()));
  }

  /** Stages the tree in the zip archive `archive`. */
  public Outcome stageArchive(Path archive) throws IOException, InterruptedException {
    return stageFetched(scratch -> archive);
  }

  /** Downloads the zip archive at `address` and stages its tree. */
  public Outcome stageDownload(URI address) throws IOException, InterruptedException {
    return stageFetched(scratch -> download(address, scratch.resolve("update.zip")));
  }

  /** Stages the directory tree `tree` as it is; it stays as it was. */
  public Outcome stageTree(Path tree) throws IOException, InterruptedException {
    return run(tree);
  }

  private interface Fetch {
    /** The archive to unpack, fetched into `scratch` when it must be. */
    Path into(Path scratch) throws IOException, InterruptedException;
  }

  private Outcome stageFetched(Fetch fetch) throws IOException, InterruptedException {
    Path scratch = Files.createTempDirectory(baseDir, "tovra-staging-");
    try {
      Path archive = fetch.into(scratch);
      Path tree = Files.createDirectory(scratch.resolve("tree"));
      try (InputStream in = Files.newInputStream(archive)) {
        unpack(in, tree);
      }
      return run(tree);
    } finally {
      removeTree(scratch);
    }
  }

  private static Path download(URI address, Path archive)
      throws IOException, InterruptedException {
    HttpClient client = HttpClient.newBuilder().followRedirects(HttpClient.Redirect.NORMAL).build();
    HttpResponse<Path> response =
        client.send(HttpRequest.newBuilder(address).build(), HttpResponse.BodyHandlers.ofFile(archive));
    if (response.statusCode() != 200) {
      throw new IOException("download " + address + ": HTTP status " + response.statusCode());
    }
    return archive;
  }

  private Outcome run(Path tree) throws IOException, InterruptedException {
    List<String> command = new ArrayList<>(tool);
    command.add("stage");
    command.add(baseDir.toString());
    command.add(tree.toString());
    Process process =
        new ProcessBuilder(command)
            .redirectInput(ProcessBuilder.Redirect.from(nullDevice()))
            .redirectOutput(ProcessBuilder.Redirect.DISCARD)
            .start();
    String messages;
    try (InputStream err = process.getErrorStream()) {
      messages = new String(err.readAllBytes(), StandardCharsets.UTF_8);
    }
    return new Outcome(process.waitFor(), messages);
  }

  private static java.io.File nullDevice() {
    boolean windows = System.getProperty("os.name", "").startsWith("Windows");
    return new java.io.File(windows ? "NUL" : "/dev/null");
  }

  // An entry that would land outside `tree` (an absolute name, or ".." elements) is refused
  // rather than written there.
  static void unpack(InputStream archive, Path tree) throws IOException {
    Path top = tree.toAbsolutePath().normalize();
    try (ZipInputStream zip = new ZipInputStream(archive, StandardCharsets.UTF_8)) {
      for (ZipEntry entry; (entry = zip.getNextEntry()) != null; ) {
        Path target = top.resolve(entry.getName()).normalize();
        if (!target.startsWith(top) || target.equals(top)) {
          throw new IOException("unpack: entry " + entry.getName() + " is outside the tree");
        }
        if (entry.isDirectory()) {
          Files.createDirectories(target);
        } else {
          Files.createDirectories(target.getParent());
          Files.copy(zip, target, StandardCopyOption.REPLACE_EXISTING);
        }
      }
    }
  }

  // Links are removed, never followed; read-only files go too.
  static void removeTree(Path top) throws IOException {
    if (!Files.exists(top, java.nio.file.LinkOption.NOFOLLOW_LINKS)) return;
    Files.walkFileTree(
        top,
        new SimpleFileVisitor<Path>() {
          @Override
          public FileVisitResult visitFile(Path file, BasicFileAttributes attributes)
              throws IOException {
            delete(file);
            return FileVisitResult.CONTINUE;
          }

          @Override
          public FileVisitResult postVisitDirectory(Path dir, IOException failure)
              throws IOException {
            if (failure != null) throw failure;
            delete(dir);
            return FileVisitResult.CONTINUE;
          }
        });
  }

  private static void delete(Path path) throws IOException {
    DosFileAttributeView dos =
        Files.getFileAttributeView(
            path, DosFileAttributeView.class, java.nio.file.LinkOption.NOFOLLOW_LINKS);
    if (dos != null && dos.readAttributes().isReadOnly()) dos.setReadOnly(false);
    Files.delete(path);
  }
}
