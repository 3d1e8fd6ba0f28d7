/*
 * Builds and unpacks zip archives entirely in memory through libzip, with strings holding both the
 * archive and the entry contents. Writing and reading wrap their input bytes in the same kind of
 * buffer source, which an archive owns once it has accepted it. Failures come back as results
 * whose text starts with "zip: ".
 */
#include "vn-sim/zip_archive.h"

#include <zip.h>

#include <memory>

namespace vn::sim {

namespace {

// The message belongs to the error object, so it is copied before the object is released. The
// error must not be used afterwards.
std::string ErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// An in-memory source that the archive takes over once opened.
Result<zip_source_t*> MemorySource(const std::string& bytes) {
  // The 0 passed as the free flag leaves the bytes with the caller and libzip does not copy them,
  // so the string must outlive the archive that reads it.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) return Fail("zip: " + ErrorText(&error));
  zip_error_fini(&error);
  return source;
}

}  // namespace

Result<std::string> MakeZip(const std::vector<ZipEntry>& entries, bool deflate) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) return Fail("zip: " + ErrorText(&error));
  // Closing the archive drops one reference to the target. This extra one, released by the guard
  // below, keeps the buffer readable afterwards.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> kept(target, zip_source_free);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) return Fail("zip: " + ErrorText(&error));
  zip_error_fini(&error);
  for (const auto& [name, content] : entries) {
    Result<zip_source_t*> source = MemorySource(content);
    zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), *source, ZIP_FL_ENC_UTF_8) : -1;
    // A failed add leaves the source with the caller. A repeated name ends up here too, because
    // ZIP_FL_OVERWRITE is not passed.
    if (index < 0) {
      if (source) zip_source_free(*source);
      std::string text = source ? zip_strerror(archive) : source.error().message;
      zip_discard(archive);
      return Fail("zip: " + text);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // Entry contents are read and compressed only now. A failed close leaves the archive open, hence
  // the discard.
  if (zip_close(archive) != 0) {
    std::string text = zip_strerror(archive);
    zip_discard(archive);
    return Fail("zip: " + text);
  }
  zip_stat_t st;
  if (zip_source_stat(target, &st) != 0 || zip_source_open(target) != 0) {
    return Fail("zip: cannot read the archive back");
  }
  std::string bytes(st.size, '\0');
  zip_int64_t read = zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  // A read error gives -1, which also fails this comparison.
  if (read != static_cast<zip_int64_t>(bytes.size())) return Fail("zip: short read");
  return bytes;
}

Result<std::vector<ZipEntry>> ReadZip(const std::string& archive_bytes) {
  Result<zip_source_t*> source = MemorySource(archive_bytes);
  if (!source) return Fail(source.error());
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(*source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(*source);
    return Fail("zip: " + ErrorText(&error));
  }
  zip_error_fini(&error);
  // Discarding frees the archive and its source on each return path without writing anything.
  std::unique_ptr<zip_t, decltype(&zip_discard)> owned(archive, zip_discard);
  std::vector<ZipEntry> entries;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      return Fail(std::string("zip: ") + zip_strerror(archive));
    }
    // The size is the uncompressed one, so a single read should fill the string; an empty entry
    // expects 0 bytes.
    std::string content(st.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) return Fail(std::string("zip: ") + zip_strerror(archive));
    zip_int64_t read = zip_fread(file, content.data(), content.size());
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(content.size())) return Fail("zip: short read");
    entries.emplace_back(st.name, std::move(content));
  }
  return entries;
}

}  // namespace vn::sim
