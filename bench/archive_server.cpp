// A registry stand-in for the archive benchmark (schemas_archive.sh): one schema in the listing,
// version 3 in its system information, the export answered with the bytes of one file read
// from disk as they are sent, and the import read and dropped (its byte count kept).
// Usage: vn_bench_archive_server ARCHIVE PORT_FILE
// Binds a free port on 127.0.0.1 and writes its number to PORT_FILE once listening.
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vn_bench_archive_server ARCHIVE PORT_FILE\n";
    return 2;
  }
  const std::string archive = argv[1];

  httplib::Server server;
  server.Get("/groups/default/artifacts", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"artifacts":[{"id":"big","name":"1.0.0","createdOn":"",)"
                    R"("type":"AVRO","state":"ENABLED"}],"count":1})",
                    "application/json");
  });
  server.Get("/system/info", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"name":"bench","description":"","version":"3.0.0","builtOn":""})",
                    "application/json");
  });
  server.Get("/apis/registry/v3/admin/export", [&archive](const httplib::Request&,
                                                           httplib::Response& res) {
    auto in = std::make_shared<std::ifstream>(archive, std::ios::binary | std::ios::ate);
    if (!*in) {
      res.status = 500;
      return;
    }
    size_t size = static_cast<size_t>(in->tellg());
    in->seekg(0);
    res.set_content_provider(size, "application/zip",
                             [in](size_t offset, size_t length, httplib::DataSink& sink) {
                               char buffer[1 << 16];
                               in->seekg(static_cast<std::streamoff>(offset));
                               size_t n = std::min(length, sizeof buffer);
                               in->read(buffer, static_cast<std::streamsize>(n));
                               return in->gcount() > 0 &&
                                      sink.write(buffer, static_cast<size_t>(in->gcount()));
                             });
  });
  server.Post("/apis/registry/v3/admin/import",
              [](const httplib::Request&, httplib::Response& res,
                 const httplib::ContentReader& read) {
                size_t total = 0;
                read([&total](const char*, size_t length) {
                  total += length;
                  return true;
                });
                res.status = 204;
                res.set_header("X-Received-Bytes", std::to_string(total));
              });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "cannot bind 127.0.0.1\n";
    return 1;
  }
  std::ofstream(argv[2]) << port << "\n";
  server.listen_after_bind();
  return 0;
}
