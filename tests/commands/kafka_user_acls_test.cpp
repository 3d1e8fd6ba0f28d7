#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/kafka_users/acl_change.h"

namespace vn::commands {
namespace {

// The ACL list written as the PATCH body writes it.
std::string Text(const std::vector<api::Acl>& acls) {
  api::Authorization authorization{"simple", acls};
  return nlohmann::ordered_json(authorization)["acls"].dump();
}

std::vector<api::Acl> Parse(const std::string& acls) {
  return nlohmann::json::parse(acls).get<std::vector<api::Acl>>();
}

const KafkaACLInfo kReadT = {"bob", "topic", "t", "Read", "literal", "*"};

#define R_T R"("resource":{"name":"t","patternType":"literal","type":"topic"})"

// Cases the command tests do not reach: several matching ACLs, repeated entries, ACLs without a
// resource or without any operation.
TEST(AclChangeTest, Add) {
  struct Case {
    std::string acls;
    std::string after;  // empty: refused as existing
  };
  const Case cases[] = {
      // The last of two matching ACLs takes the operation.
      {R"([{"host":"*","operation":"Write",)" R_T R"(},{"host":"*","operation":"Create",)" R_T "}]",
       R"([{"host":"*","operation":"Write",)" R_T
       R"(},{"host":"*","operations":["Create","Read"],)" R_T "}]"},
      // A grant in the list of an earlier matching ACL already counts.
      {R"([{"host":"*","operations":["Alter","Read"],)" R_T
       R"(},{"host":"*","operation":"Write",)" R_T "}]",
       ""},
      // An ACL with both keeps its single operation when its list grows.
      {R"([{"host":"*","operation":"Write","operations":["Alter"],)" R_T "}]",
       R"([{"host":"*","operation":"Write","operations":["Alter","Read"],)" R_T "}]"},
      // No operation at all: nothing empty is moved into the list.
      {R"([{"host":"*",)" R_T "}]", R"([{"host":"*","operations":["Read"],)" R_T "}]"},
      // An ACL without a resource never matches.
      {R"([{"host":"*","operation":"Read"}])",
       R"([{"host":"*","operation":"Read","resource":null},{"host":"*","operations":["Read"],)" R_T
       "}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acls);
    std::vector<api::Acl> acls = Parse(c.acls);
    Status added = AddAcl(acls, kReadT);
    if (c.after.empty()) {
      ASSERT_FALSE(added);
      EXPECT_EQ(added.error().message, "The access control list binding already exists.");
      EXPECT_EQ(acls, Parse(c.acls));
    } else {
      ASSERT_TRUE(added);
      EXPECT_EQ(Text(acls), c.after);
    }
  }
}

TEST(AclChangeTest, Remove) {
  struct Case {
    std::string acls;
    std::string after;  // empty: refused as not existing
  };
  const Case cases[] = {
      // The last equal entry of the list goes.
      {R"([{"host":"*","operations":["Read","Write","Read"],)" R_T "}]",
       R"([{"host":"*","operations":["Read","Write"],)" R_T "}]"},
      // Granted by the single operation: the whole ACL goes, its list too.
      {R"([{"host":"*","operation":"Read","operations":["Write","Alter"],)" R_T "}]", "[]"},
      // The first granting ACL, not the first matching one.
      {R"([{"host":"*","operation":"Write",)" R_T R"(},{"host":"*","operation":"Read",)" R_T
       R"(},{"host":"*","operation":"Read",)" R_T "}]",
       R"([{"host":"*","operation":"Write",)" R_T R"(},{"host":"*","operation":"Read",)" R_T "}]"},
      {R"([{"host":"*","operation":"Read"}])", ""},
      {R"([{"host":"h","operation":"Read",)" R_T "}]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acls);
    std::vector<api::Acl> acls = Parse(c.acls);
    Status removed = RemoveAcl(acls, kReadT);
    if (c.after.empty()) {
      ASSERT_FALSE(removed);
      EXPECT_EQ(removed.error().message, "The access control list binding does not exist.");
      EXPECT_EQ(acls, Parse(c.acls));
    } else {
      ASSERT_TRUE(removed);
      EXPECT_EQ(Text(acls), c.after);
    }
  }
}

TEST(ParseAclsInfoTest, OneResourceTheOperationsSpellingAndTheHostsAsTyped) {
  config::Config config;
  config.KafkaUserName = "bob";
  config.KafkaUserTxnIdName = "tx";
  config.KafkaUserAclsOperation = "wRiTe";
  config.KafkaUserAclsHosts = "10.0.0.1, 10.0.0.2";
  Result<KafkaACLInfo> info = ParseAclsInfo(config);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->ResourceType, "transactionalId");
  EXPECT_EQ(info->ResourceName, "tx");
  EXPECT_EQ(info->Operation, "Write");
  EXPECT_EQ(info->ResourcePatternType, "literal");
  EXPECT_EQ(info->Hosts, "10.0.0.1, 10.0.0.2");
}

}  // namespace
}  // namespace vn::commands
