#pragma once
// The display table the text localization manager publishes and FText reads.
#include "Containers/UnrealString.h"

namespace UE::Text::Private
{
// The loaded display string of a localizable text whose source hashes to SourceHash; null when
// there is none (the text then shows its source).
const FString* FindDisplayString(const FString& Namespace, const FString& Key, uint32 SourceHash);
}
