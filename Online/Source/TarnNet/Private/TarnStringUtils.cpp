#include "TarnStringUtils.h"

FString TarnTrimAndClamp(const FString& Text, int32 MaxChars)
{
	if (MaxChars < 1) return FString();
	FString Trimmed = Text.TrimStartAndEnd();
	if (Trimmed.Len() > MaxChars) Trimmed.LeftInline(MaxChars);
	return Trimmed;
}
