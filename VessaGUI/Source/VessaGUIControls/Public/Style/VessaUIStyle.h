#pragma once
// Laying one style record over another: the only way two records are merged.
#include "CoreMinimal.h"

class UScriptStruct;

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

namespace VessaUIStyle
{
// For every bOverride_<Field> flag set in Source, copies <Field> whole from Source into Target
// (a nested record as one value, nothing inside it examined). The flags are never copied and
// fields without a flag never change. Does nothing when any argument is missing.
VESSAGUICONTROLS_API void ApplyOverriddenFields(const UScriptStruct* RecordType, void* Target, const void* Source);

template <typename TRecord>
void ApplyOverriddenFields(TRecord& Target, const TRecord& Source)
{
	ApplyOverriddenFields(TRecord::StaticStruct(), &Target, &Source);
}

// A style sheet's variant of a type: the base with the variant's flagged fields on top. The
// output keeps the base's flags.
template <typename TRecord>
void ResolveVariant(TRecord& Out, const TRecord& Base, const TRecord& Variant)
{
	Out = Base;
	ApplyOverriddenFields(Out, Variant);
}
}
