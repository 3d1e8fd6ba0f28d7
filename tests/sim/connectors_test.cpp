/*
 * Posts short connector settings and checks the Kafka Connect configuration that comes back. The
 * simulator translates setting names into configuration keys, turns short words such as json or
 * string into class names, and fills in what was left out. The sink answer is compared as a whole
 * text and the source answer member by member. The last test covers settings that are refused with
 * 400 and the message for each.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

TEST(ConnectorsTest, SinkConfigurationFromTheSettings) {
  SimFixture sim;
  // The raw strings use the delimiter j because values such as mq2(1414) put a closing bracket
  // right before a quote, which would end a plain raw string.
  Reply reply =
      sim.Send("POST", "/admin/connectors/vexasink",
               R"j({"maxTasks":"2","topics":"orders,payments","queueManager":"QM1",)j"
               R"j("connectionName":"mq1(1414),mq2(1414)","channelName":"DEV.APP",)j"
               R"j("queue":"ORDERS","vexaMessageBuilder":"json","keyConverter":"string",)j"
               R"j("valueConverter":"bytearray","persistent":"false"})j");
  ASSERT_EQ(reply.status, 200) << reply.body;
  // Comparing the text and not parsed JSON also fixes the order of the members and the fact that
  // numbers and flags are sent as strings, such as "2" and "false". User name and password were
  // not in the settings, yet they appear as empty members for the user to fill in.
  EXPECT_EQ(
      reply.body,
      R"j({"name":"vexa-sink","connector.class":"com.mavrel.varnis.connect.vexa.VexaSinkConnector",)j"
      R"j("tasks.max":"2","topics":"orders,payments","vexa.queue.manager":"QM1",)j"
      R"j("vexa.connection.mode":"client","vexa.connection.name.list":"mq1(1414),mq2(1414)",)j"
      R"j("vexa.channel.name":"DEV.APP","vexa.queue":"ORDERS","vexa.persistent":"false",)j"
      R"j("vexa.user.name":"","vexa.password":"",)j"
      R"j("vexa.message.builder":"com.mavrel.varnis.connect.vexa.builders.JsonMessageBuilder",)j"
      R"j("key.converter":"org.apache.kafka.connect.storage.StringConverter",)j"
      R"j("value.converter":"org.apache.kafka.connect.converters.ByteArrayConverter"})j");
}

TEST(ConnectorsTest, SourceConfigurationFromTheSettings) {
  SimFixture sim;
  Reply reply = sim.Send("POST", "/admin/connectors/vexasource",
                         R"j({"topic":"inbound","queueManager":"QM1","connectionName":"mq(1414)",)j"
                         R"j("channelName":"CH","queue":"IN","recordKeyHeader":"JMSMessageID"})j");
  ASSERT_EQ(reply.status, 200) << reply.body;
  json config = reply.json();
  EXPECT_EQ(config["connector.class"], "com.mavrel.varnis.connect.vexa.VexaSourceConnector");
  // The request names neither maxTasks nor a record builder, so this and the builder below are the
  // defaults.
  EXPECT_EQ(config["tasks.max"], "1");
  EXPECT_EQ(config["topic"], "inbound");
  EXPECT_EQ(config["vexa.record.builder"],
            "com.mavrel.varnis.connect.vexa.builders.DefaultRecordBuilder");
  EXPECT_EQ(config["vexa.record.builder.key.header"], "JMSMessageID");
  // A source writes to one `topic`, while a sink reads from `topics`. Neither that sink member nor
  // the message builder may leak into a source configuration.
  EXPECT_FALSE(config.contains("topics"));
  EXPECT_FALSE(config.contains("vexa.message.builder"));
}

TEST(ConnectorsTest, RefusesIncompleteOrWrongSettings) {
  SimFixture sim;
  struct Case {
    std::string path, body, message;
  };
  // Holds the settings both kinds need, without braces, so that a row can put its own members in
  // front. It has no topic, which is why the second row lacks exactly that one.
  const std::string complete = R"j("queueManager":"QM","connectionName":"h(1)","channelName":"C",)j"
                               R"j("queue":"Q")j";
  for (const Case& c : {
           // Missing settings are listed together, the shared ones first and the topic last. In
           // the last row almost everything is missing too, yet the wrong type of `topics` is
           // reported, so types are checked before completeness.
           Case{"/admin/connectors/vexasink", R"j({"queue":"Q"})j",
                "Missing settings: queueManager, connectionName, channelName, topics."},
           {"/admin/connectors/vexasource", "{" + complete + "}", "Missing settings: topic."},
           {"/admin/connectors/vexasink", R"j({"topics":"t","maxTasks":"0",)j" + complete + "}",
            "maxTasks must be an integer of at least 1."},
           {"/admin/connectors/vexasink",
            R"j({"topics":"t","keyConverter":"avro",)j" + complete + "}",
            "The key converter 'avro' is not one of 'bytearray', 'json', 'string'."},
           {"/admin/connectors/vexasink", R"j({"topics":1})j",
            "The member 'topics' of the request body must be a text."},
       }) {
    SCOPED_TRACE(c.body);
    Reply reply = sim.Send("POST", c.path, c.body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.message(), c.message);
  }
}

}  // namespace
}  // namespace vn::sim::testing
