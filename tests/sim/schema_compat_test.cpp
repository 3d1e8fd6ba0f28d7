// The registry's compatibility test: a change that breaks reading old or new data is refused.
#include "vn-sim/schema_compat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using ::testing::HasSubstr;

// The latest version in the Avro cases. Only note has a default, so it may be dropped, while
// dropping id or amount is a problem.
constexpr char kOrder[] =
    R"({"type":"record","name":"Order","fields":[{"name":"id","type":"string"},)"
    R"({"name":"amount","type":"double"},{"name":"note","type":"string","default":""}]})";

// Wraps a list of fields in the same record name as kOrder, so a candidate differs from it in the
// fields alone.
std::string Order(const std::string& fields) {
  return R"({"type":"record","name":"Order","fields":[)" + fields + "]}";
}

struct CompatCase {
  std::string candidate;
  // Otherwise a part of the expected message, which lets a case leave out the tail, as "the type
  // changed from" does.
  std::string problem;  // empty: compatible
};

// Each candidate against `latest`: no problem, or exactly the one named.
template <size_t N>
void ExpectProblems(const std::string& type, const std::string& latest,
                    const CompatCase (&cases)[N]) {
  for (const CompatCase& c : cases) {
    SCOPED_TRACE(c.candidate);
    auto problems = CompatibilityProblems(type, latest, c.candidate);
    if (c.problem.empty()) {
      // The streamed text is evaluated only when the check fails, which means the list has an
      // entry, so front() is not called on an empty list.
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      // Stops before problems[0] could read an empty list. It leaves only this helper: the
      // remaining cases are skipped, but the calling test goes on.
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_THAT(problems[0], HasSubstr(c.problem));
    }
  }
}

// Several candidates also leave out note. That must not add a second problem, because
// ExpectProblems wants exactly one: the candidate with a long id drops note as well, yet only the
// type change of id is reported.
TEST(SchemaCompatTest, AvroRecords) {
  const CompatCase cases[] = {
      {kOrder, ""},
      // A field with a default may come and go.
      {Order(R"({"name":"id","type":"string"},{"name":"amount","type":"double"})"), ""},
      {Order(R"({"name":"id","type":"string"},{"name":"amount","type":"double"},)"
             R"({"name":"note","type":"string","default":""},)"
             R"({"name":"currency","type":"string","default":"EUR"})"),
       ""},
      {Order(R"({"name":"id","type":"string"},{"name":"note","type":"string","default":""})"),
       "field 'amount' was removed and has no default"},
      {Order(R"({"name":"id","type":"long"},{"name":"amount","type":"double"})"),
       R"(field 'id' changed its type from "string" to "long")"},
      {Order(R"({"name":"id","type":"string"},{"name":"amount","type":"double"},)"
             R"({"name":"currency","type":"string"})"),
       "field 'currency' was added without a default"},
      {R"({"type":"record","name":"Sale","fields":[{"name":"id","type":"string"},)"
       R"({"name":"amount","type":"double"}]})",
       R"(the record's name changed from "Order" to "Sale")"},
      {R"("string")", "the type changed from"},
      {"not json", "the definition is not JSON"},
  };
  ExpectProblems("AVRO", kOrder, cases);
  // A schema need not be a record; two equal plain types are compatible.
  EXPECT_TRUE(CompatibilityProblems("AVRO", R"("string")", R"("string")").empty());
}

TEST(SchemaCompatTest, JsonSchemas) {
  // email has no default and is optional, tier has the default "basic", and id is required. The
  // cases below turn on these three differences.
  const std::string old_schema =
      R"({"type":"object","properties":{"id":{"type":"string"},"email":{"type":"string"},)"
      R"("tier":{"type":"string","default":"basic"}},"required":["id"]})";
  // Unlike an Avro field, a property may be added without a default, as phone is here; the same
  // candidate also drops tier, which its default allows. Making email required is refused, since
  // older data may lack it. Text that is JSON but no object, such as [1], is a problem of its own.
  const CompatCase cases[] = {
      {old_schema, ""},
      {R"({"type":"object","properties":{"id":{"type":"string"},"email":{"type":"string"},)"
       R"("phone":{"type":"string"}},"required":["id"]})",
       ""},
      {R"({"type":"object","properties":{"id":{"type":"string"},"tier":{"type":"string"}},)"
       R"("required":["id"]})",
       "property 'email' was removed and has no default"},
      {R"({"type":"object","properties":{"id":{"type":"integer"},"email":{"type":"string"},)"
       R"("tier":{"type":"string"}},"required":["id"]})",
       R"(property 'id' changed its type from "string" to "integer")"},
      {R"({"type":"object","properties":{"id":{"type":"string"},"email":{"type":"string"},)"
       R"("tier":{"type":"string"}},"required":["id","email"]})",
       "property 'email' is required now"},
      {R"({"type":"array"})", R"(the type changed from "object" to "array")"},
      {"[1]", "a JSON Schema must be an object"},
  };
  ExpectProblems("JSON", old_schema, cases);
  // Both definitions are JSON objects, so the type has to be told from their content: "object"
  // with properties gives JSON, "record" gives AVRO.
  EXPECT_EQ(DetectArtifactType(old_schema), "JSON");
  EXPECT_EQ(DetectArtifactType(kOrder), "AVRO");
}

// Through the registry: the test call answers 204 or 409 with the reasons, against the latest
// version of the schema, under the rules of its type.
TEST(SchemaCompatTest, TheTestCallOfTheRegistry) {
  SimFixture sim;
  struct Case {
    std::string schema, candidate;
    int status;
  };
  // The orders candidate with id and amount leaves out currency, which its default allows, so it
  // gets 204; without amount it gets 409. The list sent for customer gets 400, because it is no
  // JSON Schema at all and there is nothing to compare.
  const Case cases[] = {
      // orders' latest version has id, amount and currency (with a default).
      {"orders", Order(R"({"name":"id","type":"string"},{"name":"amount","type":"double"})"), 204},
      {"orders", Order(R"({"name":"id","type":"string"})"), 409},
      {"customer", R"({"type":"object","properties":{"id":{"type":"string"}},"required":["id"]})",
       409},
      {"customer",
       R"({"type":"object","properties":{"id":{"type":"string"},"email":{"type":"string"},)"
       R"("age":{"type":"integer"}},"required":["id"]})",
       204},
      {"customer", "[]", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema + " " + c.candidate);
    // The type is not sent along, so the rules have to come from the stored schema.
    Reply reply =
        sim.Send("PUT", "/registry/groups/default/artifacts/" + c.schema + "/test", c.candidate);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.status == 409) {
      // The reply must name the schema that was tested, so a caller checking several can tell
      // which one failed.
      EXPECT_THAT(reply.message(), HasSubstr("Incompatible artifact: " + c.schema));
    }
  }
}

}  // namespace
}  // namespace vn::sim::testing
