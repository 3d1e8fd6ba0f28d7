// Files a user hands to the schema commands: an Avro schema file (read for its name, then sent as
// it is) through schema-add and schema-verify, and an archive for schemas-import, whose zip
// directory is read before it is sent. The input's first byte picks the kind; the rest is the
// file. The registry answers every request with "404" (the schema does not exist yet, and the
// change is refused), so each run makes few requests.
#include "api/schema_registry/registry_records.h"
#include "command_support.h"
#include "commands/schemas/zip_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::fuzz;
  if (size == 0) return 0;
  const std::string_view file = AsText(data + 1, size - 1);
  const Answer refused{.status = 404,
                       .body = R"({"error_code":404,"message":"No artifact with ID 'x'"})"};
  if (data[0] % 2 == 0) {
    const std::string path = ScratchDir() + "/schema.avsc";
    WriteFile(path, file);
    (void)api::schemas::DecodeAvroSchemaDefinition(file);
    (void)RunCommand({data[0] % 4 == 0 ? "schema-add" : "schema-verify", "--file", path}, refused);
    return 0;
  }
  const std::string path = ScratchDir() + "/import.zip";
  WriteFile(path, file);
  auto names = commands::ZipEntryNames(path);
  if (names) {
    for (const std::string& name : *names) (void)name.size();
  }
  (void)RunCommand({"schemas-import", path}, refused);
  return 0;
}
