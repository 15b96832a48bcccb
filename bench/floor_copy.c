/* The least a tree copy can do: every file below SRC copied onto the same relative path below
 * DST through one 32 KiB buffer, one flush per file, directories made where missing. Entries
 * are copied in the order the system lists them and links are skipped.
 *   floor-copy SRC DST */
#include "bench/floor_io.h"

static wchar_t srcPath[FLOOR_PATH_MAX];
static wchar_t dstPath[FLOOR_PATH_MAX];

static void copyFile(void) {
  HANDLE in = openSource(srcPath);
  HANDLE out = createDestination(dstPath);
  copyBytes(in, srcPath, out, dstPath);
  if (!CloseHandle(out)) fail("close", dstPath);
  CloseHandle(in);
}

/* Copies the directory srcPath (srcLength characters) onto dstPath; both buffers are grown
 * by an entry's name for the entry and given back as they were. */
static void copyTree(size_t srcLength, size_t dstLength) {
  WIN32_FIND_DATAW found;
  HANDLE search;
  if (!CreateDirectoryW(dstPath, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
    fail("mkdir", dstPath);
  }
  wcscpy(srcPath + srcLength, L"\\*");
  search = FindFirstFileW(srcPath, &found);
  srcPath[srcLength] = L'\0';
  if (search == INVALID_HANDLE_VALUE) fail("readdir", srcPath);
  do {
    const wchar_t* name = found.cFileName;
    if (wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    size_t srcChild = joinName(srcPath, srcLength, name);
    size_t dstChild = joinName(dstPath, dstLength, name);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      copyTree(srcChild, dstChild);
    } else {
      copyFile();
    }
    srcPath[srcLength] = L'\0';
    dstPath[dstLength] = L'\0';
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) fail("FindNextFile", srcPath);
  FindClose(search);
}

int wmain(int argc, wchar_t** argv) {
  takeArguments(argc, argv, srcPath, dstPath);
  copyTree(wcslen(srcPath), wcslen(dstPath));
  return 0;
}
