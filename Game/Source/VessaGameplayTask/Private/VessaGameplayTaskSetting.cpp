/*
 * Files the plugin's settings under the VessaPlugin category, in the TaskPluginSetting section.
 */
#include "VessaGameplayTaskSetting.h"

UVessaGameplayTaskSetting::UVessaGameplayTaskSetting()
{
	CategoryName = FName(TEXT("VessaPlugin"));
	SectionName = FName(TEXT("TaskPluginSetting"));
}
