#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// schemas: every schema of the registry, page by page, in one table.
void SchemasCmd(CommandEnv& env);
/// schema: the versions of one schema, or the stored definition of one version.
void SchemaCmd(CommandEnv& env);
/// schema-verify: a schema file checked against the latest version of a registered schema.
void SchemaVerifyCmd(CommandEnv& env);
/// schema-add: a new schema, or a new version of a registered one, from a schema file.
void SchemaAddCmd(CommandEnv& env);
/// schema-modify: the state and deprecation comment of every version of a schema, or of one.
void SchemaModifyCmd(CommandEnv& env);
/// schema-remove: a schema with all its versions.
void SchemaRemoveCmd(CommandEnv& env);
/// schemas-export: the registry's export archive written to a file.
void SchemasExportCmd(CommandEnv& env);
/// schemas-import: an archive sent to the registry's import.
void SchemasImportCmd(CommandEnv& env);

}  // namespace vn::commands
