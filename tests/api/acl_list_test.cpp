#include "api/acl_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rest/client.h"

namespace vn::api {
namespace {

struct Decoded {
  ACLsResponse bindings;
  std::string error;  // empty when decoded
  bool operator==(const Decoded&) const = default;
  friend void PrintTo(const Decoded& d, std::ostream* os) {
    *os << d.bindings.size() << " bindings";
    for (const ACLBinding& b : d.bindings) {
      *os << " [" << b.pattern.resource_type << "|" << b.pattern.name << "|"
          << b.pattern.pattern_type << "|" << b.entry.principal << "|" << b.entry.host << "|"
          << b.entry.operation << "|" << b.entry.permission_type << "]";
    }
    *os << ", error \"" << d.error << "\"";
  }
};

// The whole answer decoded as the REST layer decodes a successful answer into ACLsResponse.
Decoded Whole(const std::string& body) {
  Decoded decoded;
  if (Status status = rest::DecodeBody(200, body, rest::Target::Into(decoded.bindings)); !status) {
    decoded = {{}, status.error().message};
  }
  return decoded;
}

// The answer read as it arrives, cut at `cuts`. On a failure the bindings handed on before it
// are not shown (the table is dropped), so they are not compared.
Decoded Streamed(std::string_view body, const std::vector<std::size_t>& cuts) {
  Decoded decoded;
  const ACLVisitor visit = [&](ACLBinding&& b) { decoded.bindings.push_back(b); };
  ACLListStream stream(visit, 1 << 30);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    EXPECT_TRUE(stream.Feed(body.substr(from, cut - from)));
    from = cut;
  }
  EXPECT_TRUE(stream.Feed(body.substr(from)));
  Status status = stream.Finish(200);
  if (!status) decoded = {{}, status.error().message};
  return decoded;
}

// Cut anywhere once or twice, an answer reads as the whole answer decodes: the same bindings (a
// member given twice has its last value, null included: a record given twice is the last one
// alone), or the same failure text.
TEST(ACLListStreamTest, PiecesReadAsTheWholeAnswerDecodes) {
  const std::vector<std::string> bodies = {
      "",
      "[]",
      "null",
      " \n ",
      R"([{"pattern":{"resource_type":"topic","name":"t","pattern_type":"literal"},)"
      R"("entry":{"principal":"User:a","host":"*","operation":"Read","permission_type":"allow"}},)"
      R"(null,{},{"pattern":null,"entry":{}}])",
      "[\n {\"pattern\": {\"name\": \"\\u65e5\\u672c\", \"x\": [1, {\"y\": null}]}},\n"
      " {\"entry\": {\"host\": null, \"principal\": \"p\"}, \"other\": -12}\n]\n",
      R"([{"pattern":{"name":"a","name":null}},{"entry":{"host":"x","host":"y"}}])",
      R"([{"pattern":{"name":"a","resource_type":"topic"},"pattern":{"name":"b"}}])",
      R"([{"pattern":{"name":"a"},"pattern":null},{"entry":{"host":"h"},"entry":null}])",
      R"([{"pattern":{"name":"a"}},{"pattern":{"name":5}}])",
      R"([{"pattern":{"name":"a"}},{"pattern":"topic"}])",
      R"([{"pattern":{"name":"a"}},{"entry":[]}])",
      R"([{"pattern":{"name":"a"}},{"x":1.5},{"pattern":{"name":"c"}}])",
      R"([{"pattern":{"name":"a"}},{"x":1e999}])",
      R"([{"pattern":{"name":"a"}},{"entry":{"x":123456789012345678901234567890}}])",
      "[{\"pattern\":{\"name\":\"a\"}},\n  {\"pattern\":{\"name\":\"b\"]",
      R"([{"pattern":{"name":"a"}}] x)",
      R"([{"pattern":{"name":"a"}}]   )",
      R"([{"pattern":{"name":"a"}},7])",
      R"({"pattern":{"name":"a"}})",
      R"([{"pattern":{"name":"a"}},)",
      "- pattern:\n    name: a\n",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    Decoded whole = Whole(body);
    for (std::size_t i = 0; i <= body.size(); ++i) {
      ASSERT_EQ(Streamed(body, {i}), whole) << "cut at " << i;
      for (std::size_t j = i; j <= body.size(); j += 5) {
        ASSERT_EQ(Streamed(body, {i, j}), whole) << "cut at " << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace vn::api
