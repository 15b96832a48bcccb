/* The tree copy with every step the launcher's copy is required to take and nothing more:
 *   tree: status query of the source; the destination made with its missing parents (a status
 *         query first, CreateDirectoryW for what is missing); the source listed in full (opened
 *         like a file, FindFirstFileW/FindNextFileW, FindClose), names in UTF-8 sorted by their
 *         bytes; each entry copied in that order, directories depth first, links skipped;
 *   file: open the source, create the destination, copy through one 32 KiB buffer, flush,
 *         status query of the source, its permission bits given to the destination
 *         (GetFileAttributesW, SetFileAttributesW), close both.
 * The status query is GetFileAttributesExW, with an open handle for a link or a failure.
 * Paths stay in UTF-16 and arrive clean, so no lexical cleaning is needed.
 *   floor-copy-steps SRC DST */
#include "bench/floor_io.h"

static wchar_t srcPath[FLOOR_PATH_MAX];
static wchar_t dstPath[FLOOR_PATH_MAX];

typedef struct {
  int exists;
  int isDirectory;
  int readOnly;
} Status;

static Status statusOf(const wchar_t* path) {
  Status status = {0, 0, 0};
  WIN32_FILE_ATTRIBUTE_DATA data;
  DWORD attributes;
  if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    attributes = data.dwFileAttributes;
  } else {
    BY_HANDLE_FILE_INFORMATION info;
    HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE) return status;
    GetFileType(handle);
    if (!GetFileInformationByHandle(handle, &info)) fail("GetFileInformationByHandle", path);
    CloseHandle(handle);
    attributes = info.dwFileAttributes;
  }
  status.exists = 1;
  status.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return status;
}

static void copyFile(void) {
  HANDLE in = openSource(srcPath);
  HANDLE out = createDestination(dstPath);
  Status source;
  DWORD attributes;
  copyBytes(in, srcPath, out, dstPath);
  source = statusOf(srcPath);
  if (!source.exists) fail("CreateFile", srcPath);
  attributes = GetFileAttributesW(dstPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) fail("chmod", dstPath);
  attributes = source.readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                               : attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY;
  if (!SetFileAttributesW(dstPath, attributes ? attributes : FILE_ATTRIBUTE_NORMAL)) {
    fail("chmod", dstPath);
  }
  if (!CloseHandle(out)) fail("close", dstPath);
  CloseHandle(in);
}

/* dstPath's first `length` characters made a directory, its missing parents first. */
static void makeDirectories(size_t length) {
  wchar_t kept = dstPath[length];
  Status status;
  dstPath[length] = L'\0';
  status = statusOf(dstPath);
  if (status.exists && !status.isDirectory) fail("mkdir", dstPath);
  if (!status.exists) {
    size_t parent = length;
    while (parent > 0 && dstPath[parent - 1] != L'\\') --parent;
    if (parent > 1) makeDirectories(parent - 1);
    if (!CreateDirectoryW(dstPath, NULL) && !statusOf(dstPath).isDirectory) fail("mkdir", dstPath);
  }
  dstPath[length] = kept;
}

typedef struct {
  char* name; /* UTF-8, the sort key */
  wchar_t* wideName;
  int isDirectory;
  int isLink;
} Entry;

typedef struct {
  Entry* entries;
  size_t count;
  size_t capacity;
} Listing;

static int byName(const void* a, const void* b) {
  return strcmp(((const Entry*)a)->name, ((const Entry*)b)->name);
}

static void addEntry(Listing* listing, const WIN32_FIND_DATAW* found) {
  Entry* entry;
  int size;
  const int reparse = (found->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (wcscmp(found->cFileName, L".") == 0 || wcscmp(found->cFileName, L"..") == 0) return;
  if (listing->count == listing->capacity) {
    listing->capacity = listing->capacity ? 2 * listing->capacity : 64;
    listing->entries = realloc(listing->entries, listing->capacity * sizeof(Entry));
    if (listing->entries == NULL) fail("listing", srcPath);
  }
  entry = &listing->entries[listing->count++];
  entry->wideName = _wcsdup(found->cFileName);
  size = WideCharToMultiByte(CP_UTF8, 0, found->cFileName, -1, NULL, 0, NULL, NULL);
  entry->name = malloc((size_t)size);
  if (entry->wideName == NULL || entry->name == NULL) fail("listing", srcPath);
  WideCharToMultiByte(CP_UTF8, 0, found->cFileName, -1, entry->name, size, NULL, NULL);
  entry->isLink = reparse && (found->dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                              found->dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
  entry->isDirectory = !entry->isLink && (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* The entries of srcPath (srcLength characters long), sorted. */
static Listing listSource(size_t srcLength) {
  Listing listing = {NULL, 0, 0};
  WIN32_FIND_DATAW found;
  HANDLE directory = openSource(srcPath);
  HANDLE search;
  wcscpy(srcPath + srcLength, L"\\*");
  search = FindFirstFileW(srcPath, &found);
  srcPath[srcLength] = L'\0';
  if (search == INVALID_HANDLE_VALUE) fail("readdir", srcPath);
  do {
    addEntry(&listing, &found);
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) fail("FindNextFile", srcPath);
  FindClose(search);
  CloseHandle(directory);
  qsort(listing.entries, listing.count, sizeof(Entry), byName);
  return listing;
}

static void copyTree(size_t srcLength, size_t dstLength) {
  Status source = statusOf(srcPath);
  Listing listing;
  if (!source.exists) fail("CreateFile", srcPath);
  if (!source.isDirectory) fail("source is not a directory", srcPath);
  makeDirectories(dstLength);
  listing = listSource(srcLength);
  for (size_t i = 0; i < listing.count; ++i) {
    const Entry* entry = &listing.entries[i];
    if (!entry->isLink) {
      size_t srcChild = joinName(srcPath, srcLength, entry->wideName);
      size_t dstChild = joinName(dstPath, dstLength, entry->wideName);
      if (entry->isDirectory) {
        copyTree(srcChild, dstChild);
      } else {
        copyFile();
      }
      srcPath[srcLength] = L'\0';
      dstPath[dstLength] = L'\0';
    }
    free(entry->name);
    free(entry->wideName);
  }
  free(listing.entries);
}

int wmain(int argc, wchar_t** argv) {
  takeArguments(argc, argv, srcPath, dstPath);
  copyTree(wcslen(srcPath), wcslen(dstPath));
  return 0;
}
