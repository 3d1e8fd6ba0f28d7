#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "commands/init/discovery.h"
#include "commands/init/instance_status.h"

namespace vn::commands::init {
namespace {

using Json = nlohmann::json;

TEST(DoEndpointsMatchTest, SameSchemeHostAndPortWithDefaultPorts) {
  struct Case {
    const char* given;
    const char* found;
    bool match;
  };
  for (const Case& c : {
           Case{"https://admin.example.com", "https://admin.example.com:443", true},
           Case{"https://admin.example.com:443/x", "https://admin.example.com/y", true},
           Case{"http://admin.example.com", "http://admin.example.com:80", true},
           Case{"http://admin.example.com", "https://admin.example.com:443", false},
           Case{"http://admin.example.com:443", "https://admin.example.com:443", false},
           Case{"https://admin.example.com", "https://admin.example.com:8443", false},
           Case{"https://Admin.example.com", "https://admin.example.com", false},
           // The scheme is read as URL parsers read it: case-insensitively.
           Case{"HTTPS://admin.example.com", "https://admin.example.com", true},
           Case{"ftp://admin.example.com", "ftp://admin.example.com", true},
           Case{"https://other.example.com", "https://admin.example.com", false},
       }) {
    SCOPED_TRACE(std::string(c.given) + " vs " + c.found);
    auto given = rest::ParseUrlParts(c.given);
    auto found = rest::ParseUrlParts(c.found);
    ASSERT_TRUE(given && found);
    EXPECT_EQ(DoEndpointsMatch(*given, *found), c.match);
  }
}

TEST(InstanceStatusTest, FindsEndpointsByNameAndType) {
  Json status = Json::parse(R"({"endpoints":[
      {"name":"admin","type":"UI","uri":"https://wrong-type"},
      {"name":"admin"},
      7,
      {"name":"admin","type":"API","uri":"https://admin.example.com"},
      {"name":"admin","type":"API","uri":"https://second"},
      {"name":"ui","type":"UI","uri":"https://ui.example.com"}]})");
  EXPECT_EQ(FindEndpointUri(status, "admin", "API"), "https://admin.example.com");
  EXPECT_EQ(FindEndpointUri(status, "ui", "UI"), "https://ui.example.com");
  EXPECT_EQ(FindEndpointUri(status, "apicurioregistry", "API"), "");
  for (const char* odd : {"null", "{}", R"({"endpoints":"x"})", R"({"endpoints":[[]]})", "[]"}) {
    SCOPED_TRACE(odd);
    EXPECT_EQ(FindEndpointUri(Json::parse(odd), "admin", "API"), "");
  }
}

TEST(BootstrapTest, FollowsTheSpecListenersAndSkipsInternalOnes) {
  Json instance = Json::parse(R"({
      "spec":{"strimziOverrides":{"kafka":{"listeners":[
          {"name":"external","type":"route"},
          {"name":"plain","type":"internal"},
          {"name":"missing","type":"route"},
          {"name":"tls","type":"nodeport"}]}}},
      "status":{"kafkaListeners":[
          {"name":"tls","bootstrapServers":"tls:9093"},
          {"name":"plain","bootstrapServers":"plain:9092"},
          {"name":"external","bootstrapServers":"ext:443"}]}})");
  EXPECT_EQ(GetBootstrapEndpointsFromVNStatus(instance),
            (std::vector<std::string>{"ext:443", "tls:9093"}));
  for (const char* odd : {"{}", R"({"status":{}})", R"({"spec":{"strimziOverrides":7}})",
                          R"({"spec":{"strimziOverrides":{"kafka":{"listeners":[{"name":1}]}}},
                              "status":{"kafkaListeners":[{"name":1}]}})"}) {
    SCOPED_TRACE(odd);
    EXPECT_TRUE(GetBootstrapEndpointsFromVNStatus(Json::parse(odd)).empty());
  }
}

TEST(BootstrapTest, RowsForNoneOneAndMany) {
  struct Case {
    std::vector<std::string> addresses;
    std::string printed;
  };
  for (const Case& c : {
           Case{{}, "Varnis bootstrap address:   No Varnis bootstrap addresses found   \n"},
           Case{{"a:1"}, "Varnis bootstrap address:   a:1   \n"},
           Case{{"a:1", "b:2", "c:3"},
                "Varnis bootstrap addresses:   a:1   \n                              b:2   \n"
                "                              c:3   \n"},
       }) {
    std::ostringstream out;
    ui::Table table(out, {"", ""});
    AddBootstrapRows(table, c.addresses);
    table.Print();
    // The header line of the two empty headings comes first.
    std::string text = out.str();
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.printed);
  }
}

TEST(InstanceChoiceTest, ChoiceText) {
  EXPECT_EQ((InstanceChoice{"prod", "kafka", nullptr}.Text()), "prod ( Namespace:kafka )");
}

}  // namespace
}  // namespace vn::commands::init
