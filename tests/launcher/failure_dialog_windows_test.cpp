// The windowed launcher's message box on a desktop (under Wine, a virtual desktop on Xvfb):
// the box is there, titled with the product's name and holding the lines, and the launcher
// ends once it is dismissed; no box where none belongs. The box is found by its title and
// read through its text control, as a user's screen reader would, not by its pixels.
//
// With TOVRA_DIALOG_SCREENSHOT set to a file name, the box of a failed configuration read is
// also saved there as a 24-bit BMP, for the documents (tools/bmp-to-png.py makes the PNG).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "launcher/config/read_conf.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

// The product's name of the default branding, the box's title.
constexpr wchar_t kTitle[] = L"tovra-launcher";
// Every message box is a dialog of this class; its text is the static control 0xFFFF.
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kTextControl = 0xFFFF;
// How long a box may take to appear, and a launcher to end on its own: far more than
// either takes, so that only a box that never comes, or a launcher that waits for a click,
// fails the test.
constexpr DWORD kPatienceMs = 60'000;

/// The box that the launcher shows, once it is there; null when none comes while `child`
/// runs, or within kPatienceMs.
HWND awaitBox(const RunningChild& child) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 50) {
    if (HWND box = FindWindowW(kDialogClass, kTitle); box != nullptr) return box;
    if (child.waitFor(50)) return nullptr;
  }
  return nullptr;
}

std::string boxText(HWND box) {
  std::wstring text(4096, L'\0');
  const UINT length = GetDlgItemTextW(box, kTextControl, text.data(), 4096);
  text.resize(length);
  return utf8(text);
}

/// Saves what the screen shows of `box` as a bottom-up 24-bit BMP.
bool saveScreenshot(HWND box, const std::wstring& path) {
  // The box paints itself after it appears; a moment later it is whole.
  Sleep(1000);
  RECT frame{};
  if (!GetWindowRect(box, &frame)) return false;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied =
      BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) != FALSE;
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~DWORD{3};
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + imageBytes;
  bool written = false;
  if (copied) {
    if (FILE* file = _wfopen(path.c_str(), L"wb"); file != nullptr) {
      written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file) == 1 &&
                std::fwrite(bits, imageBytes, 1, file) == 1;
      written = std::fclose(file) == 0 && written;
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

class FailureDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under Wine a box needs an X display; without one Wine refuses every window, and the
    // launcher's box fails at once, unseen.
    if (UnixLinks::available() && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
      GTEST_SKIP() << "no X display: the box cannot be shown";
    }
    ASSERT_EQ(FindWindowW(kDialogClass, kTitle), nullptr) << "a box of an earlier run is open";
  }

  /// Starts `program` (a file of the build's bin folder) without standard handles, as a
  /// shortcut starts the windowed launcher, or with files for them.
  static ChildSpec spec(const wchar_t* program, const std::string& commandLine,
                        StdHandles handles = StdHandles::kNone) {
    ChildSpec spec;
    spec.program = binPath(program);
    spec.commandLine = wide(commandLine);
    spec.handles = handles;
    return spec;
  }

  std::string writeConf(const std::string& name, const std::string& text) const {
    std::string path = dir / name;
    EXPECT_TRUE(writeFile(path, text));
    return path;
  }

  /// Runs `child` to its end, which it must reach without a click.
  static ChildResult endsWithoutABox(RunningChild& child) {
    EXPECT_TRUE(child.waitFor(kPatienceMs)) << "the launcher waits for a click";
    if (!child.waitFor(0)) {
      if (HWND box = FindWindowW(kDialogClass, kTitle); box != nullptr) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
    }
    return child.finish();
  }

  TempDir dir;
};

TEST_F(FailureDialogTest, ShowsTheLinesOfAFailureThatWentNowhere) {
  win32::Win32FileSystem files;
  // Where a shortcut would name the configuration, which no test makes: the picture of the
  // documents shows this box.
  const std::string missing = "C:\\Program Files\\Acme\\acme.yaml";
  const Result<AppConf> read = readConf(missing, files);
  ASSERT_FALSE(read.ok());
  struct Case {
    const char* what;
    std::string commandLine;
    std::string text;
    bool screenshot;
  };
  const Case cases[] = {
      {"no configuration path", "tovra-launcher", "usage: tovra-launcher CONFIG", false},
      {"a configuration that cannot be read", "tovra-launcher \"" + missing + "\"",
       "read conf " + missing + "\n" + read.error().text(), true},
      {"a launch error",
       "tovra-launcher \"" + writeConf("nojava.yaml", "baseDir: C:\\App\n") + "\"",
       "read conf " + dir / "nojava.yaml" +
           "\nrun  [-jar  C:\\App  ]\nlaunch error no Java "
           "executable is configured",
       false},
  };
  wchar_t screenshot[MAX_PATH] = {};
  const bool wantsScreenshot =
      GetEnvironmentVariableW(L"TOVRA_DIALOG_SCREENSHOT", screenshot, MAX_PATH) > 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningChild launcher(spec(L"tovra-launcher.exe", c.commandLine));
    ASSERT_TRUE(launcher.started());
    HWND box = awaitBox(launcher);
    ASSERT_NE(box, nullptr) << "no box appeared";
    EXPECT_EQ(boxText(box), c.text);
    if (c.screenshot && wantsScreenshot) {
      EXPECT_TRUE(saveScreenshot(box, screenshot));
    }
    // The launcher waits for the box, and ends with its status once it is dismissed.
    EXPECT_FALSE(launcher.waitFor(0));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(launcher.waitFor(kPatienceMs));
    EXPECT_EQ(launcher.finish().exitCode, 4294967295u);
  }
}

TEST_F(FailureDialogTest, ShowsNoBoxWhereNoneBelongs) {
  const std::string off = writeConf("off.yaml", "baseDir: C:\\App\nfailureDialog: false\n");
  struct Case {
    const char* what;
    const wchar_t* program;
    std::string commandLine;
    StdHandles handles;
    std::string out;
  };
  const Case cases[] = {
      {"failureDialog false", L"tovra-launcher.exe", "tovra-launcher \"" + off + "\"",
       StdHandles::kNone, ""},
      {"the console twin", L"tovra-launcher-console.exe", "tovra-launcher", StdHandles::kNone, ""},
      {"an output that takes the lines", L"tovra-launcher.exe", "tovra-launcher",
       StdHandles::kFiles, "usage: tovra-launcher CONFIG\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningChild launcher(spec(c.program, c.commandLine, c.handles));
    ASSERT_TRUE(launcher.started());
    const ChildResult result = endsWithoutABox(launcher);
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_EQ(result.out, c.out);
  }
}

}  // namespace
}  // namespace tovra::testing
