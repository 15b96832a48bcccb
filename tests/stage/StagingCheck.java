// The staging example (examples/staging/Staging.java) through the real tool: what it stages,
// what it refuses, and that its scratch directory never stays.
//   java StagingCheck BASEDIR TOOL_WORD...
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.Charset;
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

    // Every archive that is not unpacked whole comes back as an Outcome, with the staged
    // update as it was, nothing outside the tree and no scratch directory left.
    Path outside = base.resolveSibling("evil.txt");
    Staging bounded = staging.withLimits(10, 3);
    Object[][] refusals = {
      {"an entry outside the tree", staging, zip(base, "../../evil.txt", "evil"),
        "unpack: entry ../../evil.txt is outside the tree\n"},
      {"more bytes than the bound", bounded, zip(base, "a.txt", "12345", "b.txt", "678901"),
        "unpack: the archive unpacks to more than 10 bytes, the limit\n"},
      {"more entries than the bound", bounded, zip(base, "a/", null, "a/b", "", "c", "", "d", ""),
        "unpack: the archive holds more than 3 entries, the limit\n"},
      {"a name that is not UTF-8", staging,
        zip(base, StandardCharsets.ISO_8859_1, "caf\u00e9.txt", "x"),
        "unpack: an entry's name is not UTF-8\n"},
      {"a zero character in a name", staging, zip(base, "a\u0000b.txt", "x"),
        "unpack: an entry's name holds a zero character\n"},
      {"a name with a control character, shown escaped", staging,
        zip(base, "../\u001b[2J.txt", "x"), "unpack: entry ../\\x1b[2J.txt is outside the tree\n"},
      {"a damaged archive", staging, truncated(zip(base, "a.txt", "x".repeat(10000))),
        "unpack: the archive cannot be read: Unexpected end of ZLIB input stream\n"},
      {"an empty archive", staging, zip(base),
        "unpack: the archive holds no entries, or is not a zip archive\n"},
      {"no zip archive at all", staging, file(base, "<html>not found</html>"),
        "unpack: the archive holds no entries, or is not a zip archive\n"},
    };
    for (Object[] row : refusals) {
      String what = (String) row[0];
      Staging.Outcome refused = ((Staging) row[1]).stageArchive((Path) row[2]);
      expect(refused.status() == 1 && !refused.staged(), what + ": refused, " + refused.status());
      expect(refused.messages().equals(row[3]), what + ": " + refused.messages());
      expect(read(update.resolve("version.txt")).equals("2.0\n"), what + ": the update stays");
      expectNoScratch(base);
    }
    expect(!Files.exists(outside), "nothing is written outside the tree");

    // The bounds themselves are allowed.
    Staging.Outcome atBounds = bounded.stageArchive(zip(base, "a/", null, "a/b", "12345", "c", "67890"));
    expect(atBounds.staged(), "an archive at both bounds is staged: " + atBounds.messages());
    expect(read(update.resolve("c")).equals("67890"), "c is staged");
    expectNoScratch(base);

    System.out.println(failures == 0 ? "staging example: ok" : "staging example: failed");
    System.exit(failures == 0 ? 0 : 1);
  }

  // An archive beside the base directory from (name, content) pairs; no content: a directory.
  static Path zip(Path base, String... items) throws IOException {
    return zip(base, StandardCharsets.UTF_8, items);
  }

  // The same, its names written in `names`.
  static Path zip(Path base, Charset names, String... items) throws IOException {
    Path archive = Files.createTempFile(base.toAbsolutePath().getParent(), "check-", ".zip");
    try (OutputStream file = Files.newOutputStream(archive);
        ZipOutputStream zip = new ZipOutputStream(file, names)) {
      for (int i = 0; i < items.length; i += 2) {
        zip.putNextEntry(new ZipEntry(items[i]));
        if (items[i + 1] != null) zip.write(items[i + 1].getBytes(StandardCharsets.UTF_8));
        zip.closeEntry();
      }
    }
    return archive;
  }

  // A file beside the base directory holding `text`.
  static Path file(Path base, String text) throws IOException {
    Path path = Files.createTempFile(base.toAbsolutePath().getParent(), "check-", ".zip");
    return Files.writeString(path, text);
  }

  // `archive` cut short in the middle of its first entry's data.
  static Path truncated(Path archive) throws IOException {
    byte[] bytes = Files.readAllBytes(archive);
    return Files.write(archive, Arrays.copyOf(bytes, 60));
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
