#pragma once

#include <string>
#include <vector>

namespace vn::sim {

/// The kind of schema a definition is: "JSON" for a JSON Schema (an object with "$schema" or
/// "properties"), else "AVRO".
std::string DetectArtifactType(const std::string& content);

/// Why `candidate` may not follow `latest` as the next version of a schema of `type` ("AVRO" or
/// "JSON"), one text per problem; none when it is compatible. The registry's rule is full
/// compatibility of the fields: data written with either version can be read with the other,
/// so a field may be added or removed only with a default, and no field may change its type.
/// Definitions that cannot be read are reported as such.
std::vector<std::string> CompatibilityProblems(const std::string& type, const std::string& latest,
                                               const std::string& candidate);

}  // namespace vn::sim
