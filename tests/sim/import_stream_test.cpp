// A schema import reaches the registry through a file, as it arrives: an archive larger than the
// simulator could hold (past 1 GiB here) is imported with little memory, and never as one body.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/base64.h"
#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

// Least significant byte first, as zip requires; bits above the low 16 are dropped.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, the "PK\x03\x04" that begins a
// zip entry. Bits above 32 are dropped, so sizes and offsets must stay below 4 GiB.
void Put32(std::string& out, unsigned long value) {
  Put16(out, value & 0xffff);
  Put16(out, (value >> 16) & 0xffff);
}

// A zip archive of stored entries, the last of which is `filler_size` zero bytes that are
// never held in memory: head() + filler + tail() is the whole archive.
class StreamedZip {
 public:
  StreamedZip(const std::vector<std::pair<std::string, std::string>>& entries,
              unsigned long filler_size)
      : filler_size_(filler_size) {
    static const std::string zeros(1 << 20, '\0');
    // The checksum stands in the entry's header, ahead of its data, so it has to be known before
    // any byte is sent. It is computed over the same 1 MiB block of zeros again and again: 1100
    // passes for 1100 MiB.
    unsigned long filler_crc = crc32(0, nullptr, 0);
    for (unsigned long left = filler_size; left > 0;) {
      unsigned long n = std::min<unsigned long>(left, zeros.size());
      filler_crc = crc32(filler_crc, reinterpret_cast<const Bytef*>(zeros.data()), n);
      left -= n;
    }
    for (const auto& [name, content] : entries) {
      unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), content.size());
      Add(name, crc, content.size());
      head_ += content;
    }
    // Must be the last entry: its data is not appended to head_, so the offset recorded for a
    // later one would be too small by filler_size.
    Add("padding.bin", filler_crc, filler_size);
    unsigned long directory_offset = head_.size() + filler_size;
    for (const Entry& entry : entries_) {
      Put32(tail_, 0x02014b50);
      Put16(tail_, 20);
      Put16(tail_, 20);
      Put32(tail_, 0);           // flags, method
      Put32(tail_, 0x00210000);  // 1980-01-01 00:00
      Put32(tail_, entry.crc);
      // Written twice, as compressed and uncompressed size, which are equal for stored entries.
      Put32(tail_, entry.size);
      Put32(tail_, entry.size);
      Put16(tail_, entry.name.size());
      for (int i = 0; i < 4; ++i) Put16(tail_, 0);  // extra, comment, disk, internal attributes
      Put32(tail_, 0);                              // external attributes
      Put32(tail_, entry.offset);
      tail_ += entry.name;
    }
    // Taken before the end record is appended to the same string, as that record is not part of
    // the directory's size.
    unsigned long directory_size = tail_.size();
    Put32(tail_, 0x06054b50);
    Put32(tail_, 0);
    Put16(tail_, entries_.size());
    Put16(tail_, entries_.size());
    Put32(tail_, directory_size);
    Put32(tail_, directory_offset);
    Put16(tail_, 0);
  }

  size_t size() const { return head_.size() + filler_size_ + tail_.size(); }
  // Writes bytes [offset, offset + length) of the archive to `sink`.
  bool Write(size_t offset, size_t length, httplib::DataSink& sink) const {
    static const std::string zeros(1 << 20, '\0');
    const size_t filler_end = head_.size() + filler_size_;
    // A call serves only one region and may write less than length; the HTTP client then asks
    // again from the offset it has reached. A read that crosses from head_ into the filler thus
    // takes two calls.
    if (offset < head_.size()) {
      size_t n = std::min(length, head_.size() - offset);
      return sink.write(head_.data() + offset, n);
    }
    if (offset < filler_end) {
      // Also limited to the 1 MiB of the zero block, so a gibibyte of filler needs no more memory
      // than that.
      size_t n = std::min({length, filler_end - offset, zeros.size()});
      return sink.write(zeros.data(), n);
    }
    size_t at = offset - filler_end;
    return sink.write(tail_.data() + at, std::min(length, tail_.size() - at));
  }

 private:
  struct Entry {
    std::string name;
    unsigned long crc, size, offset;
  };
  void Add(const std::string& name, unsigned long crc, unsigned long size) {
    // The offset is where this entry's header starts, so it is recorded before the header is
    // appended.
    entries_.push_back({name, crc, size, head_.size()});
    Put32(head_, 0x04034b50);
    Put16(head_, 20);
    Put32(head_, 0);           // flags, method
    Put32(head_, 0x00210000);  // 1980-01-01 00:00
    Put32(head_, crc);
    Put32(head_, size);
    Put32(head_, size);
    Put16(head_, name.size());
    Put16(head_, 0);
    head_ += name;
  }
  // head_ holds everything up to and including the filler's own header; tail_ holds the central
  // directory and the end record.
  std::string head_, tail_;
  unsigned long filler_size_;
  std::vector<Entry> entries_;
};

// Under AddressSanitizer the quarantine of freed memory is part of the peak: not measured there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines a macro, while Clang answers through __has_feature. That test is nested because a
// preprocessor without __has_feature could not parse the call, even behind a defined() check.
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
#else
constexpr bool kMeasured = true;
#endif

// Reads this process's peak resident memory, which Linux reports in kB. The peak never falls, so a
// difference between two calls shows only growth beyond the earlier peak. Returns -1 if the line
// is not found.
long PeakRssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

TEST(ImportStreamTest, AnArchivePastAGibibyteIsImportedWithoutBeingHeld) {
  // VN_SIM_IMPORT_MIB makes the archive smaller (or larger) for a quick run.
  const char* mib = std::getenv("VN_SIM_IMPORT_MIB");
  // The archive has 32-bit sizes, so the value must stay below 4096 MiB. Text that is not a number
  // counts as 0 and gives an empty filler.
  const unsigned long filler = (mib != nullptr ? std::atol(mib) : 1100) * (1UL << 20);
  StreamedZip zip({{"default/big/1.ArtifactVersion.json",
                    R"({"id":"big","version":"1","name":"1.0.0","state":"ENABLED"})"},
                   {"default/big/1.Content.json", R"({"type":"string"})"}},
                  filler);
  SimFixture sim;
  // Read once the archive's head and tail exist and the simulator is up, so that neither counts as
  // growth from the import.
  const long before = PeakRssKib();
  httplib::Client client("127.0.0.1", sim.port());
  client.set_read_timeout(std::chrono::seconds(120));
  client.set_write_timeout(std::chrono::seconds(120));
  httplib::Headers headers = {
      {"Authorization", "Basic " + Base64Encode(std::string(kUser) + ":" + kPassword)}};
  auto result = client.Post(
      "/registry/apis/registry/v3/admin/import", headers, zip.size(),
      [&zip](size_t offset, size_t length, httplib::DataSink& sink) {
        return zip.Write(offset, length, sink);
      },
      "application/zip");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 204) << result->body;
  EXPECT_EQ(sim.Get("/registry/groups/default/artifacts/big/versions/1").body,
            R"({"type":"string"})");
  const long growth_mib = (PeakRssKib() - before) / 1024;
  // Holding the default 1100 MiB archive would far exceed 200 MiB. With an archive smaller than
  // that, this check can no longer tell streaming from holding.
  if (kMeasured) {
    EXPECT_LT(growth_mib, 200) << "the import of a " << filler / (1 << 20)
                               << " MiB archive grew the peak memory by " << growth_mib << " MiB";
  }
}

TEST(ImportStreamTest, CredentialsAreCheckedBeforeTheArchiveIsRead) {
  SimFixture sim;
  httplib::Client client("127.0.0.1", sim.port());
  size_t sent = 0;
  auto result = client.Post(
      "/registry/admin/import", {}, size_t{64} << 20,
      [&sent](size_t, size_t length, httplib::DataSink& sink) {
        static const std::string zeros(1 << 16, '\0');
        // Counted before the write, so sent may include a piece that never left. The full 64 MiB
        // would take 1024 pieces of 64 KiB.
        sent += std::min(length, zeros.size());
        return sink.write(zeros.data(), std::min(length, zeros.size()));
      },
      "application/zip");
  // The server may answer and close while the client is still writing, in which case the client
  // can report an error instead of the 401. Either is accepted; the byte count below decides.
  if (result) {
    EXPECT_EQ(result->status, 401);
  }
  EXPECT_LT(sent, size_t{64} << 20);
  // Another request's body stays small.
  Reply big = sim.Send("POST", "/admin/topics", std::string(2 << 20, ' '));
  // A 2 MiB body is refused here, so the room given to imports does not extend to the topics
  // route.
  EXPECT_EQ(big.status, 413);
}

}  // namespace
}  // namespace vn::sim::testing
