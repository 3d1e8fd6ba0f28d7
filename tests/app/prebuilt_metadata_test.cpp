// SendMetadata answers with texts the build wrote: for both hosts and in every plug-in locale they
// are those the program writes at run time.
#include <gtest/gtest.h>

#include <string>

#include "app/plugin.h"
#include "config/cli_name.h"
#include "core/env.h"
#include "i18n/i18n.h"

namespace vn::app {
namespace {

TEST(PrebuiltMetadataTest, EveryHostAndLocaleHasTheTextWrittenAtRunTime) {
  for (const char* program : {"kubectl-vn", "orbctl-plugin-varnis"}) {
    config::SetProcessArguments({program});
    for (const char* locale : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR",
                               "pt_BR", "zh_Hans", "zh_Hant"}) {
      SCOPED_TRACE(locale);
      ASSERT_TRUE(i18n::InitPluginTranslations(locale, MapEnvironment()));
      ASSERT_EQ(i18n::PluginLocale(), locale);
      std::string prebuilt = PrebuiltMetadata(config::GetCLIName(), locale);
      ASSERT_FALSE(prebuilt.empty());
      EXPECT_EQ(prebuilt, SendMetadataText(VarnisPlugin()));
    }
  }
  EXPECT_TRUE(PrebuiltMetadata("kubectl", "xx_XX").empty());
}

}  // namespace
}  // namespace vn::app
