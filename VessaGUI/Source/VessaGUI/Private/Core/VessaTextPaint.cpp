#include "Core/VessaTextPaint.h"

#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Library/VessaStyleFunctions.h"

#include <utility>

bool ResolveNamedTextGradient(FName Name, const UVessaUIRichTextCustomStyleData* CustomStyleData, FVessaGradient& OutGradient)
{
	if (Name.IsNone()) return false;
	if (IsValid(CustomStyleData))
	{
		const FVessaUIRichTextCustomStyleItemData* Item = CustomStyleData->DataMap.Find(Name);
		if (Item && Item->paintType == EVessaUIRichTextCustomStyleData_PaintType::Set)
		{
			const FVessaGradient& Gradient = Item->paint.GetEffectiveGradient();
			if (Gradient.IsSet())
			{
				OutGradient = Gradient;
				return true;
			}
		}
	}
	// Read into a scratch value: a preset or text that reads but paints nothing must not
	// overwrite what the caller holds.
	FVessaGradient Found;
	if (FindGradientPreset(Name, Found) && Found.IsSet())
	{
		OutGradient = std::move(Found);
		return true;
	}
	// A tag may hold the gradient itself, linear-gradient(red, blue).
	if (ParseGradientCached(Name.ToString(), Found) && Found.IsSet())
	{
		OutGradient = std::move(Found);
		return true;
	}
	return false;
}
