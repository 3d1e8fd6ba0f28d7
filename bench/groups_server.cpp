// An admin API stand-in for the consumer group benchmark: answers
// GET /admin/consumergroups?page=N with that page of COUNT generated group names, PER_PAGE a
// page, and a Link header naming the last page, the JSON of each page made once up front.
// Usage: vn_bench_groups_server COUNT PER_PAGE PORT_FILE
// Binds a free port on 127.0.0.1 and writes its number to PORT_FILE once listening.
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vn_bench_groups_server COUNT PER_PAGE PORT_FILE\n";
    return 2;
  }
  const long count = std::stol(argv[1]);
  const long per_page = std::stol(argv[2]);
  const long last = std::max(1L, (count + per_page - 1) / per_page);
  std::vector<std::string> pages;
  for (long page = 0; page < last; ++page) {
    std::string body = "[";
    for (long i = page * per_page; i < std::min(count, (page + 1) * per_page); ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s\"payments.consumer-group-%07ld\"",
                    i > page * per_page ? "," : "", i);
      body += name;
    }
    pages.push_back(body + "]");
  }

  httplib::Server server;
  server.Get("/admin/consumergroups", [&](const httplib::Request& request,
                                          httplib::Response& response) {
    long page = request.has_param("page") ? std::stol(request.get_param_value("page")) : 1;
    if (page < 1 || page > last) page = last;
    response.set_header("Link", "<http://127.0.0.1/admin/consumergroups?page=" +
                                    std::to_string(last) + ">; rel=\"last\"");
    // With a charset the library sends the page as it is (see file_server.cpp).
    response.set_content(pages[static_cast<std::size_t>(page - 1)],
                         "application/json;charset=UTF-8");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "cannot bind 127.0.0.1\n";
    return 1;
  }
  std::ofstream(argv[3]) << port << "\n";
  server.listen_after_bind();
  return 0;
}
