// A schema registry stand-in for the listing benchmark: answers
// GET /groups/default/artifacts?limit=L&offset=O with that slice of COUNT generated artifacts
// (at most 500 a page, as a registry caps it), the JSON of each page made once up front.
// Usage: vn_bench_registry_server COUNT PORT_FILE
// Binds a free port on 127.0.0.1 and writes its number to PORT_FILE once listening.
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPage = 500;

std::string Artifact(int i) {
  static const char* kStates[] = {"ENABLED", "ENABLED", "ENABLED", "DISABLED", "DEPRECATED"};
  char text[512];
  std::snprintf(text, sizeof text,
                R"({"id":"com.example.events.schema-%06d","name":"1.%d.0",)"
                R"("createdOn":"2024-03-%02dT10:15:30+0000","createdBy":"","type":"AVRO",)"
                R"("labels":[],"state":"%s","modifiedOn":"2024-04-%02dT08:%02d:00+0000",)"
                R"("modifiedBy":"","groupId":"default"})",
                i, i % 7, 1 + i % 28, kStates[i % 5], 1 + i % 28, i % 60);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vn_bench_registry_server COUNT PORT_FILE\n";
    return 2;
  }
  const int count = std::stoi(argv[1]);
  std::map<int, std::string> pages;  // by offset, for the offsets a client paging by 500 asks
  for (int offset = 0; offset <= count; offset += kPage) {
    std::string body = R"({"artifacts":[)";
    for (int i = offset; i < std::min(count, offset + kPage); ++i) {
      if (i > offset) body += ',';
      body += Artifact(i);
    }
    pages[offset] = body + R"(],"count":)" + std::to_string(count) + "}";
  }

  httplib::Server server;
  server.Get("/groups/default/artifacts", [&](const httplib::Request& request,
                                              httplib::Response& response) {
    int offset = request.has_param("offset") ? std::stoi(request.get_param_value("offset")) : 0;
    auto page = pages.find(offset);
    if (page == pages.end()) {
      response.status = 400;
      response.set_content(R"({"message":"offset not on a page boundary"})", "application/json");
      return;
    }
    // With a charset the library sends the page as it is: its own gzip writes the answer in
    // small pieces that stall on delayed acknowledgements, which no real registry does.
    response.set_content(page->second, "application/json;charset=UTF-8");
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
