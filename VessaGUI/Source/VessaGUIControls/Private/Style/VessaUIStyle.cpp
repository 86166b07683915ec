#include "Style/VessaUIStyle.h"

#include "UObject/Object.h"
#include "UObject/UnrealType.h"

namespace VessaUIStyle
{
void ApplyOverriddenFields(const UScriptStruct* RecordType, void* Target, const void* Source)
{
	if (!RecordType || !Target || !Source)
	{
		return;
	}
	static const FString Prefix(TEXT("bOverride_"));
	for (const FProperty* Flag : RecordType->GetPropertyLink())
	{
		const FBoolProperty* Bool = CastField<FBoolProperty>(Flag);
		if (!Bool || !Bool->GetPropertyValue_InContainer(Source))
		{
			continue;
		}
		const FString FlagName = Bool->GetName();
		if (!FlagName.StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			continue;
		}
		const FProperty* Field = RecordType->FindPropertyByName(FName(*FlagName.RightChop(Prefix.Len())));
		if (!Field || Field == Flag)
		{
			continue;
		}
		const void* From = Field->ContainerPtrToValuePtr<void>(Source);
		void* To = Field->ContainerPtrToValuePtr<void>(Target);
		if (!Field->Identical(To, From))
		{
			Field->CopyCompleteValue(To, From);
		}
	}
}
}
