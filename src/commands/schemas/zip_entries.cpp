/*
 * Lists the entry names of a zip archive through libzip, which is opened at run time instead of
 * being linked. Open finds the library and fills a table of function pointers, LoadZip keeps that
 * outcome for the whole process, and both public functions go through LoadZip. ZipEntryNames then
 * makes its libzip calls through the table.
 */
#include "commands/schemas/zip_entries.h"

#include <zip.h>

#include <memory>

#include "core/shared_library.h"

namespace vn::commands {

namespace {

// The libzip functions used, taken from the library at run time: the binary links every library
// but the C library statically, and Debian ships libzip only as a shared library.
struct ZipLibrary {
  // decltype takes just the type from the zip.h declaration, so naming the function here creates
  // no link-time reference to it.
  decltype(&::zip_open) open;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_discard) discard;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_fini) error_fini;
};

Result<const ZipLibrary*> Open() {
  Result<void*> opened = OpenSharedLibrary({"libzip.so.4", "libzip.so.5", "libzip.so"}, "libzip");
  if (!opened) return Fail(opened.error());
  void* library = *opened;
  // Static, because callers keep a pointer to this table after the function has returned.
  static ZipLibrary zip;
  std::string missing;
  BindSymbol(library, "zip_open", zip.open, missing);
  BindSymbol(library, "zip_get_num_entries", zip.get_num_entries, missing);
  BindSymbol(library, "zip_get_name", zip.get_name, missing);
  BindSymbol(library, "zip_discard", zip.discard, missing);
  BindSymbol(library, "zip_strerror", zip.strerror, missing);
  BindSymbol(library, "zip_error_init_with_code", zip.error_init_with_code, missing);
  BindSymbol(library, "zip_error_strerror", zip.error_strerror, missing);
  BindSymbol(library, "zip_error_fini", zip.error_fini, missing);
  // All symbols are looked up before this test, and a single missing one rejects the library, so
  // callers need not check the pointers one by one.
  if (!missing.empty()) return Fail("cannot load libzip: " + missing + " is missing");
  return static_cast<const ZipLibrary*>(&zip);
}

Result<const ZipLibrary*> LoadZip() {
  // Initialized once, on the first call, even with several threads. A failure is kept too: later
  // calls return the same error without another attempt.
  static const Result<const ZipLibrary*> loaded = Open();
  return loaded;
}

}  // namespace

Status LoadZipLibrary() {
  if (Result<const ZipLibrary*> loaded = LoadZip(); !loaded) return Fail(loaded.error());
  return {};
}

Result<std::vector<std::string>> ZipEntryNames(const std::string& path) {
  Result<const ZipLibrary*> loaded = LoadZip();
  if (!loaded) return Fail(loaded.error());
  const ZipLibrary& zip = **loaded;

  int code = 0;
  zip_t* archive = zip.open(path.c_str(), ZIP_RDONLY, &code);
  // A failed open leaves no archive to ask for the error, so the text is made from the code. It is
  // copied into a string before error_fini releases what the error holds.
  if (archive == nullptr) {
    zip_error_t error;
    zip.error_init_with_code(&error, code);
    std::string text = "open " + path + ": " + zip.error_strerror(&error);
    zip.error_fini(&error);
    return Fail(text);
  }
  // Discard closes the archive without writing anything back, which suits a read-only listing. The
  // owner below runs it on each return, including the one inside the loop.
  auto close = [&zip](zip_t* opened) { zip.discard(opened); };
  std::unique_ptr<zip_t, decltype(close)> owned(archive, close);

  zip_int64_t count = zip.get_num_entries(archive, 0);
  std::vector<std::string> names;
  // A negative count would turn into a huge size in the cast, so it reserves nothing; the loop
  // then does not run either.
  names.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (zip_int64_t i = 0; i < count; ++i) {
    // Names as stored: the registry writes them in UTF-8.
    const char* name = zip.get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name == nullptr) return Fail("read " + path + ": " + zip.strerror(archive));
    // The name belongs to libzip and ends with the archive, so it is copied.
    names.emplace_back(name);
  }
  return names;
}

}  // namespace vn::commands
