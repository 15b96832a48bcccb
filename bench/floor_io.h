/* What both floor copiers share: path building in fixed buffers, the failure exit, and the
 * copy of one file's bytes through one 32 KiB buffer with one flush. */
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "platform/win32/windows_api.h"

#define FLOOR_PATH_MAX 32768
#define FLOOR_BUFFER_SIZE 32768

/* Ends the copy at the first failure, naming the step, as the launcher's copy does. */
static void fail(const char* step, const wchar_t* path) {
  fprintf(stderr, "%s %ls: error %lu\n", step, path, GetLastError());
  exit(1);
}

/* Makes `path` (of `length` characters) the path of its entry `name`; gives the new length. */
static size_t joinName(wchar_t* path, size_t length, const wchar_t* name) {
  size_t nameLength = wcslen(name);
  if (length + 1 + nameLength >= FLOOR_PATH_MAX) {
    fprintf(stderr, "path too long: %ls\\%ls\n", path, name);
    exit(1);
  }
  path[length] = L'\\';
  wmemcpy(path + length + 1, name, nameLength + 1);
  return length + 1 + nameLength;
}

/* The opens of the launcher's copy: others may read and write both files meanwhile. */
static HANDLE openSource(const wchar_t* src) {
  HANDLE in = CreateFileW(src, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (in == INVALID_HANDLE_VALUE) fail("open", src);
  return in;
}

static HANDLE createDestination(const wchar_t* dst) {
  HANDLE out = CreateFileW(dst, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (out == INVALID_HANDLE_VALUE) fail("open", dst);
  return out;
}

/* Every byte of `in` written to `out`, then `out` flushed to stable storage. */
static void copyBytes(HANDLE in, const wchar_t* src, HANDLE out, const wchar_t* dst) {
  static char buffer[FLOOR_BUFFER_SIZE];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer, sizeof buffer, &got, NULL)) fail("read", src);
    if (got == 0) break;
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      if (!WriteFile(out, buffer + done, got - done, &written, NULL) || written == 0) {
        fail("write", dst);
      }
      done += written;
    }
  }
  if (!FlushFileBuffers(out)) fail("sync", dst);
}

/* The copier's command line: SRC DST, both directories, copied into the path buffers. */
static void takeArguments(int count, wchar_t** words, wchar_t* src, wchar_t* dst) {
  if (count != 3 || wcslen(words[1]) >= FLOOR_PATH_MAX || wcslen(words[2]) >= FLOOR_PATH_MAX) {
    fprintf(stderr, "usage: %ls SRC DST\n", count > 0 ? words[0] : L"floor-copy");
    exit(2);
  }
  wcscpy(src, words[1]);
  wcscpy(dst, words[2]);
}
