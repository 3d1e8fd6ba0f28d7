// Answers every GET with the bytes of one file, as one JSON page without a Link header.
// Usage: vn_bench_file_server FILE PORT_FILE
// Binds a free port on 127.0.0.1 and writes its number to PORT_FILE once listening.
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vn_bench_file_server FILE PORT_FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream data;
  data << in.rdbuf();
  const std::string body = data.str();

  httplib::Server server;
  server.Get(".*", [&body](const httplib::Request&, httplib::Response& response) {
    // With a charset the library sends the answer as it is, as curl -s receives it: its own gzip
    // writes the answer in small pieces that stall on delayed acknowledgements (curl
    // --compressed took 150 s for a 13 MB answer), which no real admin API does.
    response.set_content(body, "application/json;charset=UTF-8");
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
