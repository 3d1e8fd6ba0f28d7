/*
 * Packs named byte strings into a zip archive held in memory and reads such archives back, both
 * through libzip. Reading starts at one of two factories, which open the archive and list its
 * directory before handing out a reader; an entry's bytes are unpacked only when asked for by
 * position. Every failure comes back as a result whose text starts with "zip: ". Input buffers are
 * borrowed, not copied, so they have to stay alive while libzip may still read them.
 */
#include "vn-sim/zip_archive.h"

#include <unistd.h>
#include <zip.h>

#include <memory>
#include <utility>

namespace vn::sim {

namespace {

// Copies the message before releasing `error`, which may own the text. Callers must not finish the
// error again afterwards.
std::string ErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// An in-memory source that the archive takes over once opened.
Result<zip_source_t*> MemorySource(const std::string& bytes) {
  // The 0 passed as the free flag leaves `bytes` with the caller: libzip neither copies nor frees
  // it.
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
  // The archive drops one reference to its source when it closes; this extra one, released by
  // `kept`, lets the finished bytes be read from `target` after that.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> kept(target, zip_source_free);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) return Fail("zip: " + ErrorText(&error));
  zip_error_fini(&error);
  // Bound by reference on purpose: libzip reads `content` only in zip_close, so a copy local to
  // the loop body would be gone by then.
  for (const auto& [name, content] : entries) {
    Result<zip_source_t*> source = MemorySource(content);
    zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), *source, ZIP_FL_ENC_UTF_8) : -1;
    // A source belongs to the archive only once zip_file_add succeeds, so a refused one is freed
    // here. The message is copied before zip_discard destroys the archive that holds it.
    if (index < 0) {
      if (source) zip_source_free(*source);
      std::string text = source ? zip_strerror(archive) : source.error().message;
      zip_discard(archive);
      return Fail("zip: " + text);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // Compression and writing happen here. A failed zip_close leaves the archive open, hence the
  // discard.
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
  if (read != static_cast<zip_int64_t>(bytes.size())) return Fail("zip: short read");
  return bytes;
}

ZipReader::ZipReader(void* archive) : archive_(archive) {}
// The emptied `other` holds null, so its destructor leaves the archive alone. `index_error_` stays
// behind because a reader that failed to index never leaves its factory.
ZipReader::ZipReader(ZipReader&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)), entries_(std::move(other.entries_)) {}
ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  // The archive held before passes to `other` and is closed when that one is destroyed.
  std::swap(archive_, other.archive_);
  std::swap(entries_, other.entries_);
  return *this;
}
ZipReader::~ZipReader() {
  if (archive_ != nullptr) zip_discard(static_cast<zip_t*>(archive_));
}

Result<ZipReader> ZipReader::FromFd(int fd) {
  int code = 0;
  zip_t* archive = zip_fdopen(fd, ZIP_RDONLY, &code);
  // libzip takes the descriptor over only on success, so a failure must close it here.
  if (archive == nullptr) {
    ::close(fd);
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    return Fail("zip: " + ErrorText(&error));
  }
  ZipReader reader(archive);
  if (!reader.Index()) return Fail(reader.index_error_);
  return reader;
}

Result<ZipReader> ZipReader::FromBytes(const std::string& bytes) {
  Result<zip_source_t*> source = MemorySource(bytes);
  if (!source) return Fail(source.error());
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(*source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // A failed open leaves the source with the caller; after a successful one the archive frees
    // it.
    zip_source_free(*source);
    return Fail("zip: " + ErrorText(&error));
  }
  zip_error_fini(&error);
  ZipReader reader(archive);
  if (!reader.Index()) return Fail(reader.index_error_);
  return reader;
}

bool ZipReader::Index() {
  auto* archive = static_cast<zip_t*>(archive_);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  // Each entry costs its name in memory: an archive of more is refused rather than indexed.
  constexpr zip_int64_t kMaxEntries = 200'000;
  // Exactly 200000 entries pass, 200001 do not.
  if (count > kMaxEntries) {
    index_error_ = "zip: " + std::to_string(count) + " entries, more than the " +
                   std::to_string(kMaxEntries) + " allowed";
    return false;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      index_error_ = std::string("zip: ") + zip_strerror(archive);
      return false;
    }
    // Copies the name, which libzip owns. Nothing is skipped, so a position in `entries_` is also
    // libzip's index, as Read relies on.
    entries_.emplace_back(st.name, st.size);
  }
  return true;
}

Result<std::string> ZipReader::Read(size_t index, unsigned long long max_bytes) const {
  if (index >= entries_.size()) return Fail("zip: no entry " + std::to_string(index));
  const auto& [name, size] = entries_[index];
  // Checked before the buffer is allocated, since `size` comes from the archive's own directory.
  // An entry of exactly `max_bytes` is accepted.
  if (size > max_bytes)
    return Fail("zip: the entry " + name + " holds " + std::to_string(size) +
                " bytes, more than the " + std::to_string(max_bytes) + " allowed");
  auto* archive = static_cast<zip_t*>(archive_);
  std::string content(size, '\0');
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return Fail(std::string("zip: ") + zip_strerror(archive));
  zip_int64_t read = zip_fread(file, content.data(), content.size());
  zip_fclose(file);
  // With a listed size of 10 and only 7 bytes unpacked, `read` is 7 and the entry is refused; a
  // read error gives -1 and ends here too.
  if (read != static_cast<zip_int64_t>(content.size())) return Fail("zip: short read of " + name);
  return content;
}

Result<std::vector<ZipEntry>> ReadZip(const std::string& archive_bytes) {
  auto reader = ZipReader::FromBytes(archive_bytes);
  if (!reader) return Fail(reader.error());
  std::vector<ZipEntry> entries;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    // The largest limit there is, so no entry is refused for its size; one unreadable entry fails
    // the whole call.
    auto content = reader->Read(i, ~0ULL);
    if (!content) return Fail(content.error());
    entries.emplace_back(reader->entries()[i].first, std::move(*content));
  }
  return entries;
}

}  // namespace vn::sim
