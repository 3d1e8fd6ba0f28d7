// The kubeconfig reader: up to three documents (separated by "%%" lines) are parsed, merged in
// order as the files of KUBECONFIG are, and every context of the result is turned into client
// settings.
#include "fuzz_support.h"
#include "kube/client_config.h"
#include "kube/kubeconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::fuzz;
  kube::KubeConfig merged;
  bool any = false;
  for (std::string_view document : SplitParts(AsText(data, size), 3)) {
    auto parsed = kube::ParseKubeConfig(document, ScratchDir());
    if (!parsed) continue;
    if (!any) {
      merged = std::move(*parsed);
      any = true;
      continue;
    }
    kube::KubeConfig before = merged;
    kube::MergeKubeConfig(merged, *parsed);
    // What the first files set is never replaced by a later one.
    for (const auto& [name, context] : before.contexts) {
      Check(merged.contexts.at(name).cluster == context.cluster, "an earlier context is kept");
    }
    if (!before.current_context.empty()) {
      Check(merged.current_context == before.current_context, "the first current context is kept");
    }
  }
  if (!any) return 0;
  (void)kube::ClientConfigForContext(merged);
  for (const auto& [name, context] : merged.contexts)
    (void)kube::ClientConfigForContext(merged, name);
  return 0;
}
