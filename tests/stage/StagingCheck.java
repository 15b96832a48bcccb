// The staging example (examples/staging/Staging.java) through the real tool: what it stages,
// what it refuses, and that its scratch directory never stays.
//   java StagingCheck BASEDIR TOOL_WORD...
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

public final class StagingCheck {
  private static int failures = 0;

  public static void main(String[] args) throws Exception {
    Path base = Path.of(args[0]);
    Files.createDirectories(base);
    Staging staging = new Staging(base, Arrays.asList(args).subList(1, args.length));
    Path update = base.resolve("update");

    Staging.Outcome staged =
        staging.stageArchive(zip(base, "version.txt", "2.0\n", "lib/a.jar", "a", "lib/", null));
    expect(staged.staged(), "a plain archive is staged: " + staged.messages());
    expect(staged.messages().equals("update staged at path " + base + "/update\n"),
        "the tool's line is passed on: " + staged.messages());
    expect(read(update.resolve("version.txt")).equals("2.0\n"), "version.txt is staged");
    expect(read(update.resolve("lib/a.jar")).equals("a"), "lib/a.jar is staged");
    expectNoScratch(base);

    Staging.Outcome nested = staging.stageArchive(zip(base, "update/x.jar", "x"));
    expect(nested.status() == 1, "a tree with its own update directory is refused");
    expect(nested.messages().equals("update roll error destination is inside the source\n"),
        "with the launcher's line: " + nested.messages());
    expect(read(update.resolve("version.txt")).equals("2.0\n"), "the staged update stays");
    expectNoScratch(base);

    Path outside = base.resolveSibling("evil.txt");
    try {
      staging.stageArchive(zip(base, "../../evil.txt", "evil"));
      expect(false, "an entry outside the tree is refused");
    } catch (IOException expected) {
      expect(expected.getMessage().contains("is outside the tree"), expected.getMessage());
    }
    expect(!Files.exists(outside), "nothing is written outside the tree");
    expectNoScratch(base);

    System.out.println(failures == 0 ? "staging example: ok" : "staging example: failed");
    System.exit(failures == 0 ? 0 : 1);
  }

  // An archive beside the base directory from (name, content) pairs; no content: a directory.
  static Path zip(Path base, String... items) throws IOException {
    Path archive = Files.createTempFile(base.toAbsolutePath().getParent(), "check-", ".zip");
    try (OutputStream file = Files.newOutputStream(archive);
        ZipOutputStream zip = new ZipOutputStream(file)) {
      for (int i = 0; i < items.length; i += 2) {
        zip.putNextEntry(new ZipEntry(items[i]));
        if (items[i + 1] != null) zip.write(items[i + 1].getBytes(StandardCharsets.UTF_8));
        zip.closeEntry();
      }
    }
    return archive;
  }

  static String read(Path file) throws IOException {
    return Files.exists(file) ? Files.readString(file) : "(missing)";
  }

  static void expectNoScratch(Path base) throws IOException {
    try (Stream<Path> entries = Files.list(base)) {
      List<String> left =
          entries.map(p -> p.getFileName().toString())
              .filter(name -> name.startsWith("tovra-staging-"))
              .collect(Collectors.toList());
      expect(left.isEmpty(), "no scratch directory stays: " + left);
    }
  }

  static void expect(boolean holds, String what) {
    if (!holds) {
      System.out.println("FAIL: " + what);
      failures++;
    }
  }
}
