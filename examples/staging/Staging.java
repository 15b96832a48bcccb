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
// An archive is outside input: what it unpacks to is bounded (DEFAULT_MAX_UNPACKED_BYTES and
// DEFAULT_MAX_ENTRIES, or limits of your own), and whatever is wrong with it (an entry outside
// the tree, a name that is not UTF-8 or holds a zero character, a bound passed, a damaged or
// empty archive, or none at all, an entry that cannot be written) comes back as an Outcome
// with status 1 and an "unpack: " line, nothing staged. Exceptions are left for what is not the archive's: the
// temporary directory, reading the archive's file, the download.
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
import java.io.OutputStream;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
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

  /**
   * The most bytes an archive may unpack to, unless a Staging is given its own limit: 512 MiB.
   * An update holds what changed; a whole application with its Java runtime is a few hundred
   * MiB.
   */
  public static final long DEFAULT_MAX_UNPACKED_BYTES = 512L * 1024 * 1024;

  /** The most entries (files and directories) an archive may hold, unless given: 20,000. */
  public static final int DEFAULT_MAX_ENTRIES = 20_000;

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

    /**
     * The tool's exit status: 0 staged, 1 refused or failed, 2 a wrong command line; 1 also
     * for an archive that was not unpacked, whose message begins with "unpack: ".
     */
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
  private final long maxUnpackedBytes;
  private final int maxEntries;

  /**
   * A Staging with the default limits on what an archive unpacks to.
   *
   * @param baseDir the base directory, as the launcher passes it in args[0]
   * @param toolCommand the words that start the tool, usually just its path
   */
  public Staging(Path baseDir, List<String> toolCommand) {
    this(baseDir, toolCommand, DEFAULT_MAX_UNPACKED_BYTES, DEFAULT_MAX_ENTRIES);
  }

  /**
   * @param maxUnpackedBytes the most bytes an archive may unpack to, all its files together
   * @param maxEntries the most entries, files and directories, an archive may hold
   */
  public Staging(Path baseDir, List<String> toolCommand, long maxUnpackedBytes, int maxEntries) {
    this.baseDir = baseDir;
    this.tool = List.copyOf(toolCommand);
    this.maxUnpackedBytes = maxUnpackedBytes;
    this.maxEntries = maxEntries;
  }

  /** This Staging with other limits on what an archive unpacks to. */
  public Staging withLimits(long maxUnpackedBytes, int maxEntries) {
    return new Staging(baseDir, tool, maxUnpackedBytes, maxEntries);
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
      String refused;
      try (InputStream in = Files.newInputStream(archive)) {
        refused = unpack(in, tree);
      }
      return refused == null ? run(tree) : new Outcome(1, refused + "\n");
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

  // Unpacks `archive` into `tree`; null when it is unpacked whole, else the refusal's line
  // (without its line end). An entry that would land outside `tree` (an absolute name, or ".."
  // elements) is refused rather than written there, and no file grows past the bound: bytes
  // are counted as they are written, whatever sizes the archive declares.
  String unpack(InputStream archive, Path tree) throws IOException {
    Path top = tree.toAbsolutePath().normalize();
    long unpacked = 0;
    int entries = 0;
    byte[] buffer = new byte[64 * 1024];
    try (ZipInputStream zip = new ZipInputStream(archive, StandardCharsets.UTF_8)) {
      for (;;) {
        ZipEntry entry;
        try {
          entry = zip.getNextEntry();
        } catch (IllegalArgumentException e) {
          // ZipInputStream's way of saying that a name's bytes are not UTF-8.
          return "unpack: an entry's name is not UTF-8";
        } catch (IOException e) {
          return "unpack: the archive cannot be read: " + e.getMessage();
        }
        if (entry == null) break;
        if (++entries > maxEntries) {
          return "unpack: the archive holds more than " + maxEntries + " entries, the limit";
        }
        String name = entry.getName();
        if (name.indexOf('\0') >= 0) return "unpack: an entry's name holds a zero character";
        Path target;
        try {
          target = top.resolve(name).normalize();
        } catch (InvalidPathException e) {
          return "unpack: entry " + shown(name) + " is not a file name here: " + e.getReason();
        }
        if (!target.startsWith(top) || target.equals(top)) {
          return "unpack: entry " + shown(name) + " is outside the tree";
        }
        String cannotWrite = "unpack: entry " + shown(name) + " cannot be written: ";
        try {
          Files.createDirectories(entry.isDirectory() ? target : target.getParent());
        } catch (IOException e) {
          return cannotWrite + e;
        }
        if (entry.isDirectory()) continue;
        try (OutputStream out = Files.newOutputStream(target)) {
          for (;;) {
            int n;
            try {
              n = zip.read(buffer);
            } catch (IOException e) {
              return "unpack: the archive cannot be read: " + e.getMessage();
            }
            if (n < 0) break;
            if (n > maxUnpackedBytes - unpacked) {
              return "unpack: the archive unpacks to more than " + maxUnpackedBytes
                  + " bytes, the limit";
            }
            unpacked += n;
            out.write(buffer, 0, n);
          }
        } catch (IOException e) {
          return cannotWrite + e;
        }
      }
    }
    // What is not a zip archive at all reads as one without entries: an error page that a
    // server sent in place of the update, say. An update that holds nothing is no update.
    return entries == 0 ? "unpack: the archive holds no entries, or is not a zip archive" : null;
  }

  // A name as a message shows it: control characters as \xhh, so that none acts on a log.
  private static String shown(String name) {
    StringBuilder out = new StringBuilder();
    for (char c : name.toCharArray()) {
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        out.append(String.format("\\x%02x", (int) c));
      } else {
        out.append(c);
      }
    }
    return out.toString();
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
