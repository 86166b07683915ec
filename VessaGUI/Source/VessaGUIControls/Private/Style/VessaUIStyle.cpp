#include "Style/VessaUIStyle.h"

#include "HAL/ThreadScratch.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "UObject/Object.h"
#include "UObject/UnrealType.h"

namespace
{
// A record type's override flags, each beside the field it releases, in property order:
// worked out once per type instead of building and looking up a name per flag on every apply.
// Trusted while no object was deleted since (a deleted type's address may come back).
struct FStyleOverridePair
{
	const FBoolProperty* Flag;
	const FProperty* Field;
};

struct FStyleOverridePairs
{
	const UScriptStruct* RecordType = nullptr;
	int64 DeletionEpoch = 0;
	TArray<FStyleOverridePair> Pairs;
};

const TArray<FStyleOverridePair>& StyleOverridePairsOf(const UScriptStruct* RecordType)
{
	static constexpr int32 MaxTypes = 32;
	struct FKnownTypes
	{
		FStyleOverridePairs Entries[MaxTypes];
	};
	constinit thread_local TThreadScratch<FKnownTypes> KnownOfThread;
	FStyleOverridePairs (&Known)[MaxTypes] = KnownOfThread.Get().Entries;
	thread_local int32 NextSlot = 0;
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	for (FStyleOverridePairs& Entry : Known)
	{
		if (Entry.RecordType == RecordType && Epoch != 0 && Entry.DeletionEpoch == Epoch)
		{
			return Entry.Pairs;
		}
	}
	FStyleOverridePairs& Entry = Known[NextSlot];
	NextSlot = (NextSlot + 1) % MaxTypes;
	Entry.RecordType = RecordType;
	Entry.DeletionEpoch = Epoch;
	Entry.Pairs.Reset();
	static const FString Prefix(TEXT("bOverride_"));
	for (const FProperty* Flag : RecordType->GetPropertyLink())
	{
		const FBoolProperty* Bool = CastField<FBoolProperty>(Flag);
		if (!Bool)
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
		Entry.Pairs.Add(FStyleOverridePair{Bool, Field});
	}
	return Entry.Pairs;
}
}

namespace VessaUIStyle
{
void ApplyOverriddenFields(const UScriptStruct* RecordType, void* Target, const void* Source)
{
	if (!RecordType || !Target || !Source)
	{
		return;
	}
	for (const FStyleOverridePair& Pair : StyleOverridePairsOf(RecordType))
	{
		if (!Pair.Flag->GetPropertyValue_InContainer(Source))
		{
			continue;
		}
		const void* From = Pair.Field->ContainerPtrToValuePtr<void>(Source);
		void* To = Pair.Field->ContainerPtrToValuePtr<void>(Target);
		if (!Pair.Field->Identical(To, From))
		{
			Pair.Field->CopyCompleteValue(To, From);
		}
	}
}
}
