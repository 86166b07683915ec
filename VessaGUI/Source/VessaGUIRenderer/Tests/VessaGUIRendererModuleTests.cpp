#include "VessaGUIRendererModule.h"

#include <gtest/gtest.h>

#include <memory>

TEST(VessaGUIRendererModule, ProviderSlotAnswersDefaultsWhenEmptyAndReleasesReplacedProviders)
{
	FVessaUIRendererSettingsAnswer Answer = FVessaGUIRendererModule::GetRendererSettings();
	EXPECT_FALSE(FVessaGUIRendererModule::HasRendererSettingsProvider());
	EXPECT_EQ(Answer.SampleCount, 1);
	EXPECT_TRUE(Answer.bFrustumCulling);
	EXPECT_EQ(Answer.ViewExtensionPriority, 0);

	auto Captured = std::make_shared<int>(4);
	FVessaGUIRendererModule::SetRendererSettingsProvider([Captured] {
		FVessaUIRendererSettingsAnswer Out;
		Out.SampleCount = static_cast<uint8>(*Captured);
		Out.bFrustumCulling = false;
		Out.ViewExtensionPriority = -3;
		return Out;
	});
	Answer = FVessaGUIRendererModule::GetRendererSettings();
	EXPECT_EQ(Answer.SampleCount, 4);
	EXPECT_FALSE(Answer.bFrustumCulling);
	EXPECT_EQ(Answer.ViewExtensionPriority, -3);

	FVessaGUIRendererModule::SetRendererSettingsProvider([] { return FVessaUIRendererSettingsAnswer{2, true, 0}; });
	EXPECT_EQ(Captured.use_count(), 1) << "the replaced provider was destroyed";
	EXPECT_EQ(FVessaGUIRendererModule::GetRendererSettings().SampleCount, 2);

	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	EXPECT_FALSE(FVessaGUIRendererModule::HasRendererSettingsProvider());
	EXPECT_EQ(FVessaGUIRendererModule::GetRendererSettings().SampleCount, 1);
}
