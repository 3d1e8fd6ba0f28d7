#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// schemas: every schema of the registry, page by page, in one table.
Status SchemasCmd(CommandEnv& env);
/// schema: the versions of one schema, or the stored definition of one version.
Status SchemaCmd(CommandEnv& env);
/// schema-verify: a schema file checked against the latest version of a registered schema.
Status SchemaVerifyCmd(CommandEnv& env);
/// schema-add: a new schema, or a new version of a registered one, from a schema file.
Status SchemaAddCmd(CommandEnv& env);
/// schema-modify: the state and deprecation comment of every version of a schema, or of one.
Status SchemaModifyCmd(CommandEnv& env);
/// schema-remove: a schema with all its versions.
Status SchemaRemoveCmd(CommandEnv& env);
/// schemas-export: the registry's export archive written to a file.
Status SchemasExportCmd(CommandEnv& env);
/// schemas-import: an archive sent to the registry's import.
Status SchemasImportCmd(CommandEnv& env);

}  // namespace vn::commands
